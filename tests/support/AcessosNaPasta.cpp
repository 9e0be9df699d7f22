/*
 * Watches a set of folders through one inotify descriptor and turns the queued events into
 * readable lines. The constructor registers every folder and remembers its watch number; vistos()
 * drains the queue and uses those numbers to name the folder of each event. The kernel queues
 * events from the registration on, so the object must exist before the actions under test.
 */
#include "support/AcessosNaPasta.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace jox::test {

namespace {

// The events that tell a file was touched, by name.
constexpr std::pair<std::uint32_t, const char*> kEventos[] = {{IN_OPEN, "IN_OPEN"},
                                                              {IN_ACCESS, "IN_ACCESS"},
                                                              {IN_MODIFY, "IN_MODIFY"},
                                                              {IN_ATTRIB, "IN_ATTRIB"},
                                                              {IN_CREATE, "IN_CREATE"},
                                                              {IN_DELETE, "IN_DELETE"},
                                                              {IN_MOVED_TO, "IN_MOVED_TO"},
                                                              {IN_MOVED_FROM, "IN_MOVED_FROM"},
                                                              {IN_DELETE_SELF, "IN_DELETE_SELF"},
                                                              {IN_MOVE_SELF, "IN_MOVE_SELF"}};

}  // namespace

AcessosNaPasta::AcessosNaPasta(const std::vector<std::filesystem::path>& pastas)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  EXPECT_GE(fd_, 0) << std::strerror(errno);
  std::uint32_t mascara = 0;
  // The mask comes from the same table that names the events, so whatever is watched can also be
  // printed.
  for (const auto& [bit, nome] : kEventos) mascara |= bit;
  for (const auto& pasta : pastas) {
    const int w = ::inotify_add_watch(fd_, pasta.c_str(), mascara);
    EXPECT_GE(w, 0) << pasta << ": " << std::strerror(errno);
    vigias_.emplace_back(w, pasta);
  }
}

AcessosNaPasta::~AcessosNaPasta() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> AcessosNaPasta::vistos() {
  std::vector<std::string> linhas;
  // Aligned for inotify_event because the records are read in place through a cast pointer.
  alignas(inotify_event) char bloco[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd_, bloco, sizeof bloco);
    // The descriptor is non-blocking: an empty queue makes read fail at once, which ends the loop
    // instead of waiting for new events.
    if (n <= 0) break;
    for (ssize_t i = 0; i < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(bloco + i);
      std::string pasta;
      for (const auto& [w, caminho] : vigias_)
        if (w == e->wd) pasta = caminho.filename().string();
      // One record may carry several bits and then gives a line for each. An event on the watched
      // folder itself has no name, so opening "fora" gives "IN_OPEN fora/".
      for (const auto& [bit, nome] : kEventos)
        if (e->mask & bit)
          linhas.push_back(std::string(nome) + " " + pasta + "/" +
                           (e->len > 0 ? std::string(e->name) : std::string()));
      if (e->mask & IN_Q_OVERFLOW) linhas.push_back("IN_Q_OVERFLOW");
      // Records vary in length: len counts the name with its padding and is 0 when there is none.
      i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return linhas;
}

}  // namespace jox::test
