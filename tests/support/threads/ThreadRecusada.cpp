/*
 * Stands in front of the library's pthread_create and refuses chosen std::thread starts with
 * EAGAIN. The constructor learns the routine that std::thread passes by starting one thread, then
 * sets a count for the calling thread; the replacement compares each start with that routine and
 * counts down. Other starts go to the real function, found by dlsym.
 */
#include "tests/support/threads/ThreadRecusada.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace jox::test {

namespace {

using Rotina = void* (*)(void*);

// The routine std::thread gives every thread it starts, found by starting one.
std::atomic<Rotina> gRotinaStdThread{nullptr};
thread_local bool tlSondando = false;
// Starts still to refuse on this thread, and those refused.
thread_local int tlRecusar = 0;
thread_local int tlRecusas = 0;

}  // namespace

ThreadRecusada::ThreadRecusada(int vezes) {
  if (!gRotinaStdThread) {
    tlSondando = true;
    std::thread([] {}).join();
    tlSondando = false;
  }
  tlRecusas = 0;
  tlRecusar = vezes;
}

ThreadRecusada::~ThreadRecusada() {
  tlRecusar = 0;
}

int ThreadRecusada::recusas() const {
  return tlRecusas;
}

}  // namespace jox::test

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* atributos,
                              jox::test::Rotina rotina, void* argumento) {
  using namespace jox::test;
  static const auto real = reinterpret_cast<int (*)(pthread_t*, const pthread_attr_t*, Rotina,
                                                    void*)>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (tlSondando) gRotinaStdThread = rotina;
  // Both must hold: another thread has a count of its own, 0 by default, and a start with a
  // different routine leaves the count unspent.
  if (tlRecusar > 0 && rotina == gRotinaStdThread) {
    --tlRecusar;
    ++tlRecusas;
    return EAGAIN;
  }
  return real(thread, atributos, rotina, argumento);
}
