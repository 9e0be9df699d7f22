#include "app/LimpezaPastas.h"

#include <filesystem>

namespace jox {

namespace {

namespace fs = std::filesystem;

void ApagarArquivos(const fs::path& pasta) {
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    std::error_code ignorado;
    if (it->is_regular_file(ignorado) || it->is_symlink(ignorado)) fs::remove(it->path(), ignorado);
  }
}

}  // namespace

void LimpezaPastas::LimpaPathGeraxml() {
  ApagarArquivos(ctx_.estado.text(Controle::E_PATHGERAXML));
}

void LimpezaPastas::LimpaPathCaptura() {
  ctx_.estado.setVisible(Controle::CIRCULOCAPTURA, false);
  ApagarArquivos(fs::path(ctx_.estado.text(Controle::E_CAMINHOEXE)) / "CAPTURA");
}

}  // namespace jox
