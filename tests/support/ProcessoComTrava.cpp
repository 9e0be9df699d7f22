/*
 * Drives a child process in the "trava" role through a ProcessoDeTeste, which starts it, carries
 * its one-byte answer and reaps it.
 */
#include "support/ProcessoComTrava.h"

#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>
#include <vector>

namespace jox::test {

namespace {

std::vector<std::string> Argumentos(const std::filesystem::path& pasta, const std::string& arquivo,
                                    const std::vector<std::string>& opcoes) {
  std::vector<std::string> argumentos = {pasta.string(), arquivo};
  argumentos.insert(argumentos.end(), opcoes.begin(), opcoes.end());
  return argumentos;
}

}  // namespace

ProcessoComTrava::ProcessoComTrava(const std::filesystem::path& pasta, const std::string& arquivo,
                                   const std::vector<std::string>& opcoes)
    : processo_(ProcessoDeTeste::Papel("trava", Argumentos(pasta, arquivo, opcoes))) {}

char ProcessoComTrava::resposta() {
  return processo_.aviso().value_or(0);
}

bool ProcessoComTrava::matar() {
  // A child that had already exited by itself gives its exit status, so the result is false.
  const int status = processo_.matar();
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Only the writing side is closed: the child reads end of input, yet can still send.
void ProcessoComTrava::encerrar() {
  ::shutdown(processo_.canal(), SHUT_WR);
  processo_.esperar();
}

}  // namespace jox::test
