#pragma once

#include <string>

namespace jox {

class AppState;

// The lines that open every report to the maker's support: "A empresa: " with the company's
// name, then its contacts, phones and the operator's mail address, an empty line between each
// ("\r" breaks the lines).
std::string IdentificacaoEmpresa(const AppState& estado);

}  // namespace jox
