#pragma once

#include <filesystem>
#include <optional>

namespace jox {

// The first file of the watch folder, the next document to take: files only, by name ignoring
// case, with the case of its name kept (the ERP's file is saved back under its own name). Hidden
// files (a save's temporary file among them) are never taken. None when the folder holds none or
// cannot be read.
std::optional<std::filesystem::path> PrimeiroArquivoDaPasta(const std::filesystem::path& pasta);

}  // namespace jox
