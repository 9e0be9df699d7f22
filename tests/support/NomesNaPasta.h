#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "stored/ArquivosDePasta.h"

namespace jox::test {

// The names of what a folder holds, in name order.
inline std::vector<std::string> NomesNaPasta(const std::filesystem::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta))
    nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// The names of what a folder holds, in the order the stored-document tools list it.
inline std::vector<std::string> NomesEmOrdem(const std::filesystem::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : EntradasOrdenadas(pasta)) nomes.push_back(e.path().filename().string());
  return nomes;
}

}  // namespace jox::test
