#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/FileBytes.h"

namespace jox {

// A regular file opened once, without following a link at its name and without waiting on a
// FIFO: what is then read, compared or linked through it is the file that was looked at, whatever
// another program puts under its name afterwards. The folders on the way to it are followed (the
// operator's links among them); only the name itself must not be a link.
class OpenedFile {
 public:
  // None, the cause in `error`, when the name holds no regular file or it cannot be opened; a
  // link there is refused unless `followLink` (a file installed beside the program).
  static std::optional<OpenedFile> Open(const std::filesystem::path& path,
                                        ReadError* error = nullptr, bool followLink = false);
  OpenedFile(OpenedFile&& other) noexcept;
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile();

  // The name it was opened by.
  const std::filesystem::path& path() const { return path_; }
  // Its size, last write and inode as it was opened.
  const FileStamp& stamp() const { return stamp_; }

  // Every byte from its start; none, the cause in `error`, when there are more than `maxBytes`
  // (checked before anything is read, and again while reading) or they cannot be read.
  std::optional<std::string> ReadAll(std::uintmax_t maxBytes, ReadError* error = nullptr) const;
  // The same file under a second name on its file system (never replacing a name that is taken):
  // 0, or the system's error (EEXIST for a name taken, EXDEV across file systems).
  int LinkAs(const std::filesystem::path& target) const;
  // Whether `path` names this very file now (a link there is not followed).
  bool IsAt(const std::filesystem::path& path) const;

 private:
  OpenedFile(int fd, std::filesystem::path path, FileStamp stamp, dev_t device)
      : fd_(fd), path_(std::move(path)), stamp_(stamp), device_(device) {}

  int fd_ = -1;
  std::filesystem::path path_;
  FileStamp stamp_;
  dev_t device_ = 0;
};

}  // namespace jox
