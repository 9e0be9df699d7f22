#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/Controle.h"

namespace jox {

// Colours as the configuration and the maker's bulletin give them: a colour name of the original
// toolkit ("clWhite", letter case ignored), its number "$00BBGGRR" in hexadecimal or in decimal
// ("255" is red), or "#RRGGBB".
std::optional<Cor> CorPorNome(std::string_view nome);
// The colour's name when it has one, else "$00BBGGRR".
std::string NomeDaCor(Cor cor);

}  // namespace jox
