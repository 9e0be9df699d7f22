#pragma once

#include "app/core/INetworkClock.h"

namespace jox {

// The machine's own local clock.
class RelogioDaMaquina : public INetworkClock {
 public:
  TDateTime agoraLocal() override { return Now(); }
  std::chrono::steady_clock::time_point monotonico() override {
    return std::chrono::steady_clock::now();
  }
};

}  // namespace jox
