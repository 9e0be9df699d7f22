/*
 * Turns the kernel's inotify queue for one folder into FolderEvents. The constructor opens the
 * queue, Watch puts a folder on it in place of any earlier one, and Read drains what is waiting
 * without blocking. They share `watch_`: Read ignores events of any other watch, and in Entries
 * mode sets it to -1 when the folder is lost, so Descriptor gives -1 until Watch succeeds again.
 */
#include "platform/FolderWatchInotify.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace jox {

namespace {

std::string Falha(const std::string& o_que) {
  return o_que + ": " + std::strerror(errno);
}

}  // namespace

FolderWatchInotify::FolderWatchInotify(What what) : what_(what) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw EFolderWatch(Falha("inotify_init1"));
}

FolderWatchInotify::~FolderWatchInotify() {
  ::close(fd_);
}

void FolderWatchInotify::Watch(const std::filesystem::path& folder) {
  // The old watch goes before the new one is added, so when adding fails the object watches
  // nothing.
  if (watch_ >= 0) {
    inotify_rm_watch(fd_, watch_);
    watch_ = -1;
    // Events of the old folder still queued are not this folder's.
    Read();
  }
  const std::uint32_t mascara =
      what_ == What::Writes
          ? IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE
          : IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
  // IN_ONLYDIR makes a path that is not a folder fail here instead of being watched as a file.
  const int w = inotify_add_watch(fd_, folder.c_str(), mascara | IN_ONLYDIR);
  if (w < 0) throw EFolderWatch(Falha(folder.string()));
  watch_ = w;
}

std::vector<FolderEvent> FolderWatchInotify::Read() {
  std::vector<FolderEvent> eventos;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EAGAIN: nothing more waits
    for (const char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      // `len` counts the name with its padding, so this lands on the next event's header.
      p += sizeof(inotify_event) + e->len;
      // An overflow belongs to no watch (its wd is -1), so it is tested before the wd comparison,
      // which would drop it.
      if (e->mask & IN_Q_OVERFLOW) {
        eventos.push_back({FolderEvent::Kind::Lost, {}});
        continue;
      }
      if (e->wd != watch_) continue;
      // The folder gone, moved or unmounted: what follows would not be the folder's, so the
      // watch ends there.
      if (what_ == What::Entries &&
          (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED))) {
        eventos.push_back({FolderEvent::Kind::Lost, {}});
        // IN_IGNORED means the kernel has already removed the watch. In the other cases, the
        // IN_IGNORED that follows our removal no longer matches `watch_`, so the loss is told
        // once.
        if (!(e->mask & IN_IGNORED)) inotify_rm_watch(fd_, watch_);
        watch_ = -1;
        continue;
      }
      // Without a name the event is about the folder itself; subfolders are left out too.
      if (e->len == 0 || (e->mask & IN_ISDIR)) continue;
      const std::string nome(e->name);
      if (e->mask & (IN_DELETE | IN_MOVED_FROM))
        eventos.push_back({FolderEvent::Kind::Gone, nome});
      else if (e->mask & IN_MOVED_TO)
        eventos.push_back({FolderEvent::Kind::MovedIn, nome});
      else if (e->mask & IN_CREATE)
        eventos.push_back({FolderEvent::Kind::Appeared, nome});
      else if (e->mask & IN_CLOSE_WRITE)
        eventos.push_back({FolderEvent::Kind::Complete, nome});
      else if (e->mask & IN_MODIFY)
        eventos.push_back({FolderEvent::Kind::Writing, nome});
    }
  }
  return eventos;
}

}  // namespace jox
