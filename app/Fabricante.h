#pragma once

#include <string_view>

namespace jox {

// The maker's own identity where the program compares with it: its CNPJ (a company with this
// CNPJ in its configuration is the maker itself and may choose the test servers).
inline constexpr std::string_view kCnpjFabricante = "12345678000195";

}  // namespace jox
