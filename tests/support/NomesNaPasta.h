#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace jox::test {

// The names of what a folder holds, in name order.
inline std::vector<std::string> NomesNaPasta(const std::filesystem::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta))
    nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

}  // namespace jox::test
