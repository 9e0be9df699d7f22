#pragma once

#include <filesystem>
#include <string_view>

namespace jox {

// Opens an address in the browser or a file with its program. Addresses other than http and
// https are refused by UrlAbrivel before they reach an implementation.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  virtual bool abrirEndereco(std::string_view url) = 0;
  virtual bool abrirArquivo(const std::filesystem::path& arquivo) = 0;
};

// Whether the text is an http or https address with a host (letter case of the scheme ignored,
// no blanks or control characters).
bool UrlAbrivel(std::string_view url);

}  // namespace jox
