#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace jox {

// One holder of a folder at a time. The hold is an exclusive lock on the folder itself (flock on
// a descriptor of the folder): nothing done to the files in it (the lock file removed, moved or
// replaced) takes it away, and the folder renamed, or reached through a link or a bind mount, is
// the same folder. Beside it, an exclusive lock on a file in the folder, taken on the file's own
// open description (F_OFD_SETLK), which a program that holds the folder by that file alone sees
// as held, and whose holder we see. Both locks belong to their open descriptions, so a second
// holder is refused whether it is another process or another object of this one, and the kernel
// drops them however the process ends (a kill included): nothing left behind by a dead holder
// keeps the next one out. The lock file's own name is never followed, so a link planted there
// cannot point the lock elsewhere; the file is never removed by its holder.
class FolderLock {
 public:
  // Takes the lock on `folder` and `folder`/`fileName` (the file made, mode 0600, when missing).
  // None when another holder has it. Throws EFile, with the cause, when the folder or the file
  // cannot be opened or made (the folder missing, a full disk, a link or something else than a
  // regular file under the name) or the file system refuses the lock.
  static std::optional<FolderLock> Take(const std::filesystem::path& folder,
                                        const std::string& fileName);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Releases the lock (unless kept until the process ends).
  ~FolderLock();

  // The lock stays until the process ends, whatever is destroyed before: its descriptors are left
  // for the kernel to close at the exit (no child inherits them: they are closed on exec).
  void KeepUntilExit();

  // From now on a taker refused finds this holder closing (HolderClosing): a shared lock on the
  // folder's first byte, which the kernel drops with the hold, so it never outlives the holder.
  // A file system that takes no such lock leaves the holder seen as not closing.
  void MarkClosing();
  // Whether the holder of `folder`, whatever path led to it, has marked itself closing. False
  // when nobody holds it, or when that cannot be told.
  static bool HolderClosing(const std::filesystem::path& folder);

  // The folder held, as a value a thread may keep past the lock.
  struct Held {
    dev_t device = 0;
    ino_t inode = 0;
    // Whether `folder` still leads to that folder: false once it was renamed or moved away, or
    // another one put under the path (a restore, a sync client). A path that cannot be looked
    // at for another cause (a permission, a disk error) is not taken for moved. One stat.
    bool At(const std::filesystem::path& folder) const;
  };
  Held held() const { return {device_, inode_}; }

  // Whoever holds `folder`'s lock now (a holder of this class, or any other program's flock on
  // the folder), as the system's table of locks names it: its process and command line (empty
  // when it cannot be read). None when nobody holds it, or the table cannot be read.
  struct Holder {
    int pid = 0;
    std::string command;
  };
  static std::optional<Holder> FolderHolder(const std::filesystem::path& folder);
  // Whether the lock file `fileName` in `folder` is held: the folder's holder is one of this
  // class (a program that takes the folder by another way holds no lock on that file). False
  // when the file is missing or cannot be looked at.
  static bool FileHeld(const std::filesystem::path& folder, const std::string& fileName);

 private:
  FolderLock(int folderFd, int fileFd, dev_t device, ino_t inode)
      : folderFd_(folderFd), fileFd_(fileFd), device_(device), inode_(inode) {}
  void Release();
  int folderFd_ = -1;
  int fileFd_ = -1;
  // The folder held, as its descriptor found it when taken.
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool kept_ = false;
};

}  // namespace jox
