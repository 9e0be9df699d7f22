#include "support/ProcessoEscritor.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace jox::test {

namespace {

bool LerTudo(int fd, char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool EscreverTudo(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// The child runs only system calls (the test's process has threads): its buffer and the file's
// name are made before the fork.
[[noreturn]] void Escrever(const char* arquivo, int ordens, int respostas,
                           std::vector<char>& pedaco) {
  for (;;) {
    std::uint32_t tamanho = 0;
    if (!LerTudo(ordens, reinterpret_cast<char*>(&tamanho), sizeof tamanho) || tamanho == 0 ||
        tamanho > pedaco.size() || !LerTudo(ordens, pedaco.data(), tamanho))
      ::_exit(0);
    const int fd = ::open(arquivo, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && EscreverTudo(fd, pedaco.data(), tamanho);
    if (fd >= 0) ::close(fd);
    const char r = ok ? 'k' : 'x';
    if (!EscreverTudo(respostas, &r, 1)) ::_exit(1);
  }
}

}  // namespace

ProcessoEscritor::ProcessoEscritor(const std::filesystem::path& arquivo) {
  int ordens[2], respostas[2];
  if (::pipe2(ordens, O_CLOEXEC) != 0 || ::pipe2(respostas, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  const std::string nome = arquivo.string();
  std::vector<char> pedaco(kMaxPedaco);
  filho_ = ::fork();
  if (filho_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (filho_ == 0) {
    ::close(ordens[1]);
    ::close(respostas[0]);
    Escrever(nome.c_str(), ordens[0], respostas[1], pedaco);
  }
  ::close(ordens[0]);
  ::close(respostas[1]);
  ordens_ = ordens[1];
  respostas_ = respostas[0];
}

ProcessoEscritor::~ProcessoEscritor() {
  if (ordens_ >= 0) ::close(ordens_);
  if (respostas_ >= 0) ::close(respostas_);
  if (filho_ > 0) {
    int status = 0;
    while (::waitpid(filho_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void ProcessoEscritor::acrescentar(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxPedaco)
    throw std::invalid_argument("pedaço de tamanho inválido");
  const auto tamanho = static_cast<std::uint32_t>(bytes.size());
  char r = 0;
  if (!EscreverTudo(ordens_, reinterpret_cast<const char*>(&tamanho), sizeof tamanho) ||
      !EscreverTudo(ordens_, bytes.data(), bytes.size()) || !LerTudo(respostas_, &r, 1) || r != 'k')
    throw std::runtime_error("o processo escritor não escreveu o arquivo");
}

}  // namespace jox::test
