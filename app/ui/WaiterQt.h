#pragma once

#include "app/core/IWaiter.h"

namespace jox {

// A pause blocks the window, as the original sleeps did; a pump runs pending events once.
class WaiterQt : public IWaiter {
 public:
  void pausar(int milissegundos) override;
  void bombear() override;
};

}  // namespace jox
