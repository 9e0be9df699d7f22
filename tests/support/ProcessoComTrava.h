#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProcessoDeTeste.h"

namespace jox::test {

// Another process that takes a folder's lock, holding it until the test kills it or lets it end:
// the test program started again in the "trava" role (platform/filho/PapelTrava.cpp, built into
// the test programs that use this).
class ProcessoComTrava {
 public:
  // `opcoes`: "manter", the process keeps the lock until it ends, its object destroyed at once;
  // "fechando", it lets takers know it is closing; "outro", it holds the folder as another
  // program does (a flock on the folder alone, no lock file).
  ProcessoComTrava(const std::filesystem::path& pasta, const std::string& arquivo,
                   const std::vector<std::string>& opcoes = {});

  // Its answer, waited for: 'T' it holds the lock, 'O' another holder has it, 'E' it could not
  // be taken; 0 when it told nothing.
  char resposta();
  pid_t pid() const { return processo_.pid(); }
  // SIGKILL, then waited for; true when the signal ended it.
  bool matar();
  // The test's end of its channel closed for writing, so it ends by itself; waited for.
  void encerrar();

 private:
  ProcessoDeTeste processo_;
};

}  // namespace jox::test
