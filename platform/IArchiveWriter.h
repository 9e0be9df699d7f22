#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/IArchiveReader.h"

namespace jox {

// Packs files into a 7-Zip archive in process.
class IArchiveWriter {
 public:
  virtual ~IArchiveWriter() = default;
  // Writes `archive` holding each of `files` under its own file name, in the given order. The
  // archive is written under a temporary name beside it, read back and compared with every
  // file, flushed to disk, and only then takes its name, so a half-written archive never bears
  // it. Any failure (a file that cannot be read, two files of the same name, a full disk, an
  // archive that does not read back) raises ArchiveError with the operator's text and leaves no
  // new file. `progress` is told how many files are in after each one; `checking` is called after
  // each entry read back, so that a window waiting on a large archive handles its messages.
  virtual void Write7z(const std::filesystem::path& archive,
                       const std::vector<std::filesystem::path>& files,
                       const std::function<void(std::size_t written)>& progress = {},
                       const std::function<void()>& checking = {}) = 0;
};

}  // namespace jox
