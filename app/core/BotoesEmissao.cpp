/*
 * Copies the panel's visibility once; call again whenever the panel changes.
 */
#include "app/core/BotoesEmissao.h"

namespace jox {

void HabilitarBotoesEmissao(AppState& estado) {
  const bool visivel = estado.visible(Controle::P_PROCNFE);
  for (Controle c : kBotoesEmissao) estado.setVisible(c, visivel);
}

}  // namespace jox
