#include "app/ui/PartidaNaPasta.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/Reinicio.h"
#include "app/core/TravaPastaTrabalho.h"
#include "app/ui/CanalPastaTrabalho.h"

namespace jox {

namespace {

void Contar(std::string_view texto) {
  std::string linhas(texto);
  for (char& c : linhas)
    if (c == '\r') c = '\n';
  std::fprintf(stderr, "joxPlau: %s\n", linhas.c_str());
}

void ContarRecusa(IDialogs& dialogs, std::string_view texto) {
  Contar(texto);
  dialogs.mensagem(texto);
}

// Until the folder is let go, or, for a start that is not a restart, until its program is no
// longer closing (another one opened it meanwhile: the start is then told so); a restart waits
// for the program it found holding the folder (`aguardado`, when known), and no other. False
// when the operator gave up.
bool Aguardar(IDialogs& dialogs, std::string_view texto, const std::filesystem::path& pasta,
              bool porReinicio, std::optional<int> aguardado) {
  Contar(texto);
  return dialogs.aguardar(texto, [&pasta, porReinicio, aguardado] {
    const TravaPastaTrabalho::Situacao s = TravaPastaTrabalho::situacao(pasta);
    if (s == TravaPastaTrabalho::Situacao::Livre) return true;
    if (!porReinicio) return s == TravaPastaTrabalho::Situacao::Aberta;
    return aguardado && TravaPastaTrabalho::dono(pasta) != aguardado;
  });
}

}  // namespace

std::unique_ptr<Programa> PartidaNaPasta::construir(Portas portas,
                                                    const std::filesystem::path& pasta,
                                                    bool porReinicio) {
  // A restart waits for the program that started it: the one it first finds holding the folder.
  // Another one that holds it later (a second restart got there first) is told as open, as to
  // any start, so the restart never waits for a program that stays open.
  bool reinicio = porReinicio;
  bool visto = false;
  std::optional<int> aguardado;
  const auto aindaReinicio = [&] {
    if (!reinicio) return false;
    const std::optional<int> agora = TravaPastaTrabalho::dono(pasta);
    if (!visto) {
      visto = true;
      aguardado = agora;
    } else if (aguardado && agora && *agora != *aguardado) {
      reinicio = false;
    }
    return reinicio;
  };
  for (;;) {
    try {
      return std::make_unique<Programa>(portas, pasta);
    } catch (const EPastaFechando& fechando) {
      aindaReinicio();
      if (!Aguardar(portas.dialogs, fechando.what(), pasta, reinicio, aguardado)) return nullptr;
    } catch (const EPastaEmUso& emUso) {
      if (aindaReinicio()) {
        // The program that started this one closes right after: it is told as closing.
        if (!Aguardar(portas.dialogs, TravaPastaTrabalho::textoFechando(pasta), pasta, true,
                      aguardado))
          return nullptr;
        continue;
      }
      // The window comes forward before the box shows, so the box is not left under it.
      CanalPastaTrabalho::chamar(pasta);
      ContarRecusa(portas.dialogs, emUso.what());
      return nullptr;
    } catch (const EPastaDeOutroPrograma& outro) {
      // A program of ours whose lock file was taken away answers the call: it is the open one.
      ContarRecusa(portas.dialogs, CanalPastaTrabalho::chamar(pasta)
                                       ? TravaPastaTrabalho::textoEmUso(pasta)
                                       : std::string(outro.what()));
      return nullptr;
    } catch (const ETravaPasta& recusa) {
      ContarRecusa(portas.dialogs, recusa.what());
      return nullptr;
    }
  }
}

bool PartidaNaPasta::porReinicio(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], Reinicio::kArgumento) == 0) return true;
  return false;
}

}  // namespace jox
