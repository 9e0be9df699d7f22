#pragma once

#include <string>

namespace jox {

// zlib stream of the bytes (the PDF FlateDecode filter). Throws std::runtime_error on failure.
std::string Deflate(const std::string& data, int level);

}  // namespace jox
