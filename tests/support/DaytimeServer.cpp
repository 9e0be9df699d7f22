#include "support/DaytimeServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/TestSockets.h"

namespace jox::test {

DaytimeServer::DaytimeServer() {
  listenFd_ = ListenOnLoopback(port_);
  acceptor_ = std::thread(&DaytimeServer::AcceptLoop, this);
}

DaytimeServer::~DaytimeServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  acceptor_.join();
  for (std::thread& t : threads_) t.join();
  close(listenFd_);
}

void DaytimeServer::SetAnswer(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  standing_.text = std::move(text);
}

void DaytimeServer::Script(DaytimeTurn turn) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripted_.push_back(std::move(turn));
}

int DaytimeServer::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

void DaytimeServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    ++connections_;
    DaytimeTurn turn = standing_;
    if (!scripted_.empty()) {
      turn = std::move(scripted_.front());
      scripted_.pop_front();
    }
    threads_.emplace_back(&DaytimeServer::Handle, this, fd, std::move(turn));
  }
}

void DaytimeServer::Handle(int fd, DaytimeTurn turn) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (turn.delay.count() > 0) wake_.wait_for(lock, turn.delay, [this] { return stop_.load(); });
  lock.unlock();
  if (!stop_) send(fd, turn.text.data(), turn.text.size(), MSG_NOSIGNAL);
  if (turn.holdOpen) {
    lock.lock();
    wake_.wait(lock, [this] { return stop_.load(); });
  }
  close(fd);
}

}  // namespace jox::test
