#pragma once

#include <functional>
#include <memory>

namespace jox {

// How a thread of the program's own (the printer's, the mail's) wakes the window's thread when
// its work has moved on, so that a step of the chain waits for it asleep instead of looking at it
// on its timer. The window turns each wake into a call queued on its own thread.
class IDespertador {
 public:
  virtual ~IDespertador() = default;

  // One step's wake, kept by the step for as long as it may wait.
  class Despertar {
   public:
    virtual ~Despertar() = default;
    // What the thread calls: from any thread, at any time, any number of times. Each call has
    // the step's action run once on the window's thread after it; calls made before that run
    // share it. Once this object (or the window) is gone a call does nothing, and a run still
    // queued is dropped.
    virtual std::function<void()> sinal() = 0;
  };

  // Made and destroyed on the window's thread; `acao` runs there, never after the object
  // returned is gone.
  virtual std::unique_ptr<Despertar> criar(std::function<void()> acao) = 0;
};

}  // namespace jox
