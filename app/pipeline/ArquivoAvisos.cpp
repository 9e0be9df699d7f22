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

// Enough of the file to tell its form: its first lines.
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

// The length of the UTF-8 character a lead byte begins; 0 for a byte that begins none.
std::size_t TamanhoUtf8(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// C0, DEL and C1: a terminal or an editor may act on them instead of showing them.
bool CaractereDeControle(std::string_view caractere) {
  const auto c = static_cast<unsigned char>(caractere[0]);
  if (caractere.size() == 1) return c < 0x20 || c == 0x7F;
  return c == 0xC2 && static_cast<unsigned char>(caractere[1]) < 0xA0;
}

}  // namespace

std::vector<fs::path> ArquivoAvisos::Anteriores(const fs::path& pasta) {
  std::vector<fs::path> nomes = {pasta / "AvisosEntrada-anterior.log"};
  for (int n = 2; n <= kMaxAvisosAnteriores; ++n)
    nomes.push_back(pasta / ("AvisosEntrada-anterior-" + std::to_string(n) + ".log"));
  return nomes;
}

std::string ArquivoAvisos::Legivel(std::string_view texto) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string saida;
  saida.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t n = TamanhoUtf8(static_cast<unsigned char>(texto[i]));
    const std::string_view caractere = texto.substr(i, n);
    const bool inteiro = n > 0 && caractere.size() == n && (n == 1 || IsValidUtf8(caractere));
    if (inteiro && !CaractereDeControle(caractere)) {
      saida += caractere;
      i += n;
      continue;
    }
    // A control character goes byte by byte too, so each escape stands for one byte.
    for (const char b : inteiro ? caractere : texto.substr(i, 1)) {
      const auto c = static_cast<unsigned char>(b);
      saida += "\\x";
      saida += kHex[c >> 4];
      saida += kHex[c & 0x0F];
    }
    i += inteiro ? n : 1;
  }
  return saida;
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
  bytes.resize(lidos);
  return bytes.find('\r') != std::string::npos;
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
  const std::string bytes = Legivel(linha) + "\n";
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
