#pragma once

#include <string>
#include <vector>

namespace jox {

// A memo's text as the state keeps it: its lines joined by "\n".
inline std::string TextoMemo(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) texto += (i ? "\n" : "") + linhas[i];
  return texto;
}

}  // namespace jox
