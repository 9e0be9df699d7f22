#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/TLeitor.h"
#include "platform/Gzip.h"

namespace jox::detail {

// No document of the distribution is near this size; a payload that inflates past it is
// refused rather than allowed to fill the memory.
inline constexpr std::size_t kLimiteDocZip = 16 * 1024 * 1024;

// Base64 as the distribution sends it: every character outside the standard alphabet
// (padding and line breaks included) is skipped, and a final group of 2 or 3 characters gives
// 1 or 2 bytes. Never fails.
std::string DecodificarBase64Tolerante(std::string_view texto);

// The Base64 content of a docZip, inflated (at most `limite` bytes). Throws InflateError.
Inflated DescompactarDocZip(std::string_view infZip, std::size_t limite = kLimiteDocZip);

// A text field of a distributed document with every entity replaced: the XML ones, the
// numeric references and the named Portuguese letters (&aacute;, &ccedil;, ...) some issuers
// put in their XML.
std::string LerTextoDecodificado(const TLeitor& leitor, std::string_view tag);

}  // namespace jox::detail
