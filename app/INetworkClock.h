#pragma once

#include "model/DateTime.h"

namespace jox {

// The machine's clock as the program reads it where it does not use the network date (the
// inutilização year at start, file stamps); a fixed clock in tests.
class INetworkClock {
 public:
  virtual ~INetworkClock() = default;
  virtual TDateTime agoraLocal() = 0;
};

}  // namespace jox
