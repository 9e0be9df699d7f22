/*
 * Shows and hides the P_CAPTURA panel, which opens only while CIRCULOCAPTURA is visible; otherwise
 * a message appears.
 */
#include "app/core/TelasCapturadas.h"

namespace jox {

void TelasCapturadas::abrirVisualizador() {
  if (ctx_.estado.visible(Controle::CIRCULOCAPTURA))
    ctx_.estado.setVisible(Controle::P_CAPTURA);
  else
    ctx_.portas.dialogs.mensagem("Não há telas capturadas no momento.");
}

void TelasCapturadas::Image122Click() { ctx_.estado.setVisible(Controle::P_CAPTURA, false); }

}  // namespace jox
