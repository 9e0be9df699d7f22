#pragma once

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace jox::test {

// Runs the enclosed code under another process locale (C and C++), as a machine set to another
// region would; the previous locale comes back at the end. Inactive when the machine lacks it.
class LocalidadeDeTeste {
 public:
  explicit LocalidadeDeTeste(const char* nome) : anterior_(std::setlocale(LC_ALL, nullptr)) {
    if (std::setlocale(LC_ALL, nome) == nullptr) return;
    try {
      anteriorCpp_ = std::locale::global(std::locale(nome));
    } catch (const std::runtime_error&) {
      std::setlocale(LC_ALL, anterior_.c_str());
      return;
    }
    ativa_ = true;
  }
  ~LocalidadeDeTeste() {
    if (!ativa_) return;
    std::locale::global(anteriorCpp_);
    std::setlocale(LC_ALL, anterior_.c_str());
  }
  LocalidadeDeTeste(const LocalidadeDeTeste&) = delete;
  LocalidadeDeTeste& operator=(const LocalidadeDeTeste&) = delete;

  bool ativa() const { return ativa_; }

 private:
  std::string anterior_;
  std::locale anteriorCpp_;
  bool ativa_ = false;
};

}  // namespace jox::test
