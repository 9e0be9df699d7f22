/*
 * Fetches the text a TCP server sends on connecting, up to the moment it closes or the answer
 * reaches kMaxAnswer. Ask resolves the host, hands the addresses to Connect one by one until a
 * socket comes back, then reads from it. The sockets are non-blocking, so waiting for a connection
 * or for data happens in WaitFor, against a steady-clock deadline. Connect reports a refused
 * address through its reason, while a failed poll throws at once.
 */
#include "platform/DaytimeClientPosix.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace jox {

namespace {

using Clock = std::chrono::steady_clock;

struct AddrInfoFree {
  void operator()(addrinfo* p) const { freeaddrinfo(p); }
};

// Sole owner of a descriptor: a copy would close the same number twice.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Never negative, since poll would take that as no limit; a deadline already past gives 0, a
  // single look without waiting.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for the event on the socket until the deadline; false on time-out.
bool WaitFor(int fd, short event, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, event, 0};
    const int n = poll(&p, 1, MillisecondsLeft(deadline));
    // An error or a hang-up also counts as ready; the caller's next call on the socket tells
    // which.
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) throw DaytimeError(std::string("poll: ") + std::strerror(errno));
  }
}

// A connected socket to one address, or the reason it could not be made.
std::unique_ptr<Socket> Connect(const addrinfo& a, Clock::time_point deadline, std::string& reason) {
  auto s = std::make_unique<Socket>(socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                           a.ai_protocol));
  if (s->fd() < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  if (connect(s->fd(), a.ai_addr, a.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      reason = std::strerror(errno);
      return nullptr;
    }
    if (!WaitFor(s->fd(), POLLOUT, deadline)) {
      reason = "connection timed out";
      return nullptr;
    }
    // Writable only means the attempt has ended; SO_ERROR holds how.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(s->fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      reason = std::strerror(error != 0 ? error : errno);
      return nullptr;
    }
  }
  return s;
}

}  // namespace

std::string DaytimeClientPosix::Ask(const std::string& host, int port,
                                    std::chrono::milliseconds timeout) {
  const std::string where = host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) throw DaytimeError(where + ": " + gai_strerror(rc));
  const std::unique_ptr<addrinfo, AddrInfoFree> addresses(found);

  std::unique_ptr<Socket> s;
  std::string reason = "no address";
  // Each address gets the full time-out: with 2 s and three silent addresses, failure comes after
  // about 6 s, with the last one's reason.
  for (const addrinfo* a = addresses.get(); a != nullptr && !s; a = a->ai_next)
    s = Connect(*a, Clock::now() + timeout, reason);
  if (!s) throw DaytimeError(where + ": " + reason);

  // Set once for the whole answer, so bytes trickling in do not extend it.
  const auto deadline = Clock::now() + timeout;
  std::string answer;
  char buffer[256];
  for (;;) {
    if (!WaitFor(s->fd(), POLLIN, deadline)) throw DaytimeError(where + ": no answer in time");
    const ssize_t n = recv(s->fd(), buffer, sizeof buffer, 0);
    if (n == 0) break;  // the server closed: the answer is whole
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      throw DaytimeError(where + ": " + std::strerror(errno));
    }
    answer.append(buffer, static_cast<std::size_t>(n));
    // The last append may overshoot by up to 255 bytes, hence the cut.
    if (answer.size() >= kMaxAnswer) {
      answer.resize(kMaxAnswer);
      break;
    }
  }
  return answer;
}

}  // namespace jox
