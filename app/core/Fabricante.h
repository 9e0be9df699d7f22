#pragma once

#include <string_view>

namespace jox {

// The maker's own identity where the program compares with it: its CNPJ (a company with this
// CNPJ in its configuration is the maker itself and may choose the test servers).
inline constexpr std::string_view kCnpjFabricante = "12345678000195";
// The maker's support address: where every report to the maker goes unless its caller names
// other addresses.
inline constexpr std::string_view kEmailSuporteFabricante = "suporte@equipejox.com.br";

}  // namespace jox
