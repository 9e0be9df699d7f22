#pragma once

#include "app/core/DocumentSession.h"
#include "app/core/IWaiter.h"

namespace jox {

// The window's pauses and pumps as the logic reaches them: a step of the chain that lets the
// window handle its events puts its document aside meanwhile, so whatever the operator opens then
// works on the operator's own.
class WaiterDaCadeia : public IWaiter {
 public:
  WaiterDaCadeia(IWaiter& janela, DocumentSession& documento)
      : janela_(janela), documento_(documento) {}

  void pausar(int milissegundos) override {
    documento_.foraDaCadeia([&] { janela_.pausar(milissegundos); });
  }
  void bombear() override {
    documento_.foraDaCadeia([&] { janela_.bombear(); });
  }

 private:
  IWaiter& janela_;
  DocumentSession& documento_;
};

}  // namespace jox
