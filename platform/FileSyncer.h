#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace jox {

// Makes files' contents and folders' names durable (a new name, a link or a rename is on the
// disk only once its folder is) on threads kept for the object's life, so no thread is made per
// sync. The syncs of one pass are issued at the same time, so that the disk may serve them with
// one flush; the caller waits for the whole pass, at once or after other work.
class FileSyncer {
  struct Pass;

 public:
  FileSyncer() = default;
  // Waits for the syncs still queued.
  ~FileSyncer();
  FileSyncer(const FileSyncer&) = delete;
  FileSyncer& operator=(const FileSyncer&) = delete;

  // One pass; throws EFile naming a file or folder that could not be synced. A path given
  // twice is synced once.
  void Sync(const std::vector<std::filesystem::path>& files,
            const std::vector<std::filesystem::path>& folders);

  // A pass handed to the kept threads while the caller goes on working; Wait ends it.
  class Pending {
   public:
    Pending() = default;
    // Whether a pass was started and not yet waited for.
    bool active() const { return pass_ != nullptr; }

   private:
    friend class FileSyncer;
    std::shared_ptr<Pass> pass_;
  };
  Pending Start(const std::vector<std::filesystem::path>& files,
                const std::vector<std::filesystem::path>& folders);
  // The same, with what is to be done once the pass is on the disk (and only then: nothing
  // when a sync failed): `then` runs on the kept thread that ends the pass (at once on the
  // caller's when there is nothing to sync), before a Wait for it returns, so what must follow
  // the syncs waits on no thread of the caller's. It must not throw.
  Pending Start(const std::vector<std::filesystem::path>& files,
                const std::vector<std::filesystem::path>& folders, std::function<void()> then);
  // Waits for the pass and ends it; throws as Sync does. An ended pass, or none, returns at once.
  void Wait(Pending& pending);

  // Syncs one file or folder on the calling thread: the errno of the failure, or 0. A file
  // system that cannot sync a folder (EINVAL) keeps its names by itself.
  static int SyncNow(const std::filesystem::path& path, bool folder);

 private:
  struct Task {
    std::filesystem::path path;
    bool folder = false;
    std::shared_ptr<Pass> pass;
  };
  // The pass's tasks, a path given twice once, its count of pending syncs set.
  static std::vector<Task> Tasks(const std::vector<std::filesystem::path>& files,
                                 const std::vector<std::filesystem::path>& folders,
                                 const std::shared_ptr<Pass>& pass);
  void Enqueue(std::vector<Task> tasks);
  void Run();

  std::mutex mutex_;
  std::condition_variable work_;
  std::deque<Task> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace jox
