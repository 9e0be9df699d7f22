#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace jox::test {

// Another process that takes a folder's lock (the helper program jox_filho_trava), started
// afresh (spawned, not forked from the test's threads), holding it until the test kills it or
// lets it end.
class ProcessoComTrava {
 public:
  // `manter`: the helper keeps the lock until it ends, its object destroyed at once.
  ProcessoComTrava(const std::filesystem::path& programa, const std::filesystem::path& pasta,
                   const std::string& arquivo, bool manter = false);
  ~ProcessoComTrava();
  ProcessoComTrava(const ProcessoComTrava&) = delete;
  ProcessoComTrava& operator=(const ProcessoComTrava&) = delete;

  // Its answer, waited for: 'T' it holds the lock, 'O' another holder has it, 'E' it could not
  // be taken; 0 when it told nothing.
  char resposta();
  // SIGKILL, then waited for; true when the signal ended it.
  bool matar();
  // Its standard input closed, so it ends by itself; waited for.
  void encerrar();

 private:
  pid_t pid_ = -1;
  int aviso_ = -1;    // the test's end of the helper's fd 3
  int entrada_ = -1;  // the test's end of the helper's standard input
};

}  // namespace jox::test
