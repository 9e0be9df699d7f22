/*
 * Accepts loopback connections on one thread and runs the handler for each on another. The socket
 * is listening before the accepting thread starts, so a client may connect as soon as the
 * constructor returns. The stop flag ends both the accept loop and the handlers' waits.
 */
#include "support/AceitadorLocal.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/TestSockets.h"

namespace jox::test {

AceitadorLocal::AceitadorLocal(Atender atender, int porta)
    : atender_(std::move(atender)), port_(porta) {
  listenFd_ = ListenOnLoopback(port_);
  aceitador_ = std::thread(&AceitadorLocal::aceitar, this);
}

AceitadorLocal::~AceitadorLocal() { parar(); }

void AceitadorLocal::parar() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (parar_ && !aceitador_.joinable()) return;
    // Set under the mutex so that a waiter cannot test the flag, miss the notification and then
    // sleep on.
    parar_ = true;
  }
  acordar_.notify_all();
  if (aceitador_.joinable()) aceitador_.join();
  // The accepting thread has ended by now, so conexoes_ can no longer grow and is walked without
  // the lock.
  for (std::thread& t : conexoes_) t.join();
  conexoes_.clear();
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
}

bool AceitadorLocal::esperar(std::chrono::milliseconds tempo) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !acordar_.wait_for(lock, tempo, [this] { return parar_.load(); });
}

void AceitadorLocal::esperarParada() {
  std::unique_lock<std::mutex> lock(mutex_);
  acordar_.wait(lock, [this] { return parar_.load(); });
}

void AceitadorLocal::aceitar() {
  while (!parar_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms limit lets the loop look at parar_ again when no client comes.
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    conexoes_.emplace_back([this, fd] {
      atender_(fd);
      close(fd);
    });
  }
}

}  // namespace jox::test
