#pragma once

#include <stdexcept>

#include "platform/IFolderWatch.h"

namespace jox {

class EFolderWatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder watched through inotify: a close after writing and a move into the folder tell a
// complete file.
class FolderWatchInotify : public IFolderWatch {
 public:
  FolderWatchInotify();
  ~FolderWatchInotify() override;
  FolderWatchInotify(const FolderWatchInotify&) = delete;
  FolderWatchInotify& operator=(const FolderWatchInotify&) = delete;

  void Watch(const std::filesystem::path& folder) override;
  int Descriptor() const override { return watch_ < 0 ? -1 : fd_; }
  std::vector<FolderEvent> Read() override;

 private:
  int fd_ = -1;
  int watch_ = -1;
};

}  // namespace jox
