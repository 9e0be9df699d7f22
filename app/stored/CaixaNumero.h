#pragma once

#include "app/core/Controle.h"

namespace jox {

// The search's number box for a document's model: the NFC-e's or the NF-e's.
inline Controle CaixaNumero(int modelo) {
  return modelo == 65 ? Controle::S_ACHANFCE : Controle::S_ACHANFE;
}

}  // namespace jox
