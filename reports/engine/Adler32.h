#pragma once

#include <cstdint>
#include <string_view>

namespace jox {

// The Adler-32 checksum that closes a zlib stream, continued from `adler` (1 for a new
// stream). The same value zlib's adler32 gives, in a fraction of its time where the processor
// has SSSE3: a page's content is checksummed whole for every PDF.
std::uint32_t Adler32(std::uint32_t adler, std::string_view data);

}  // namespace jox
