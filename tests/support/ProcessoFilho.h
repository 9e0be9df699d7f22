#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace jox::test {

// A program of the tests run as a process of its own (argv[0] the program's path), its file
// descriptor 3 on a pipe through which it tells the test that it reached the point it was asked
// to stop at, and waits there.
class ProcessoFilho {
 public:
  // Run to its end; true when it ended by itself with status 0.
  static bool Concluir(const std::vector<std::string>& argumentos);
  // Run until it tells (within `espera`), then killed with SIGKILL; true when it told and was
  // killed.
  static bool MatarAoAvisar(const std::vector<std::string>& argumentos,
                            std::chrono::milliseconds espera);
};

}  // namespace jox::test
