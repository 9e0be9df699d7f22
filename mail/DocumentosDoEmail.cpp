/*
 * Reads access keys out of attachment names, without opening the files.
 */
#include "mail/DocumentosDoEmail.h"

#include <algorithm>

#include "model/ChaveDeAcesso.h"
#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;

std::vector<std::string> ChavesDosXmls(const std::vector<fs::path>& anexos) {
  constexpr std::size_t kDigitos = 44;
  constexpr std::string_view kSufixo = "-nfe.xml";
  std::vector<std::string> chaves;
  for (const fs::path& anexo : anexos) {
    const std::string nome = anexo.filename().string();
    // The name must have exactly 52 characters, 44 of key and 8 of suffix; testing the size first
    // keeps substr in range.
    if (nome.size() != kDigitos + kSufixo.size() || !SameText(nome.substr(kDigitos), kSufixo))
      continue;
    const std::string chave = nome.substr(0, kDigitos);
    if (!ChaveDeAcessoValida(chave)) continue;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a regular file is skipped too.
    if (fs::symlink_status(anexo, ec).type() != fs::file_type::regular) continue;
    if (std::find(chaves.begin(), chaves.end(), chave) == chaves.end()) chaves.push_back(chave);
  }
  return chaves;
}

}  // namespace jox
