#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jox::test {

// What the daytime server does with one connection.
struct DaytimeTurn {
  std::string text;                    // sent, then the connection is closed
  std::chrono::milliseconds delay{0};  // waited before sending
  bool holdOpen = false;               // sends the text and keeps the connection open
};

// A daytime server (RFC 867) for the tests: on 127.0.0.1 at a free port, each connection gets
// the next scripted turn, then the standing one.
class DaytimeServer {
 public:
  DaytimeServer();
  ~DaytimeServer();
  DaytimeServer(const DaytimeServer&) = delete;
  DaytimeServer& operator=(const DaytimeServer&) = delete;

  int Port() const { return port_; }
  void SetAnswer(std::string text);
  void Script(DaytimeTurn turn);
  int Connections() const;

 private:
  void AcceptLoop();
  void Handle(int fd, DaytimeTurn turn);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  DaytimeTurn standing_;
  std::deque<DaytimeTurn> scripted_;
  int connections_ = 0;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace jox::test
