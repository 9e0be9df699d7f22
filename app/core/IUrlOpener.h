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
  // A PDF of this machine in the desktop's PDF viewer; false for anything that is not an
  // existing file named ".pdf", which is never handed to the desktop.
  virtual bool abrirPdf(const std::filesystem::path& arquivo) = 0;
};

// Whether the text is an http or https address with a host (letter case of the scheme ignored,
// no blanks or control characters).
bool UrlAbrivel(std::string_view url);

// Whether the file exists and its name ends in ".pdf", in any letter case.
bool PdfAbrivel(const std::filesystem::path& arquivo);

}  // namespace jox
