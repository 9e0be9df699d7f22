#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace jox {

// The ERP's watch folder as the chain takes documents from it: its files in name order,
// ignoring case, the first one being the next document. Sub-folders are not documents and are
// left out, so a folder dropped there never stops the queue; nor are hidden files (a save's
// temporary copy among them).
class PastaEntrada {
 public:
  static std::vector<std::filesystem::path> Listar(const std::filesystem::path& pasta);
  // None when the folder holds no file or cannot be read.
  static std::optional<std::filesystem::path> Primeiro(const std::filesystem::path& pasta);
};

}  // namespace jox
