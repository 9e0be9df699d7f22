#include "app/ui/PartidaNaPasta.h"

#include <cstdio>
#include <cstring>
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
// longer closing (another one opened it meanwhile: the start is then told so). False when the
// operator gave up.
bool Aguardar(IDialogs& dialogs, std::string_view texto, const std::filesystem::path& pasta,
              bool porReinicio) {
  Contar(texto);
  return dialogs.aguardar(texto, [&pasta, porReinicio] {
    const TravaPastaTrabalho::Situacao s = TravaPastaTrabalho::situacao(pasta);
    return s == TravaPastaTrabalho::Situacao::Livre ||
           (!porReinicio && s == TravaPastaTrabalho::Situacao::Aberta);
  });
}

}  // namespace

std::unique_ptr<Programa> PartidaNaPasta::construir(Portas portas,
                                                    const std::filesystem::path& pasta,
                                                    bool porReinicio) {
  for (;;) {
    try {
      return std::make_unique<Programa>(portas, pasta);
    } catch (const EPastaFechando& fechando) {
      if (!Aguardar(portas.dialogs, fechando.what(), pasta, porReinicio)) return nullptr;
    } catch (const EPastaEmUso& emUso) {
      if (porReinicio) {
        // The program that started this one closes right after: it is told as closing.
        if (!Aguardar(portas.dialogs, TravaPastaTrabalho::textoFechando(pasta), pasta, true))
          return nullptr;
        continue;
      }
      // The window comes forward before the box shows, so the box is not left under it.
      CanalPastaTrabalho::chamar(pasta);
      ContarRecusa(portas.dialogs, emUso.what());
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
