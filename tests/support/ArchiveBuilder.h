#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jox::test {

// One entry of an archive made for a test, hostile ones included.
struct ArchiveEntry {
  enum class Kind { File, Folder, Symlink, Hardlink, CharDevice, Fifo };
  std::string path;     // stored as given ("../x", "/abs", "a\\b" included)
  std::string content;  // a file's bytes; a link's target
  Kind kind = Kind::File;
  unsigned perm = 0644;
};

enum class ArchiveFormat { Zip, SevenZip };

// Bytes no compressor shrinks, so an archive keeps the size a test chooses; no two calls give
// the same bytes (a compressor would find the repetition).
std::string BytesIncompressiveis(std::size_t n);

// Writes the entries with libarchive's writer, in order, as a zip or 7-Zip archive.
void WriteArchive(const std::filesystem::path& archive, ArchiveFormat format,
                  const std::vector<ArchiveEntry>& entries);

}  // namespace jox::test
