#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace jox::test {

// The listening half of a small test server: a socket on 127.0.0.1 at a free port (or at the one
// given), a thread that accepts connections and serves each on a thread of its own, and an ordered
// stop that ends the servers' waits at once and joins every thread. The owner calls parar() first in its destructor,
// before the state its handler uses goes.
class AceitadorLocal {
 public:
  // Serves one accepted connection; the socket is closed after it returns.
  using Atender = std::function<void(int fd)>;

  explicit AceitadorLocal(Atender atender, int porta = 0);
  ~AceitadorLocal();
  AceitadorLocal(const AceitadorLocal&) = delete;
  AceitadorLocal& operator=(const AceitadorLocal&) = delete;

  int Port() const { return port_; }
  // Waits that long, or until the stop; false when the server is stopping.
  bool esperar(std::chrono::milliseconds tempo);
  // Waits until the stop.
  void esperarParada();
  void parar();

 private:
  void aceitar();

  Atender atender_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> parar_{false};
  std::mutex mutex_;
  std::condition_variable acordar_;
  std::vector<std::thread> conexoes_;
  std::thread aceitador_;
};

}  // namespace jox::test
