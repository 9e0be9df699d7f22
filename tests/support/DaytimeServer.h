#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>

#include "support/AceitadorLocal.h"

namespace jox::test {

// What the daytime server does with one connection.
struct DaytimeTurn {
  std::string text;                    // sent, then the connection is closed
  std::chrono::milliseconds delay{0};  // waited before sending
  bool holdOpen = false;               // sends the text and keeps the connection open
};

// A daytime server (RFC 867) for the tests: on 127.0.0.1 at a free port (or at the one given),
// each connection gets the next scripted turn, then the standing one.
class DaytimeServer {
 public:
  explicit DaytimeServer(int port = 0) : aceitador_([this](int fd) { Handle(fd); }, port) {}
  ~DaytimeServer() { aceitador_.parar(); }
  DaytimeServer(const DaytimeServer&) = delete;
  DaytimeServer& operator=(const DaytimeServer&) = delete;

  int Port() const { return aceitador_.Port(); }
  void SetAnswer(std::string text);
  void Script(DaytimeTurn turn);
  int Connections() const;

 private:
  void Handle(int fd);

  mutable std::mutex mutex_;
  DaytimeTurn standing_;
  std::deque<DaytimeTurn> scripted_;
  int connections_ = 0;
  AceitadorLocal aceitador_;
};

}  // namespace jox::test
