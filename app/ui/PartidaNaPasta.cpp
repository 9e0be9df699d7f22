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

void ContarRecusa(IDialogs& dialogs, std::string_view texto) {
  std::string linhas(texto);
  for (char& c : linhas)
    if (c == '\r') c = '\n';
  std::fprintf(stderr, "joxPlau: %s\n", linhas.c_str());
  dialogs.mensagem(texto);
}

}  // namespace

std::unique_ptr<Programa> PartidaNaPasta::construir(Portas portas,
                                                    const std::filesystem::path& pasta,
                                                    bool porReinicio) {
  if (porReinicio) TravaPastaTrabalho::esperarLivre(pasta, Reinicio::kEsperaPelaPasta);
  try {
    return std::make_unique<Programa>(portas, pasta);
  } catch (const EPastaEmUso& emUso) {
    // Called before the box waits for the operator: the window already open comes forward.
    CanalPastaTrabalho::chamar(pasta);
    ContarRecusa(portas.dialogs, emUso.what());
  } catch (const ETravaPasta& recusa) {
    ContarRecusa(portas.dialogs, recusa.what());
  }
  return nullptr;
}

bool PartidaNaPasta::porReinicio(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], Reinicio::kArgumento) == 0) return true;
  return false;
}

}  // namespace jox
