#pragma once

#include <string>
#include <vector>

namespace jox {

// The lines of a mail text as the window wrote its memos: each ended by its line break.
inline std::string LinhasEmail(const std::vector<std::string>& linhas) {
  std::string r;
  for (const std::string& linha : linhas) r += linha + "\n";
  return r;
}

}  // namespace jox
