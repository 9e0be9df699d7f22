/*
 * Two stateless tests: one accepts http and https addresses that name a host, the other an
 * existing file with a .pdf extension in any letter case.
 */
#include "app/core/IUrlOpener.h"

#include "model/TextUtils.h"

namespace jox {

bool UrlAbrivel(std::string_view url) {
  // Unsigned, so that UTF-8 bytes above 0x7F are not negative and taken for control characters.
  for (unsigned char ch : url)
    if (ch <= ' ' || ch == 0x7F) return false;
  std::string_view resto;
  const std::string minusculo = LowerCase(url.substr(0, 8));
  if (StartsWith(minusculo, "https://"))
    resto = url.substr(8);
  else if (StartsWith(minusculo, "http://"))
    resto = url.substr(7);
  else
    return false;
  // The host ends at the first of these, so an "@" later in the path or query is accepted.
  const auto fimHost = resto.find_first_of("/?#");
  const std::string_view host = resto.substr(0, fimHost);
  // A user part ("a@b") can make the address read as another host.
  return !host.empty() && host.find('@') == std::string_view::npos;
}

bool PdfAbrivel(const std::filesystem::path& arquivo) {
  std::error_code ec;
  return LowerCase(arquivo.extension().string()) == ".pdf" &&
         std::filesystem::is_regular_file(arquivo, ec);
}

}  // namespace jox
