#pragma once

#include "app/core/IUrlOpener.h"

namespace jox {

// The desktop's browser and file associations.
class UrlOpenerQt : public IUrlOpener {
 public:
  bool abrirEndereco(std::string_view url) override;
  bool abrirArquivo(const std::filesystem::path& arquivo) override;
  bool abrirPdf(const std::filesystem::path& arquivo) override;
};

}  // namespace jox
