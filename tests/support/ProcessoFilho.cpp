/*
 * Starts a program with posix_spawn, gives it the writing end of a pipe as descriptor 3, and reaps
 * it before the call returns. Both public functions start it through Iniciar and read a pid of -1
 * as nothing started; one judges the exit status, the other the byte on the pipe and the death by
 * SIGKILL.
 */
#include "support/ProcessoFilho.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" char** environ;

namespace jox::test {

namespace {

struct Iniciado {
  pid_t pid = -1;
  int aviso = -1;  // the test's end of the pipe
};

// Taken by value: argv needs writable pointers into strings that live until the spawn returns.
Iniciado Iniciar(std::vector<std::string> argumentos) {
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  Iniciado f;
  int canal[2];
  if (::pipe(canal) != 0) return f;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addclose(&acoes, canal[0]);
  posix_spawn_file_actions_adddup2(&acoes, canal[1], 3);
  const int erro = posix_spawn(&f.pid, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  ::close(canal[1]);
  // With the parent's writing end closed, a child that dies untold gives end of file instead of a
  // wait to the limit.
  if (erro != 0) {
    ::close(canal[0]);
    f.pid = -1;
    return f;
  }
  f.aviso = canal[0];
  return f;
}

}  // namespace

bool ProcessoFilho::Concluir(const std::vector<std::string>& argumentos) {
  Iniciado f = Iniciar(argumentos);
  if (f.pid < 0) return false;
  ::close(f.aviso);
  int status = 0;
  ::waitpid(f.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ProcessoFilho::MatarAoAvisar(const std::vector<std::string>& argumentos,
                                  std::chrono::milliseconds espera) {
  Iniciado f = Iniciar(argumentos);
  if (f.pid < 0) return false;
  pollfd aguardo{f.aviso, POLLIN, 0};
  char pronto = 0;
  const bool avisou = ::poll(&aguardo, 1, static_cast<int>(espera.count())) == 1 &&
                      ::read(f.aviso, &pronto, 1) == 1;
  ::close(f.aviso);
  ::kill(f.pid, SIGKILL);
  int status = 0;
  ::waitpid(f.pid, &status, 0);
  // A child that ended by itself before the kill has no signal in its status, so it counts as a
  // failure.
  return avisou && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace jox::test
