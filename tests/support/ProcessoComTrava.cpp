#include "support/ProcessoComTrava.h"

#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>
#include <vector>

namespace jox::test {

namespace {

std::vector<std::string> Argumentos(const std::filesystem::path& pasta, const std::string& arquivo,
                                    bool manter) {
  std::vector<std::string> argumentos = {pasta.string(), arquivo};
  if (manter) argumentos.push_back("manter");
  return argumentos;
}

}  // namespace

ProcessoComTrava::ProcessoComTrava(const std::filesystem::path& pasta, const std::string& arquivo,
                                   bool manter)
    : processo_(ProcessoDeTeste::Papel("trava", Argumentos(pasta, arquivo, manter))) {}

char ProcessoComTrava::resposta() {
  return processo_.aviso().value_or(0);
}

bool ProcessoComTrava::matar() {
  const int status = processo_.matar();
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void ProcessoComTrava::encerrar() {
  ::shutdown(processo_.canal(), SHUT_WR);
  processo_.esperar();
}

}  // namespace jox::test
