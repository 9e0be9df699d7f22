#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jox {

// Starts a program and returns at once, without a shell: the arguments reach the program as
// they are.
class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // This program's own executable, for its restarts.
  virtual std::filesystem::path esteExecutavel() const = 0;
  // False when the program could not be started.
  virtual bool iniciar(const std::filesystem::path& programa, const std::vector<std::string>& argumentos,
                       const std::filesystem::path& pastaDeTrabalho) = 0;
};

}  // namespace jox
