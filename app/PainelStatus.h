#pragma once

namespace jox {

class AppState;

// The status area's resets that several parts share: the start of a document offered again,
// the automatic emission stopped.
namespace painel_status {

// HABDESBOTOES: the preview, the exit group, the recipient query and the automatic button take
// the visibility the start panel P_PROCNFE has now.
void HABDESBOTOES(AppState& estado);

// The status display ready for the next document: the mail marks BE1 to BE9 hidden, the step
// lamps at width 0, the red marks hidden, OK_EMAIL and P_PROCNFE shown, the buttons back.
void ReiniciarStatus(AppState& estado);

// Automatic emission off: G_AUT's caption " Iniciar a emissão ", the poller T_1A1 stopped and
// its gauge at 0.
void PararEmissaoAutomatica(AppState& estado);

}  // namespace painel_status
}  // namespace jox
