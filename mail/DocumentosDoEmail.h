#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jox {

// The documents a mail of the mail tools carries, known by their XMLs' names: "<key>-nfe.xml",
// the key 44 digits whose check digit holds (a name is outside input: it names a mark only when
// it is a key). Only regular files travel, so only theirs count. Each key once, in the files'
// order.
std::vector<std::string> ChavesDosXmls(const std::vector<std::filesystem::path>& anexos);

}  // namespace jox
