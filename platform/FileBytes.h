#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "platform/EFile.h"

namespace jox {

// The one way the program reads a whole file: in a form that throws with the operator's text,
// and in one that gives none and the cause, for a caller that has its own answer to a file it
// cannot read.

// The bound of a read that takes a file of any size.
inline constexpr std::uintmax_t kNoSizeLimit = std::numeric_limits<std::uintmax_t>::max();

// Why a file could not be read, for a caller that tells it in its own words.
struct ReadError {
  enum class Kind { Missing, Folder, Link, NotRegular, TooLarge, Io };
  Kind kind = Kind::Io;
  int error = 0;  // errno, where the system gave one
  // The cause as the throwing forms put it after the file's name ("é um FIFO.", the system's
  // text of `error`).
  std::string cause;
};

// What a name that is no regular file is (by its mode), in the operator's words: "é uma pasta",
// "é um FIFO"...
std::string KindOfFile(mode_t mode);

// What tells one state of a file from another: its size, its last write (nanoseconds) and its
// inode, as the file system gives them for the name itself (a link is not followed).
struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t modifiedNs = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};
// None when the name cannot be looked at.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// Every byte of a regular file (a link is followed; opened without waiting on a FIFO); none
// when it is missing, a folder, no regular file or cannot be read, the cause in `error`. An
// empty file reads as "".
std::optional<std::string> TryReadFileBytes(const std::filesystem::path& path,
                                            ReadError* error = nullptr);
// The same, throwing EFile naming the file and the cause; a folder under the name reads as
// nothing.
std::string ReadFileBytes(const std::filesystem::path& path);

// Every byte of a file that came from outside (the watch folder, the program's own state files
// after a crash or an edit): opened without following a link (unless `followLink`, for a file
// installed beside the program) and without waiting on a FIFO, it must be a regular file of at
// most `maxBytes`, checked before anything is read; the read never goes past that bound.
// `stamp`, when given, receives the state of the file read, as it was opened. None and the
// cause otherwise.
std::optional<std::string> TryReadRegularFileBytes(const std::filesystem::path& path,
                                                   std::uintmax_t maxBytes,
                                                   ReadError* error = nullptr,
                                                   FileStamp* stamp = nullptr,
                                                   bool followLink = false);
// The same, throwing EFile naming the file and the cause.
std::string ReadRegularFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                 FileStamp* stamp = nullptr, bool followLink = false);

}  // namespace jox
