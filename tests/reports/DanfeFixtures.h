#pragma once

#include <string>

#include "model/TNFe.h"

namespace jox::test {

inline constexpr char kProtocolo[] = "135240000012345";

// The base NF-e of the test factory as authorised: its Id, and the protocol 135240000012345
// received on 10/05/2024 at 10:31:05, with four items (the base one and three copies with
// their own codes, descriptions and values).
TNFe NFeAutorizada();
// The same with n items.
TNFe NFeComItens(int n);
// The authorised document of four items whose second item carries the largest figures a
// small business prints: quantity 1234567 and 1234567.89 as unit value, total, ICMS base,
// ICMS and IPI (so also in the totals); issuer and recipient named by 60 wide capitals.
TNFe NFeValoresGrandes();
inline constexpr char kQuantidadeGrande[] = "1.234.567,00";
inline constexpr char kValorGrande[] = "1.234.567,89";
// The same with the largest values the layout takes where the forms print them side by side:
// fifteen instalments numbered 001 to 015, each of 9999999999999.99 due on 31/12/2018, and a
// volume of 999999999999999 pieces.
TNFe NFeValoresMaximos();
inline constexpr char kDuplicataMaxima[] = "9.999.999.999.999,99";
inline constexpr char kVencimento[] = "31/12/2018";

}  // namespace jox::test

namespace jox::test {

// The base NFC-e of the test factory as authorised (protocol 135240000012346 on 10/05/2024 at
// 10:31:05), sold to a CPF consumer, with n items of 10,00 each (the base one is 2 × 10,00).
TNFe NFCeAutorizada(int itens = 10);

}  // namespace jox::test
