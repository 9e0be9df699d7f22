#include "support/ProcessoEscritor.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

// To the file (write) or through the channel (send, no SIGPIPE when the other end is gone).
bool EscreverTudo(int fd, const char* p, std::size_t n, bool canal) {
  while (n > 0) {
    const ssize_t r = canal ? ::send(fd, p, n, MSG_NOSIGNAL) : ::write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// The writer's process: each piece that comes through fd 3 (its size in four bytes, then its
// bytes) appended to the file argumentos[0], then 'k' (or 'x' when the write failed) sent back;
// it ends when the test closes its end.
int Escrever(const std::vector<std::string>& argumentos) {
  const std::string& arquivo = argumentos.at(0);
  std::vector<char> pedaco(ProcessoEscritor::kMaxPedaco);
  for (;;) {
    std::uint32_t tamanho = 0;
    if (!LerTudo(3, reinterpret_cast<char*>(&tamanho), sizeof tamanho) || tamanho == 0 ||
        tamanho > pedaco.size() || !LerTudo(3, pedaco.data(), tamanho))
      return 0;
    const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && EscreverTudo(fd, pedaco.data(), tamanho, false);
    if (fd >= 0) ::close(fd);
    const char r = ok ? 'k' : 'x';
    if (!EscreverTudo(3, &r, 1, true)) return 1;
  }
}
const bool kEscritorRegistrado = RegistrarPapel("escritor", Escrever);

}  // namespace

ProcessoEscritor::ProcessoEscritor(const std::filesystem::path& arquivo)
    : processo_(ProcessoDeTeste::Papel("escritor", {arquivo.string()})) {}

ProcessoEscritor::~ProcessoEscritor() {
  ::shutdown(processo_.canal(), SHUT_WR);
  try {
    processo_.esperar();
  } catch (const std::exception&) {
    // Gone already: nothing to wait for.
  }
}

void ProcessoEscritor::acrescentar(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxPedaco)
    throw std::invalid_argument("pedaço de tamanho inválido");
  const auto tamanho = static_cast<std::uint32_t>(bytes.size());
  char r = 0;
  const int canal = processo_.canal();
  if (!EscreverTudo(canal, reinterpret_cast<const char*>(&tamanho), sizeof tamanho, true) ||
      !EscreverTudo(canal, bytes.data(), bytes.size(), true) || !LerTudo(canal, &r, 1) || r != 'k')
    throw std::runtime_error("o processo escritor não escreveu o arquivo");
}

}  // namespace jox::test
