#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace jox {

// The entries of one folder as they are, in the order the system gives them ("." and ".." left
// out): each one's name and its own type, never what a link points at. The type comes with the
// listing where the file system gives it, and is looked up (without following a link) only where
// it does not.
class FolderEntries {
 public:
  struct Entry {
    std::string name;
    std::filesystem::file_type type = std::filesystem::file_type::unknown;
  };
  // `ec` set when the folder cannot be read (nothing listed) or its listing broke off (what was
  // listed until then).
  static std::vector<Entry> List(const std::filesystem::path& folder, std::error_code& ec);
};

}  // namespace jox
