/*
 * Writes the password-free copy into a temporary folder that the first successful call creates,
 * later ones reuse and the destructor deletes.
 */
#include "app/core/CopiaConfigSemSegredos.h"

#include <stdlib.h>

#include <string>

#include "app/core/ConfigJox.h"
#include "model/TextFile.h"

namespace jox {

namespace fs = std::filesystem;

CopiaConfigSemSegredos::~CopiaConfigSemSegredos() {
  if (pasta_.empty()) return;
  std::error_code ec;
  // Passing ec makes a failed removal go unreported instead of throwing out of the destructor.
  fs::remove_all(pasta_, ec);
}

fs::path CopiaConfigSemSegredos::gravar() {
  std::error_code ec;
  if (pasta_.empty()) {
    std::string modelo = (fs::temp_directory_path(ec) / "joxplau-config-XXXXXX").string();
    // mkdtemp replaces the X's in place; on failure pasta_ stays empty, so the next call tries
    // again.
    if (ec || !::mkdtemp(modelo.data())) return {};
    pasta_ = modelo;
  }
  const fs::path copia = pasta_ / ConfigJox::kNomeArquivo;
  try {
    const std::string texto = config_.textoSemSegredos();
    WriteTextFileAtomic(copia, texto, config_.codificacaoPara(texto),
                        fs::perms::owner_read | fs::perms::owner_write);
  } catch (const EFile&) {
    return {};
  }
  return copia;
}

}  // namespace jox
