#pragma once

#include <filesystem>

namespace jox::detail {

// Flushes a file or a folder to disk, so an exchange never shows files a power cut could still
// lose.
void Sincronizar(const std::filesystem::path& caminho);

// Puts `nova` in the place of `atual` in one step: the two folders are exchanged when `atual`
// exists, `nova` is renamed otherwise; the old one then lies at `nova`. Throws
// std::filesystem::filesystem_error when the system cannot do it.
void TrocarPastas(const std::filesystem::path& nova, const std::filesystem::path& atual);

// Removes a file, or a folder of ours with everything in it, read-only folders included; what
// cannot be removed stays (the next start tries again).
void RemoverTudo(const std::filesystem::path& caminho);

}  // namespace jox::detail
