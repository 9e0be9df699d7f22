#pragma once

#include <filesystem>

namespace jox::detail {

// Copies `origem` to `destino` unless `destino` exists: the bytes go to a temporary file beside
// the target first, which then takes the target's name only if that name is still free, so a
// full disk or a crash never leaves a half-written file under the final name and an existing
// file is never replaced. True when the copy was made.
bool CopiaSemSobrescrever(const std::filesystem::path& origem, const std::filesystem::path& destino);

}  // namespace jox::detail
