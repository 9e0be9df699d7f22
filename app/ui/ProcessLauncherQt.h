#pragma once

#include "app/core/IProcessLauncher.h"

namespace jox {

// Detached processes started directly (never through a shell).
class ProcessLauncherQt : public IProcessLauncher {
 public:
  std::filesystem::path esteExecutavel() const override;
  bool iniciar(const std::filesystem::path& programa, const std::vector<std::string>& argumentos,
               const std::filesystem::path& pastaDeTrabalho) override;
};

}  // namespace jox
