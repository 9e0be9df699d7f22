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
