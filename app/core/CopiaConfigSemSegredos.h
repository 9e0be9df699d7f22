#pragma once

#include <filesystem>

namespace jox {

class ConfigJox;

// The copy of config.jox that may leave the machine: the settings as the writer writes them,
// with every password blank, in a folder of its own readable by this user only and removed with
// the object. The real file never travels.
class CopiaConfigSemSegredos {
 public:
  explicit CopiaConfigSemSegredos(const ConfigJox& config) : config_(config) {}
  ~CopiaConfigSemSegredos();
  CopiaConfigSemSegredos(const CopiaConfigSemSegredos&) = delete;
  CopiaConfigSemSegredos& operator=(const CopiaConfigSemSegredos&) = delete;

  // The copy written afresh from the settings of now; empty when it could not be written.
  std::filesystem::path gravar();

 private:
  const ConfigJox& config_;
  std::filesystem::path pasta_;
};

}  // namespace jox
