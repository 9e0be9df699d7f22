/*
 * Counts a chain step's ticks in its lamp's width, kept in the window state.
 */
#include "app/pipeline/PassoCadeia.h"

#include "app/core/DocumentSession.h"

namespace jox {

bool PassoCadeia::agir() {
  ctx_.documento.exigirCadeia(Definicao(temporizador_).nome);
  AppState& estado = ctx_.estado;
  int largura = estado.width(lampada_) + 1;
  // From width 1, the jump makes the eleventh tick act: 30, 31, up to 40.
  if (salto_ && largura == 2) largura = 30;
  estado.setWidth(lampada_, largura);
  if (largura != kLarguraAcao) return false;
  // Off before the pump below, so this timer cannot tick again during it.
  estado.setTimerOn(temporizador_, false);
  if (!legenda_.empty()) {
    estado.setText(Controle::G_STATUS, legenda_);
    ctx_.portas.waiter.bombear();
  }
  return true;
}

}  // namespace jox
