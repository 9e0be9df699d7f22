#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace jox {
namespace fs = std::filesystem;
namespace {

FileStamp StampFromStat(const struct stat& st) {
  return FileStamp{static_cast<std::uintmax_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::uint64_t>(st.st_ino)};
}

// What a name that is no regular file is, in the operator's words.
std::string TipoDoArquivo(mode_t modo) {
  if (S_ISLNK(modo)) return "é um link";
  if (S_ISDIR(modo)) return "é uma pasta";
  if (S_ISFIFO(modo)) return "é um FIFO";
  if (S_ISSOCK(modo)) return "é um socket";
  if (S_ISCHR(modo) || S_ISBLK(modo)) return "é um dispositivo";
  return "não é um arquivo comum";
}

ReadError FalhaDoSistema(int erro) {
  const bool ausente = erro == ENOENT || erro == ENOTDIR;
  return ReadError{ausente ? ReadError::Kind::Missing : ReadError::Kind::Io, erro,
                   std::strerror(erro)};
}

// Owns the descriptor from the first line, so every way out closes it.
struct Aberto {
  int fd;
  ~Aberto() {
    if (fd >= 0) ::close(fd);
  }
};

std::optional<std::string> Ler(const fs::path& path, std::uintmax_t maxBytes, bool followLink,
                               FileStamp* stamp, ReadError* error) {
  const auto falhou = [&](ReadError e) -> std::optional<std::string> {
    if (error) *error = std::move(e);
    return std::nullopt;
  };
  // O_NONBLOCK: a FIFO put under the name must not hold the program until someone writes to it.
  const Aberto arquivo{
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW))};
  if (arquivo.fd < 0) {
    const int erro = errno;
    if (erro == ELOOP && !followLink)
      return falhou(
          ReadError{ReadError::Kind::Link, erro, TipoDoArquivo(S_IFLNK) + ", que não é seguido."});
    return falhou(FalhaDoSistema(erro));
  }
  struct stat st {};
  if (::fstat(arquivo.fd, &st) != 0) return falhou(FalhaDoSistema(errno));
  if (!S_ISREG(st.st_mode))
    return falhou(
        ReadError{S_ISDIR(st.st_mode) ? ReadError::Kind::Folder : ReadError::Kind::NotRegular, 0,
                  TipoDoArquivo(st.st_mode) + "."});
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    return falhou(ReadError{ReadError::Kind::TooLarge, 0,
                            "tem " + std::to_string(st.st_size) + " bytes, mais que o limite de " +
                                std::to_string(maxBytes) + "."});
  if (stamp) *stamp = StampFromStat(st);
  // Read straight into one buffer sized by the file: no stream copy for every TXT imported.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char bloco[65536];
  for (;;) {
    // One byte past the bound tells a file that grew beyond it while it was read.
    const std::uintmax_t resta = maxBytes - bytes.size();
    const ssize_t n = ::read(arquivo.fd, bloco, resta < sizeof bloco ? resta + 1 : sizeof bloco);
    if (n > 0) {
      bytes.append(bloco, static_cast<std::size_t>(n));
      if (bytes.size() > maxBytes)
        return falhou(
            ReadError{ReadError::Kind::TooLarge, 0,
                      "tem mais que o limite de " + std::to_string(maxBytes) + " bytes."});
      continue;
    }
    if (n == 0) return bytes;
    if (errno != EINTR) return falhou(FalhaDoSistema(errno));
  }
}

EFile NaoLido(const fs::path& path, const ReadError& erro) {
  return EFile("Não foi possível ler o arquivo " + path.string() + ": " + erro.cause);
}

}  // namespace

std::optional<FileStamp> StampOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return StampFromStat(st);
}

std::optional<std::string> TryReadFileBytes(const fs::path& path, ReadError* error) {
  return Ler(path, kNoSizeLimit, true, nullptr, error);
}

std::string ReadFileBytes(const fs::path& path) {
  ReadError erro;
  std::optional<std::string> bytes = TryReadFileBytes(path, &erro);
  if (bytes) return std::move(*bytes);
  // A folder under the name reads as nothing rather than failing: the callers that do not look
  // first take an empty text as a file with nothing in it (no protocol, no authorisation), which
  // is what a folder holds for them; one that must tell a folder apart asks TryReadFileBytes.
  if (erro.kind == ReadError::Kind::Folder) return {};
  throw NaoLido(path, erro);
}

std::optional<std::string> TryReadRegularFileBytes(const fs::path& path, std::uintmax_t maxBytes,
                                                   ReadError* error, FileStamp* stamp,
                                                   bool followLink) {
  return Ler(path, maxBytes, followLink, stamp, error);
}

std::string ReadRegularFileBytes(const fs::path& path, std::uintmax_t maxBytes, FileStamp* stamp,
                                 bool followLink) {
  ReadError erro;
  std::optional<std::string> bytes =
      TryReadRegularFileBytes(path, maxBytes, &erro, stamp, followLink);
  if (!bytes) throw NaoLido(path, erro);
  return std::move(*bytes);
}

}  // namespace jox
