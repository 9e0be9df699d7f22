#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/FileIdentity.h"

namespace jox {

// Names of one folder a look found missing, remembered while the folder is provably unchanged
// since: no entry is made, removed or renamed in a folder without its times changing, and a look
// counts only when the folder's times were already behind the clock (a change in the same tick
// could leave them as they were). Any change, another folder under the path, or a look that
// fails, and every name is looked at again.
class NomesAusentes {
 public:
  // Of `nomes`, all in `pasta`, those that may be there (each still to be looked at by the
  // caller), in their order.
  std::vector<std::filesystem::path> TalvezPresentes(const std::filesystem::path& pasta,
                                                     const std::vector<std::filesystem::path>& nomes);

 private:
  std::filesystem::path pasta_;
  std::optional<FileIdentity> identidade_;
  std::vector<std::filesystem::path> nomes_;
  std::vector<std::filesystem::path> ausentes_;
};

}  // namespace jox
