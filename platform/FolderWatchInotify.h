#pragma once

#include <stdexcept>

#include "platform/IFolderWatch.h"

namespace jox {

class EFolderWatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder watched through inotify. Its writes: a write, a close after writing, a move into
// the folder and a file's leaving are told apart. Or its entries: a name that appears (made,
// linked or moved in) or goes; the folder itself deleted or moved away is told as Lost, since
// nothing is watched after it.
class FolderWatchInotify : public IFolderWatch {
 public:
  enum class What { Writes, Entries };
  explicit FolderWatchInotify(What what = What::Writes);
  ~FolderWatchInotify() override;
  FolderWatchInotify(const FolderWatchInotify&) = delete;
  FolderWatchInotify& operator=(const FolderWatchInotify&) = delete;

  void Watch(const std::filesystem::path& folder) override;
  int Descriptor() const override { return watch_ < 0 ? -1 : fd_; }
  std::vector<FolderEvent> Read() override;

 private:
  What what_;
  int fd_ = -1;
  int watch_ = -1;
};

}  // namespace jox
