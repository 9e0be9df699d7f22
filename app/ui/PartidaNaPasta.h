#pragma once

#include <filesystem>
#include <memory>

#include "app/core/Portas.h"
#include "app/program/Programa.h"

namespace jox {

// The program's start on its working folder: the program built, unless another program holds
// the folder or the folder cannot be taken; then the reason is told (in a box and on the
// standard error), the program that holds the folder is called forward, and nothing of the
// folder has been read or written. A program that holds it while it closes is waited for, in a
// box the operator may cancel. A lock that is not this program's (no window answers) is told as
// another program's, naming it.
class PartidaNaPasta {
 public:
  // None when the start is refused or the operator gave up waiting. `porReinicio`: started by
  // the program's own restart, which still holds the folder as it closes; waited for, open or
  // closing, as long as it runs, and no other program that takes the folder meanwhile.
  static std::unique_ptr<Programa> construir(Portas portas, const std::filesystem::path& pasta,
                                             bool porReinicio);
  // Whether the process's arguments say it was started by the program's own restart.
  static bool porReinicio(int argc, char** argv);
};

}  // namespace jox
