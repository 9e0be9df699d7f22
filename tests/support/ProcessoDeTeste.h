#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace jox::test {

// This test program started again as a process of its own, in a role. A test that kills a
// process, or watches it end, starts it so and never forks itself: a fork copies the forking
// thread alone, and a lock another thread held at that moment (the sanitizer's allocator's, a
// server's mutex) stays held in the child for ever. The new process starts with one thread, as
// any program does.
//
// Its fd 3 is one end of a socket pair whose other end the test holds (canal()): the child tells
// through it, and may be answered. It dies with the thread that started it (PR_SET_PDEATHSIG), so
// a test stopped by its time-out leaves no child behind: start it from the test's own thread.
// Its temporary folder (TMPDIR) is one of this object's, so what a killed child leaves there goes
// with the object. It gets no GTEST_ variable of the test's environment (the shard, the filter).
//
// A role registered with RegistrarPapel runs in place of the tests, before any test environment
// (so without the QApplication); the process ends with the status it returns. The role of
// EsteTeste runs the test that runs now, alone, with its fixture, and its body asks
// PapelDoProcesso() and takes the child's branch.
class ProcessoDeTeste {
 public:
  // The role registered under `papel`, given `argumentos`; `ambiente` ("NAME=value") set in its
  // environment over the test's.
  static ProcessoDeTeste Papel(const std::string& papel, const std::vector<std::string>& argumentos,
                               const std::vector<std::string>& ambiente = {});
  // The test running now, alone, where PapelDoProcesso() gives `papel` and ArgumentosDoPapel()
  // `argumentos`.
  static ProcessoDeTeste EsteTeste(const std::string& papel,
                                   const std::vector<std::string>& argumentos,
                                   const std::vector<std::string>& ambiente = {});

  ProcessoDeTeste(const ProcessoDeTeste&) = delete;
  ProcessoDeTeste& operator=(const ProcessoDeTeste&) = delete;
  // A child still running is killed, and reaped.
  ~ProcessoDeTeste();

  pid_t pid() const { return pid_; }
  // The test's end of the child's fd 3.
  int canal() const { return canal_; }
  // One byte the child sent, waited for `espera` at most (by default kEsperaFolgada, stretched
  // by FatorDeTempo()); nullopt when it closed its end (it ended) or did not tell in time.
  std::optional<char> aviso(std::chrono::milliseconds espera);
  std::optional<char> aviso();
  // All the child sends until it closes its end (its end, as a rule).
  std::string lerAteOFim();
  // Waits for it to end; the status waitpid gives.
  int esperar();
  // SIGKILL, then its end; the status.
  int matar();

 private:
  ProcessoDeTeste(const std::string& papel, const std::vector<std::string>& opcoes,
                  const std::vector<std::string>& argumentos,
                  const std::vector<std::string>& ambiente);

  TempDir pasta_;
  pid_t pid_ = -1;
  int canal_ = -1;
};

// Registers a role under its name, from a namespace-scope initialiser (the value means nothing).
// It runs on the only thread of a process started by ProcessoDeTeste::Papel and tells the test
// what it did through fd 3 or its status, never through GoogleTest's assertions (no test runs
// there); an exception it throws ends the process with status 2, its text on stderr.
bool RegistrarPapel(const char* nome, int (*papel)(const std::vector<std::string>& argumentos));

// The role this process was started in; empty in the tests' own process.
const std::string& PapelDoProcesso();
const std::vector<std::string>& ArgumentosDoPapel();

// fork(), from a process whose only thread is the caller; otherwise nothing is forked and it
// throws, naming the threads, rather than leave a child that may wait for ever on a lock. For a
// test whose point is the fork itself (what a forked child keeps of its parent), from inside a
// role. Under the thread checker, whose own thread is always there, it forks unchecked.
pid_t ForkComUmaThread();

// The threads of this process (their names), the caller's included.
std::vector<std::string> ThreadsDoProcesso();

// For the tests' main(): takes the role the process was started in and its arguments from the
// environment and argv; runs a registered one and gives its status. nullopt: run the tests.
std::optional<int> ExecutarPapelPedido(int argc, char** argv);

}  // namespace jox::test
