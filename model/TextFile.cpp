#include "model/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>
#include <sstream>

#include "model/TextUtils.h"
#include "platform/TemporaryFiles.h"

namespace jox {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string motivo(int erro) { return std::strerror(erro); }

// Owns a descriptor from the first line, so every error path closes it.
struct Descritor {
  int fd = -1;
  ~Descritor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

TextFileContent DecodeTextFile(std::string_view bytes) {
  if (bytes.starts_with(kBom)) return {std::string(bytes.substr(kBom.size())), TextEncoding::Utf8Bom};
  if (IsValidUtf8(bytes)) return {std::string(bytes), TextEncoding::Utf8};
  return {Windows1252ToUtf8(bytes), TextEncoding::Windows1252};
}

TextFileContent ReadTextFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ETextFile("Não foi possível ler o arquivo " + path.string() + ": " + motivo(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw ETextFile("Não foi possível ler o arquivo " + path.string());
  return DecodeTextFile(bytes.str());
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string EncodeText(std::string_view utf8Text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Windows1252: return Utf8ToWindows1252(utf8Text);
    case TextEncoding::Utf8: return std::string(utf8Text);
    case TextEncoding::Utf8Bom: return std::string(kBom) + std::string(utf8Text);
  }
  return std::string(utf8Text);
}

namespace {

// Syncs a file or a folder; the errno of the failure, or 0. A file system that cannot sync a
// folder (EINVAL) keeps its names by itself.
int Sincronizar(const fs::path& caminho, bool pasta) {
  Descritor d;
  d.fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | (pasta ? O_DIRECTORY : 0));
  if (d.fd < 0) return errno;
  if (::fsync(d.fd) != 0) return pasta && errno == EINVAL ? 0 : errno;
  return 0;
}

}  // namespace

void WriteFileAtomic(const fs::path& path, std::string_view bytes, fs::perms perms,
                     WriteSync sync) {
  const fs::path pasta = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const fs::path temporario = TemporaryPathFor(path);
  const auto falha = [&](int erro) {
    ::unlink(temporario.c_str());
    return ETextFile("Não foi possível gravar o arquivo " + path.string() + ": " + motivo(erro));
  };
  // The mode asked for, whatever the process's umask; or, unknown, the umask's for a new file
  // and the file's own for one replaced.
  std::optional<mode_t> modo;
  if (perms != fs::perms::unknown) {
    modo = static_cast<mode_t>(perms) & 0777;
  } else {
    struct stat atual {};
    if (::stat(path.c_str(), &atual) == 0) modo = atual.st_mode & 07777;
  }
  {
    Descritor d;
    d.fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  modo ? *modo : 0666);
    if (d.fd < 0) throw falha(errno);
    if (modo && ::fchmod(d.fd, *modo) != 0) throw falha(errno);
    std::size_t escrito = 0;
    while (escrito < bytes.size()) {
      const ssize_t n = ::write(d.fd, bytes.data() + escrito, bytes.size() - escrito);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw falha(errno);
      }
      escrito += static_cast<std::size_t>(n);
    }
    if (sync != WriteSync::Deferred && ::fsync(d.fd) != 0) throw falha(errno);
    const int fd = d.fd;
    d.fd = -1;
    if (::close(fd) != 0) throw falha(errno);
  }
  if (::rename(temporario.c_str(), path.c_str()) != 0) throw falha(errno);
  if (sync == WriteSync::Durable) {
    if (const int erro = Sincronizar(pasta, true))
      throw ETextFile("Não foi possível gravar o arquivo " + path.string() + ": " + motivo(erro));
  }
}

namespace {

// Each sync in a thread of its own, the first failure thrown.
void SincronizarJuntos(const std::vector<fs::path>& caminhos, bool pastas) {
  std::vector<fs::path> unicos;
  for (const fs::path& c : caminhos)
    if (std::find(unicos.begin(), unicos.end(), c) == unicos.end()) unicos.push_back(c);
  std::vector<int> erros(unicos.size(), 0);
  if (unicos.size() == 1) {
    erros[0] = Sincronizar(unicos[0], pastas);
  } else {
    std::vector<std::thread> threads;
    threads.reserve(unicos.size());
    for (std::size_t i = 0; i < unicos.size(); ++i)
      threads.emplace_back([&, i] { erros[i] = Sincronizar(unicos[i], pastas); });
    for (std::thread& t : threads) t.join();
  }
  for (std::size_t i = 0; i < unicos.size(); ++i)
    if (erros[i] != 0)
      throw ETextFile((pastas ? "Não foi possível gravar a pasta " : "Não foi possível gravar o arquivo ") +
                      unicos[i].string() + ": " + motivo(erros[i]));
}

}  // namespace

void SyncFiles(const std::vector<fs::path>& files) {
  SincronizarJuntos(files, false);
}

void SyncFolders(const std::vector<fs::path>& folders) {
  SincronizarJuntos(folders, true);
}

void WriteTextFileAtomic(const fs::path& path, std::string_view utf8Text, TextEncoding encoding,
                         fs::perms perms) {
  WriteFileAtomic(path, EncodeText(utf8Text, encoding), perms);
}

}  // namespace jox
