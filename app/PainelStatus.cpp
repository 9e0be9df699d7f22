/*
 * Resets groups of status controls through AppState and keeps no state of its own. ReiniciarStatus
 * ends in HABDESBOTOES, which copies one panel's visibility to four other controls.
 */
#include "app/PainelStatus.h"

#include "app/AppState.h"

namespace jox::painel_status {

using C = Controle;

void HABDESBOTOES(AppState& estado) {
  const bool visivel = estado.visible(C::P_PROCNFE);
  for (C c : {C::PRETXT, C::G_SAIR, C::P_LOGOCONS, C::B_AUT}) estado.setVisible(c, visivel);
}

void ReiniciarStatus(AppState& estado) {
  for (C c : {C::BE1, C::BE2, C::BE3, C::BE4, C::BE5, C::BE6, C::BE7, C::BE8, C::BE9})
    estado.setVisible(c, false);
  for (C c : {C::OK_XML, C::OK_ASS, C::OK_VALIDOU, C::OK_TXRX, C::OK_DANFE, C::OK_EMAIL, C::OK_TX})
    estado.setWidth(c, 0);
  estado.setVisible(C::L_XVALIDA, false);
  estado.setVisible(C::L_XEMAIL, false);
  estado.setVisible(C::OK_EMAIL, true);
  // Shown before the call below, which reads this visibility; in the other order the four controls
  // would copy the panel's earlier state.
  estado.setVisible(C::P_PROCNFE, true);
  HABDESBOTOES(estado);
}

void PararEmissaoAutomatica(AppState& estado) {
  estado.setText(C::G_AUT, " Iniciar a emissão ");
  estado.setTimerOn(Temporizador::T_1A1, false);
  estado.setValue(C::P_AUT, 0);
}

}  // namespace jox::painel_status
