#pragma once

#include "component/messages/TEventoNFe.h"

namespace jox {

// Holder of the correction letter being prepared: one event batch, made and freed with it.
class TCartaCorrecao {
 public:
  TEventoNFe CCe;
};

}  // namespace jox
