#include "platform/FileBytes.h"

#include <sys/stat.h>

#include "platform/OpenedFile.h"

namespace jox {
namespace fs = std::filesystem;
namespace {

FileStamp StampFromStat(const struct stat& st) {
  return FileStamp{static_cast<std::uintmax_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<std::string> Ler(const fs::path& path, std::uintmax_t maxBytes, bool followLink,
                               FileStamp* stamp, ReadError* error) {
  const std::optional<OpenedFile> arquivo = OpenedFile::Open(path, error, followLink);
  if (!arquivo) return std::nullopt;
  std::optional<std::string> bytes = arquivo->ReadAll(maxBytes, error);
  if (bytes && stamp) *stamp = arquivo->stamp();
  return bytes;
}

EFile NaoLido(const fs::path& path, const ReadError& erro) {
  return EFile("Não foi possível ler o arquivo " + path.string() + ": " + erro.cause, erro.error);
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
