#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace jox {

// An archive that cannot be read, or an entry that may not be unpacked (a path that leaves the
// target folder, a link, a device, a name twice, more than the limits allow). The message is the
// operator's Portuguese text, with the library's own words where the library refused the data.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArchiveLimits {
  // Bytes written in all, counted as they are written (an entry's announced size may lie).
  std::uint64_t maxBytes = 512ull * 1024 * 1024;
  std::size_t maxEntries = 20000;
};

struct ExtractedFile {
  std::string name;           // the file's name in the target folder
  std::string pathInArchive;  // the entry's path as the archive stores it, with "/" between parts
  std::uint64_t size = 0;
};

// Unpacks 7-Zip and zip archives in process, every regular file straight into one folder
// without the archive's folders (a file a/b/c.xsd becomes c.xsd).
class IArchiveReader {
 public:
  virtual ~IArchiveReader() = default;
  // Unpacks `archive` into the existing folder `target`, creating only new files there. Refuses
  // the whole archive, leaving none of the files it created, when an entry's path is absolute
  // or holds "..", when an entry is a link, a device, a pipe or a socket, when two entries give
  // the same name, or past the limits. `progress` is told the bytes written so far.
  virtual std::vector<ExtractedFile> ExtractFlat(
      const std::filesystem::path& archive, const std::filesystem::path& target,
      const ArchiveLimits& limits = {},
      const std::function<void(std::uint64_t written)>& progress = {}) = 0;
};

}  // namespace jox
