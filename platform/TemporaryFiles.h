#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace jox {

// The program's temporary files. A writer that lets a file take its name only once it is whole
// first writes it beside its target (the same folder, so the rename never crosses file systems)
// under one pattern:
//   "." + the target's name + "." + 16 hexadecimal digits + ".tmp"
// A target's name too long for that to stay within the file systems' name limit (any legal name
// may come from the watch folder) is replaced in it by 16 hexadecimal digits of its SHA-256.
// A crash may leave one behind; the next start knows it by that pattern alone and removes it
// when it is older than the process, so a file another program keeps there is never touched.

// A name beside `target` no other writer picks: 64 random bits from the kernel. Open it with
// O_EXCL all the same.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

// Whether a file name follows the pattern. Earlier versions wrote the hexadecimal part with
// fewer digits (a process number among them), so 1 to 16 are taken.
bool IsTemporaryFileName(std::string_view fileName);

// When this process started, as the kernel counts it, on the file times' clock; never later than
// the real start, so nothing this process wrote is ever older. The earliest time there is when
// the kernel does not tell: then nothing is older.
std::filesystem::file_time_type ProcessStartTime();

// Removes the temporary files of `folder` itself (not of its subfolders, never following a
// link) last written before `before`; gives those removed. A folder that cannot be read, or a
// file that cannot be removed, is left as it is.
std::vector<std::filesystem::path> RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                                                             std::filesystem::file_time_type before);

}  // namespace jox
