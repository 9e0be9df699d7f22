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

}  // namespace jox::test

namespace jox::test {

// The base NFC-e of the test factory as authorised (protocol 135240000012346 on 10/05/2024 at
// 10:31:05), sold to a CPF consumer, with n items of 10,00 each (the base one is 2 × 10,00).
TNFe NFCeAutorizada(int itens = 10);

}  // namespace jox::test
