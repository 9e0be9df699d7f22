#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jox {

// What the file system told of one entry of a watched folder.
struct FolderEvent {
  enum class Kind {
    // Written to: its writer may still have it open. A file only created or linked there is not
    // told, so one that never gets a close is not held for ever.
    Writing,
    Complete,  // closed after writing: its writer may write again
    MovedIn,   // renamed into the folder: whole as it arrives
    Appeared,  // made or linked there (told only when entries are watched): it may be empty yet
    Gone,      // deleted or moved out
    Lost,      // the system dropped events, or the folder itself went: nothing told is sure
  };
  Kind kind = Kind::Lost;
  std::string name;  // the entry's file name; empty for Lost
  bool operator==(const FolderEvent&) const = default;
};

// Notification of the changes of one folder's entries, read without blocking when the
// descriptor is readable.
class IFolderWatch {
 public:
  virtual ~IFolderWatch() = default;
  // Watches `folder` from now on in place of any earlier one; throws when it cannot be watched.
  virtual void Watch(const std::filesystem::path& folder) = 0;
  // Readable when events wait; -1 while nothing is watched.
  virtual int Descriptor() const = 0;
  // The events waiting, in the order they happened; empty when none.
  virtual std::vector<FolderEvent> Read() = 0;
};

}  // namespace jox
