#include "app/pipeline/PassoCadeia.h"

namespace jox {

bool PassoCadeia::agir() {
  AppState& estado = ctx_.estado;
  int largura = estado.width(lampada_) + 1;
  if (salto_ && largura == 2) largura = 30;
  estado.setWidth(lampada_, largura);
  if (largura != kLarguraAcao) return false;
  estado.setTimerOn(temporizador_, false);
  estado.setText(Controle::G_STATUS, legenda_);
  ctx_.portas.waiter.bombear();
  return true;
}

}  // namespace jox
