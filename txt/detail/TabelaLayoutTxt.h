#pragma once

#include <span>

#include "txt/LayoutTxt.h"

namespace jox::detail {

// The records and RPS keys in the order the editor tests them.
std::span<const RegistroLayout> TabelaRegistrosTxt();
std::span<const ChaveRpsLayout> TabelaChavesRps();

}  // namespace jox::detail
