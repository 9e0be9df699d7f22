#pragma once

namespace jox {

// The pauses and message pumps of long handlers: a pause blocks the window for its time; a
// pump lets the window repaint and run pending events once. Instant in tests.
class IWaiter {
 public:
  virtual ~IWaiter() = default;
  virtual void pausar(int milissegundos) = 0;
  virtual void bombear() = 0;
};

}  // namespace jox
