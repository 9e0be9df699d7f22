#pragma once

#include "app/core/AppState.h"

namespace jox {

// The start panel's buttons that must not be used while a document is in the chain (the DANFE
// preview, the exit group with the clock, the recipient query, the automatic-mode switch): they
// follow the start panel P_PROCNFE.
inline constexpr Controle kBotoesEmissao[] = {Controle::PRETXT, Controle::G_SAIR,
                                              Controle::P_LOGOCONS, Controle::B_AUT};

// HABDESBOTOES: gives those buttons the visibility P_PROCNFE has now.
void HabilitarBotoesEmissao(AppState& estado);

}  // namespace jox
