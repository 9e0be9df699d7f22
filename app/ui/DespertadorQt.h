#pragma once

#include "app/core/IDespertador.h"

namespace jox {

// The window's wakes: each one a call queued on the window's thread through a receiver of its
// own, whose end drops what is still queued for it.
class DespertadorQt : public IDespertador {
 public:
  std::unique_ptr<Despertar> criar(std::function<void()> acao) override;
};

}  // namespace jox
