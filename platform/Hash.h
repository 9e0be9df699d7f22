#pragma once

#include <string>
#include <string_view>

namespace jox {

// Digests and Base64 over OpenSSL. Digests return the raw bytes; the Hex forms give
// lower-case hexadecimal.
std::string Sha1(std::string_view data);
std::string Sha256(std::string_view data);
std::string Sha512(std::string_view data);
std::string ToHex(std::string_view bytes, bool upperCase = false);

std::string Base64Encode(std::string_view bytes);
// Accepts line breaks and blanks between groups, as SEFAZ sends Base64 wrapped at 76 columns.
// Throws std::invalid_argument for text that is not Base64.
std::string Base64Decode(std::string_view text);

}  // namespace jox
