#pragma once

#include "platform/IArchiveWriter.h"

namespace jox {

// Archive writer on libarchive's 7-Zip writer (LZMA2), checked by reading the archive back with
// libarchive's 7-Zip reader.
class ArchiveWriterLibarchive : public IArchiveWriter {
 public:
  void Write7z(const std::filesystem::path& archive,
               const std::vector<std::filesystem::path>& files,
               const std::function<void(std::size_t written)>& progress = {},
               const std::function<void()>& checking = {}) override;
};

}  // namespace jox
