#include "app/pipeline/ArquivoAvisos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/TextUtils.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// Enough of the file to tell its form: every line of the earlier form ended in CR LF.
constexpr std::size_t kBytesDaFormaDosAvisos = 64 * 1024;
constexpr int kMaxAvisosAnteriores = 9;

// The file at the name, opened without following a link nor waiting on a pipe; -1 when it is
// not there or is no plain file.
int AbrirAvisos(const fs::path& arquivo, int modo) {
  const int fd = ::open(arquivo.c_str(), modo | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether what was read is UTF-8; a sequence cut by the end of the read (the file goes on) is
// no fault of the file.
bool AvisosEmUtf8(std::string_view bytes, bool cortado) {
  for (std::size_t recuo = 0; recuo <= (cortado ? 3u : 0u) && recuo <= bytes.size(); ++recuo)
    if (IsValidUtf8(bytes.substr(0, bytes.size() - recuo))) return true;
  return false;
}

}  // namespace

std::vector<fs::path> ArquivoAvisos::Anteriores(const fs::path& pasta) {
  std::vector<fs::path> nomes = {pasta / "AvisosEntrada-anterior.log"};
  for (int n = 2; n <= kMaxAvisosAnteriores; ++n)
    nomes.push_back(pasta / ("AvisosEntrada-anterior-" + std::to_string(n) + ".log"));
  return nomes;
}

bool ArquivoAvisos::FormaAnterior(const fs::path& arquivo) {
  const int fd = AbrirAvisos(arquivo, O_RDONLY);
  if (fd < 0) return false;
  std::string bytes(kBytesDaFormaDosAvisos, '\0');
  std::size_t lidos = 0;
  while (lidos < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + lidos, bytes.size() - lidos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    lidos += static_cast<std::size_t>(n);
  }
  ::close(fd);
  const bool cortado = lidos == bytes.size();
  bytes.resize(lidos);
  return bytes.find('\r') != std::string::npos || !AvisosEmUtf8(bytes, cortado);
}

std::optional<fs::path> ArquivoAvisos::GuardarAnterior(const fs::path& pasta, std::string& erro) {
  const fs::path arquivo = pasta / kNome;
  if (!FormaAnterior(arquivo)) return std::nullopt;
  for (const fs::path& nome : Anteriores(pasta)) {
    // A second name first, then the old one goes: a crash in between leaves both, never none.
    if (::link(arquivo.c_str(), nome.c_str()) != 0) {
      if (errno == EEXIST) continue;
      erro = std::strerror(errno);
      return std::nullopt;
    }
    if (::unlink(arquivo.c_str()) != 0) {
      erro = std::strerror(errno);
      ::unlink(nome.c_str());
      return std::nullopt;
    }
    return nome;
  }
  erro = "todos os nomes para guardá-lo já existem";
  return std::nullopt;
}

bool ArquivoAvisos::Acrescentar(const fs::path& arquivo, const std::string& linha) {
  const int fd = AbrirAvisos(arquivo, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return false;
  const std::string bytes = linha + "\n";
  bool ok = true;
  for (std::size_t feito = 0; ok && feito < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + feito, bytes.size() - feito);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) feito += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return ok;
}

}  // namespace jox
