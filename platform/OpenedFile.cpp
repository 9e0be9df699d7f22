/*
 * Opens a name once and ties all later work to the resulting descriptor. Open fills the stamp and
 * device from fstat on that descriptor, not from the path; ReadAll then checks its limit against
 * the stamped size, and IsAt compares device and inode with what a path holds now. Failures travel
 * as an empty optional with the cause in an optional ReadError, except in LinkAs, which returns
 * the errno.
 */
#include "platform/OpenedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace jox {

namespace {

// The last write becomes one count of nanoseconds: 2 s and 5 ns give 2000000005.
FileStamp StampOfStat(const struct stat& st) {
  return FileStamp{static_cast<std::uintmax_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::uint64_t>(st.st_ino)};
}

// ENOTDIR counts as missing too: a part of the path is not a folder, so nothing can exist below
// it.
ReadError SystemFailure(int error) {
  const bool missing = error == ENOENT || error == ENOTDIR;
  return ReadError{missing ? ReadError::Kind::Missing : ReadError::Kind::Io, error,
                   std::strerror(error)};
}

template <class T>
std::optional<T> Failed(ReadError* error, ReadError cause) {
  if (error) *error = std::move(cause);
  return std::nullopt;
}

}  // namespace

std::string KindOfFile(mode_t mode) {
  if (S_ISLNK(mode)) return "é um link";
  if (S_ISDIR(mode)) return "é uma pasta";
  if (S_ISFIFO(mode)) return "é um FIFO";
  if (S_ISSOCK(mode)) return "é um socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "é um dispositivo";
  return "não é um arquivo comum";
}

std::optional<OpenedFile> OpenedFile::Open(const std::filesystem::path& path, ReadError* error,
                                           bool followLink) {
  // O_NONBLOCK: a FIFO put under the name must not hold the program until someone writes to it.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    // Kept at once, since building the messages below may change errno.
    const int code = errno;
    // Under O_NOFOLLOW, a link at the last name makes open fail with ELOOP.
    if (code == ELOOP && !followLink)
      return Failed<OpenedFile>(error, ReadError{ReadError::Kind::Link, code,
                                                 KindOfFile(S_IFLNK) + ", que não é seguido."});
    return Failed<OpenedFile>(error, SystemFailure(code));
  }
  // The object owns the descriptor before any further check, so the failing returns below close
  // it.
  OpenedFile file(fd, path, {}, 0);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Failed<OpenedFile>(error, SystemFailure(errno));
  if (!S_ISREG(st.st_mode))
    return Failed<OpenedFile>(error, ReadError{S_ISDIR(st.st_mode) ? ReadError::Kind::Folder
                                                                   : ReadError::Kind::NotRegular,
                                               0, KindOfFile(st.st_mode) + "."});
  file.stamp_ = StampOfStat(st);
  file.device_ = st.st_dev;
  return file;
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), stamp_(other.stamp_), device_(other.device_) {
  // -1 marks the source as empty, so its destructor does not close the descriptor now held here.
  other.fd_ = -1;
}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this == &other) return *this;
  if (fd_ >= 0) ::close(fd_);
  fd_ = other.fd_;
  path_ = std::move(other.path_);
  stamp_ = other.stamp_;
  device_ = other.device_;
  other.fd_ = -1;
  return *this;
}

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> OpenedFile::ReadAll(std::uintmax_t maxBytes, ReadError* error) const {
  if (stamp_.size > maxBytes)
    return Failed<std::string>(
        error, ReadError{ReadError::Kind::TooLarge, 0,
                         "tem " + std::to_string(stamp_.size) + " bytes, mais que o limite de " +
                             std::to_string(maxBytes) + "."});
  // Read straight into one buffer sized by the file, from its start whatever was read before.
  std::string bytes;
  // Comes after the size check, so the memory reserved stays within maxBytes.
  bytes.reserve(static_cast<std::size_t>(stamp_.size));
  char block[65536];
  for (;;) {
    // One byte past the bound tells a file that grew beyond it while it was read.
    const std::uintmax_t left = maxBytes - bytes.size();
    // With maxBytes 10 and 10 bytes read, left is 0 and one byte is still asked for: getting it
    // proves the file too large, getting none ends the read. The explicit offset leaves the
    // descriptor's position alone, so each call starts afresh.
    const ssize_t n = ::pread(fd_, block, left < sizeof block ? left + 1 : sizeof block,
                              static_cast<off_t>(bytes.size()));
    if (n > 0) {
      bytes.append(block, static_cast<std::size_t>(n));
      // Returning here also keeps the subtraction for left from wrapping below zero.
      if (bytes.size() > maxBytes)
        return Failed<std::string>(
            error, ReadError{ReadError::Kind::TooLarge, 0,
                             "tem mais que o limite de " + std::to_string(maxBytes) + " bytes."});
      continue;
    }
    // The end of the file decides, not the stamped size: a file that shrank meanwhile gives fewer
    // bytes.
    if (n == 0) return bytes;
    if (errno != EINTR) return Failed<std::string>(error, SystemFailure(errno));
  }
}

int OpenedFile::LinkAs(const std::filesystem::path& target) const {
  // The descriptor's own file, named through the process's view of it: a link by its old name
  // could take whatever stands there by then.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  // The /proc entry is itself a link; AT_SYMLINK_FOLLOW makes the new name point to the file
  // behind it.
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

bool OpenedFile::IsAt(const std::filesystem::path& path) const {
  struct stat st {};
  // Inode numbers are unique only within one file system, hence the device check.
  return ::lstat(path.c_str(), &st) == 0 && st.st_dev == device_ &&
         static_cast<std::uint64_t>(st.st_ino) == stamp_.inode;
}

}  // namespace jox
