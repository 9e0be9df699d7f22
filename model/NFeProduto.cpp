/*
 * Turns a vehicle's fuel code into its printed name by table lookup, falling back to the stored
 * text.
 */
#include "model/NFeProduto.h"

#include <iterator>
#include <string_view>

#include "platform/ParseNumber.h"

namespace jox {
namespace {

// Position is the code less 1, so entries must stay in code order without gaps; the upper limit
// follows the table's size.
constexpr std::string_view kCombDescricoes[] = {
    "01 - ALCOOL",
    "02 - GASOLINA",
    "03 - DIESEL",
    "04 - GASOGENIO",
    "05 - GAS METANO",
    "06 - ELETRICO/FONTE INTERNA",
    "07 - ELETRICO/FONTE EXTERNA",
    "08 - GASOL/GAS NATURAL COMBUSTIVEL",
    "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
    "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
    "11 - VIDE/CAMPO/OBSERVACAO",
    "12 - ALCOOL/GAS NATURAL VEICULAR",
    "13 - GASOLINA/GAS NATURAL VEICULAR",
    "14 - DIESEL/GAS NATURAL VEICULAR",
    "15 - GAS NATURAL VEICULAR",
    "16 - ALCOOL/GASOLINA",
    "17 - GASOLINA/ALCOOL/GAS NATURAL",
    "18 - GASOLINA/ELETRICO",
};

}  // namespace

std::string TveicProd::CombDescricao() const {
  // Text that does not parse becomes 0, which is out of range and so returns unchanged. "16" reads
  // entry 15, "16 - ALCOOL/GASOLINA"; "19" returns "19".
  const int code = ParseInteger<int>(tpComb).value_or(0);
  if (code >= 1 && code <= static_cast<int>(std::size(kCombDescricoes)))
    return std::string(kCombDescricoes[code - 1]);
  return tpComb;
}

}  // namespace jox
