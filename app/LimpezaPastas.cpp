/*
 * Empties one work folder per method through ApagarArquivos. Each path is read from the controls
 * at the call, so a folder changed meanwhile is the one emptied.
 */
#include "app/LimpezaPastas.h"

#include <filesystem>

#include "events/ArquivosDePasta.h"

namespace jox {

namespace fs = std::filesystem;

void LimpezaPastas::LimpaPathGeraxml() { ApagarArquivos(ctx_.estado.text(Controle::E_PATHGERAXML)); }

void LimpezaPastas::LimpaPathCaptura() {
  ctx_.estado.setVisible(Controle::CIRCULOCAPTURA, false);
  ApagarArquivos(fs::path(ctx_.estado.text(Controle::E_CAMINHOEXE)) / "CAPTURA");
}

void LimpezaPastas::LimpaPathEmail() { ApagarArquivos(ctx_.estado.text(Controle::E_PATHEMAIL)); }

}  // namespace jox
