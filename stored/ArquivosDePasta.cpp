#include "stored/ArquivosDePasta.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;

std::vector<fs::directory_entry> EntradasOrdenadas(const fs::path& pasta) {
  std::vector<std::pair<std::string, fs::directory_entry>> lista;
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
    lista.emplace_back(LowerCase(it->path().filename().string()), *it);
  std::sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first
                              : a.second.path().filename() < b.second.path().filename();
  });
  std::vector<fs::directory_entry> entradas;
  entradas.reserve(lista.size());
  for (auto& [chave, entrada] : lista) entradas.push_back(std::move(entrada));
  return entradas;
}

bool TemExtensao(const fs::path& arquivo, std::string_view extensao) {
  return SameText(arquivo.extension().string(), extensao);
}

bool NomeDeDocumento(const fs::path& arquivo) {
  return EndsWith(LowerCase(arquivo.filename().string()), "-nfe.xml");
}

void ApagarArquivos(const fs::path& pasta, const std::function<void()>& aCadaEntrada) {
  for (const fs::directory_entry& e : EntradasOrdenadas(pasta)) {
    std::error_code ec;
    if (!e.is_directory(ec)) fs::remove(e.path(), ec);
    if (aCadaEntrada) aCadaEntrada();
  }
}

std::string LerTextoArquivo(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  return TextFileBytesToUtf8(std::string(std::istreambuf_iterator<char>(entrada), {}));
}

std::string MotivoNaoArquivoComum(const fs::directory_entry& entrada) {
  std::error_code ec;
  switch (entrada.symlink_status(ec).type()) {
    case fs::file_type::regular:
      return {};
    case fs::file_type::symlink:
      return "é um link simbólico";
    case fs::file_type::directory:
      return "é uma pasta";
    case fs::file_type::not_found:
      return ec ? "não pôde ser examinado: " + ec.message() : "não foi encontrado";
    default:
      return "não é um arquivo comum";
  }
}

std::optional<std::string> LerArquivoComum(const fs::path& arquivo, std::string& motivo) {
  // Without following a link, and without waiting on a pipe put in the file's place.
  const int fd = ::open(arquivo.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    motivo = errno == ELOOP ? "é um link simbólico"
                            : "não pôde ser lido: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  struct Fechar {
    int fd;
    ~Fechar() { ::close(fd); }
  } fechar{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    motivo = S_ISDIR(st.st_mode) ? "é uma pasta" : "não é um arquivo comum";
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char bloco[65536];
  for (;;) {
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n > 0) {
      bytes.append(bloco, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return bytes;
    } else if (errno != EINTR) {
      motivo = "não pôde ser lido: " + std::string(std::strerror(errno));
      return std::nullopt;
    }
  }
}

}  // namespace jox
