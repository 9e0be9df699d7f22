#pragma once

#include <filesystem>

namespace jox {

// Folder options of the documents downloaded from the distribution service.
struct TDownloadConf {
  std::filesystem::path PathDownload;
  bool SepararPorNome = false;  // one folder per issuer name

  bool operator==(const TDownloadConf&) const = default;
};

}  // namespace jox
