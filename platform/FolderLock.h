#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace jox {

// One holder of a folder at a time: an exclusive lock on a file in it, taken on the file's own
// open description (F_OFD_SETLK), so a second holder is refused whether it is another process or
// another object of this one, and the kernel drops the lock however the process ends (a kill
// included): a lock file left behind by a dead holder is taken again at once. The folder itself
// may be reached through a link (the lock is on the file, whatever path led to it); the lock
// file's own name is never followed, so a link planted there cannot point the lock elsewhere.
// The file is never removed: a holder that unlinked it could leave the next one locking a file
// nobody else sees.
class FolderLock {
 public:
  // Takes the lock on `folder`/`fileName` (the file made, mode 0600, when missing). None when
  // another holder has it. Throws EFile, with the cause, when the file cannot be opened or made
  // (the folder missing, a full disk, a link or something else than a regular file under the
  // name) or the file system refuses the lock.
  static std::optional<FolderLock> Take(const std::filesystem::path& folder,
                                        const std::string& fileName);
  // The same, trying again until `wait` has passed while another holder has it: for a process
  // that follows one that is ending.
  static std::optional<FolderLock> Take(const std::filesystem::path& folder,
                                        const std::string& fileName,
                                        std::chrono::milliseconds wait);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Releases the lock (unless kept until the process ends).
  ~FolderLock();

  // The lock stays until the process ends, whatever is destroyed before: its descriptor is left
  // for the kernel to close at the exit (no child inherits it: it is closed on exec).
  void KeepUntilExit();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace jox
