#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace jox {

// A file as one look at it found it: the same identity later means the same file, neither
// replaced, moved nor written into since (any of those changes the inode, the size or a time).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;

  static FileIdentity Of(const struct stat& st) {
    const auto ns = [](const timespec& t) {
      return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    return {st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
  }
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace jox
