#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/TravaPastaTrabalho.h"
#include "support/MakerServer.h"

namespace jox::test {

// The second line every try's message ends with.
inline constexpr char kNovoDownload[] = "\rUm novo download irá começar automaticamente ...";

// The program the maker's server hands out, before and after an update.
inline const std::string kScriptVelho = "#!/bin/sh\necho versao velha\n";
inline const std::string kScriptNovo = "#!/bin/sh\necho versao nova\n";

// The least schema that compiles: a set's main schema as a test needs it.
inline constexpr char kSchemaMinimo[] =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>\n";

// The names of a folder's entries, in byte order.
inline std::vector<std::string> Nomes(const std::filesystem::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta))
    nomes.push_back(e.path().filename());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// The names of the working folder's entries, in byte order, besides the lock file the program
// holds the folder by from its start.
inline std::vector<std::string> NomesNoTrabalho(const std::filesystem::path& pasta) {
  std::vector<std::string> nomes = Nomes(pasta);
  std::erase(nomes, TravaPastaTrabalho::kArquivo);
  return nomes;
}

// An answer of the maker's server with this status and nothing else.
inline MakerResponse ComStatus(int status) {
  MakerResponse r;
  r.status = status;
  return r;
}

}  // namespace jox::test
