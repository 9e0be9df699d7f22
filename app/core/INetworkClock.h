#pragma once

#include <chrono>

#include "model/DateTime.h"

namespace jox {

// The machine's clock as the program reads it where it does not use the network date (the
// inutilização year at start, file stamps), and the steady time the network clock counts from;
// fixed clocks in tests.
class INetworkClock {
 public:
  virtual ~INetworkClock() = default;
  virtual TDateTime agoraLocal() = 0;
  // Time that only moves forward, whatever is done to the machine's clock.
  virtual std::chrono::steady_clock::time_point monotonico() = 0;
};

}  // namespace jox
