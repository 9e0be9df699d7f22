#pragma once

#include <functional>
#include <vector>

#include "app/core/AppCore.h"
#include "support/app/PortasGravadas.h"

namespace jox::test {

// The window's timers without an event loop: each timer that is on ticks when its interval has
// passed (an interval counts from the moment it was switched on, as a restarted timer's does),
// in the order they fall due, on a simulated clock that the ports' steady time follows; the
// pauses of the logic move that clock on as well.
class SimuladorTemporizadores {
 public:
  SimuladorTemporizadores(AppCore& core, PortasGravadas& portas);
  ~SimuladorTemporizadores();
  SimuladorTemporizadores(const SimuladorTemporizadores&) = delete;
  SimuladorTemporizadores& operator=(const SimuladorTemporizadores&) = delete;

  // Runs ticks until `ate` holds (checked after every tick) or `limiteMs` of simulated time have
  // passed; true when it held.
  bool rodarAte(const std::function<bool()>& ate, long long limiteMs);
  // Runs every tick due within the next `ms`.
  void avancar(long long ms);
  long long agoraMs() const { return agora_; }

 private:
  void sincronizarRelogio();

  AppCore& core_;
  PortasGravadas& portas_;
  std::vector<long long> proximo_;  // when each timer ticks next; -1 while it is off
  long long agora_ = 0;
  long long pausasContadas_ = 0;
  int ouvinte_ = 0;
};

}  // namespace jox::test
