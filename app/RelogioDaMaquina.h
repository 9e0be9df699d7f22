#pragma once

#include "app/INetworkClock.h"

namespace jox {

// The machine's own local clock.
class RelogioDaMaquina : public INetworkClock {
 public:
  TDateTime agoraLocal() override { return Now(); }
};

}  // namespace jox
