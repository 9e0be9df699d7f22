#pragma once

namespace jox::test {

// A system at its limit of threads or memory, for the tests of one program: while an instance
// lives, the next `vezes` threads that the thread which made it starts as std::thread (or
// std::async) are refused as the system refuses them (EAGAIN); threads started otherwise (Qt's,
// the libraries') and by other threads go through. The program that links it has every thread
// start pass here first.
class ThreadRecusada {
 public:
  explicit ThreadRecusada(int vezes = 1);
  ~ThreadRecusada();
  ThreadRecusada(const ThreadRecusada&) = delete;
  ThreadRecusada& operator=(const ThreadRecusada&) = delete;

  // The starts refused so far.
  int recusas() const;
};

}  // namespace jox::test
