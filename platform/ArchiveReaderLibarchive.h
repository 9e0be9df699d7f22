#pragma once

#include "platform/IArchiveReader.h"

namespace jox {

// Archive reader on libarchive: the 7-Zip and zip formats only, every file written with
// O_EXCL and O_NOFOLLOW and flushed to disk before the next one.
class ArchiveReaderLibarchive : public IArchiveReader {
 public:
  std::vector<ExtractedFile> ExtractFlat(
      const std::filesystem::path& archive, const std::filesystem::path& target,
      const ArchiveLimits& limits = {},
      const std::function<void(std::uint64_t written)>& progress = {}) override;
};

}  // namespace jox
