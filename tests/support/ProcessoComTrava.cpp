#include "support/ProcessoComTrava.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/TestSupport.h"

extern "C" char** environ;

namespace jox::test {

ProcessoComTrava::ProcessoComTrava(const std::filesystem::path& programa,
                                   const std::filesystem::path& pasta, const std::string& arquivo,
                                   bool manter) {
  std::vector<std::string> argumentos = {programa.string(), pasta.string(), arquivo};
  if (manter) argumentos.push_back("manter");
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  int aviso[2];
  int entrada[2];
  if (::pipe2(aviso, O_CLOEXEC) != 0) return;
  if (::pipe2(entrada, O_CLOEXEC) != 0) {
    ::close(aviso[0]);
    ::close(aviso[1]);
    return;
  }
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, aviso[1], 3);
  posix_spawn_file_actions_adddup2(&acoes, entrada[0], STDIN_FILENO);
  const int erro = posix_spawn(&pid_, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  ::close(aviso[1]);
  ::close(entrada[0]);
  if (erro != 0) {
    pid_ = -1;
    ::close(aviso[0]);
    ::close(entrada[1]);
    return;
  }
  aviso_ = aviso[0];
  entrada_ = entrada[1];
}

ProcessoComTrava::~ProcessoComTrava() {
  matar();
  if (aviso_ >= 0) ::close(aviso_);
  if (entrada_ >= 0) ::close(entrada_);
}

char ProcessoComTrava::resposta() {
  if (aviso_ < 0) return 0;
  pollfd aguardo{aviso_, POLLIN, 0};
  char r = 0;
  const int espera = static_cast<int>(kEsperaFolgada.count() * FatorDeTempo());
  if (::poll(&aguardo, 1, espera) != 1 || ::read(aviso_, &r, 1) != 1) return 0;
  return r;
}

bool ProcessoComTrava::matar() {
  if (pid_ < 0) return false;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void ProcessoComTrava::encerrar() {
  if (entrada_ >= 0) ::close(entrada_);
  entrada_ = -1;
  if (pid_ < 0) return;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace jox::test
