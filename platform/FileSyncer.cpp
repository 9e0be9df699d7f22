#include "platform/FileSyncer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/EFile.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// Enough for the files and folders of one document's filing to be synced at once: four files
// (the mark, the protocol, the archived document and the input's copy) and their three folders.
constexpr std::size_t kThreads = 7;

}  // namespace

struct FileSyncer::Pass {
  std::mutex mutex;
  std::condition_variable done;
  std::size_t pending = 0;
  // Every sync returned and what was to follow them done.
  bool ended = false;
  int error = 0;
  fs::path failed;
  bool failedFolder = false;
  std::function<void()> then;

  void Finish(const Task& t, int e) {
    std::unique_lock lock(mutex);
    if (e != 0 && error == 0) {
      error = e;
      failed = t.path;
      failedFolder = t.folder;
    }
    if (--pending == 0) End(lock);
  }
  // The last sync returned: what follows them runs, outside the lock, only when all held.
  void End(std::unique_lock<std::mutex>& lock) {
    std::function<void()> next = std::move(then);
    then = nullptr;
    if (next && error == 0) {
      lock.unlock();
      next();
      lock.lock();
    }
    ended = true;
    done.notify_all();
  }
};

int FileSyncer::SyncNow(const fs::path& path, bool folder) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return errno;
  int error = 0;
  if (::fsync(fd) != 0 && !(folder && errno == EINVAL)) error = errno;
  ::close(fd);
  return error;
}

FileSyncer::~FileSyncer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void FileSyncer::Enqueue(std::vector<Task> tasks) {
  if (tasks.empty()) return;
  {
    std::lock_guard lock(mutex_);
    for (Task& t : tasks) queue_.push_back(std::move(t));
    // Made at the first need and kept for the next passes.
    while (threads_.size() < kThreads) threads_.emplace_back([this] { Run(); });
  }
  // All the kept threads at once: on one CPU the first to run takes the whole pass while the
  // others find the queue empty, which costs less than waking them one by one (each wake
  // stopping the waker); on several CPUs the pass's syncs reach the disk together.
  work_.notify_all();
}

void FileSyncer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    Task t = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    const int error = SyncNow(t.path, t.folder);
    t.pass->Finish(t, error);
    lock.lock();
  }
}

namespace {

EFileWrite SyncFailure(bool folder, const fs::path& path, int error) {
  return EFileWrite(
      (folder ? "Não foi possível gravar a pasta " : "Não foi possível gravar o arquivo ") +
          path.string() + ": " + std::strerror(error),
      error);
}

}  // namespace

std::vector<FileSyncer::Task> FileSyncer::Tasks(const std::vector<fs::path>& files,
                                                const std::vector<fs::path>& folders,
                                                const std::shared_ptr<Pass>& pass) {
  std::vector<Task> tasks;
  const auto add = [&](const fs::path& p, bool folder) {
    for (const Task& t : tasks)
      if (t.folder == folder && t.path == p) return;
    tasks.push_back({p, folder, pass});
  };
  for (const fs::path& f : files) add(f, false);
  for (const fs::path& f : folders) add(f, true);
  pass->pending = tasks.size();
  return tasks;
}

FileSyncer::Pending FileSyncer::Start(const std::vector<fs::path>& files,
                                      const std::vector<fs::path>& folders) {
  return Start(files, folders, nullptr);
}

FileSyncer::Pending FileSyncer::Start(const std::vector<fs::path>& files,
                                      const std::vector<fs::path>& folders,
                                      std::function<void()> then) {
  Pending pending;
  pending.pass_ = std::make_shared<Pass>();
  pending.pass_->then = std::move(then);
  std::vector<Task> tasks = Tasks(files, folders, pending.pass_);
  if (tasks.empty()) {
    // Nothing to sync: what follows is due at once.
    std::unique_lock lock(pending.pass_->mutex);
    pending.pass_->End(lock);
    return pending;
  }
  Enqueue(std::move(tasks));
  return pending;
}

void FileSyncer::Wait(Pending& pending) {
  const std::shared_ptr<Pass> pass = std::move(pending.pass_);
  pending.pass_.reset();
  if (!pass) return;
  std::unique_lock lock(pass->mutex);
  pass->done.wait(lock, [&] { return pass->ended; });
  if (pass->error != 0) throw SyncFailure(pass->failedFolder, pass->failed, pass->error);
}

void FileSyncer::Sync(const std::vector<fs::path>& files, const std::vector<fs::path>& folders) {
  Pending pending;
  pending.pass_ = std::make_shared<Pass>();
  std::vector<Task> tasks = Tasks(files, folders, pending.pass_);
  if (tasks.empty()) return;
  // The calling thread takes one sync itself; the others go to the kept threads.
  Task own = std::move(tasks.back());
  tasks.pop_back();
  Enqueue(std::move(tasks));
  pending.pass_->Finish(own, SyncNow(own.path, own.folder));
  Wait(pending);
}

}  // namespace jox
