#pragma once

#include <string>

#include "app/core/Controle.h"

namespace jox::detail {

// What the files of the emission chain share: the lamps of its steps, the clock's text before
// it runs, and how a failure or a road taken up again is worded for the operator.

inline constexpr char kSemRelogio[] = "00/00/0000 00:00:00";

inline constexpr Controle kLampadas[] = {Controle::OK_ASS,  Controle::OK_XML, Controle::OK_VALIDOU,
                                         Controle::OK_TXRX, Controle::OK_TX,  Controle::OK_DANFE,
                                         Controle::OK_EMAIL};

// A text ends its sentence, or leads into what follows it (a heading's colon, a list's comma).
std::string EmFrase(std::string texto);

// A text on one line, for the log and the panel: its lines, each a sentence of its own (a box
// shows them apart; joined, a line that was a sentence must still end as one).
std::string UmaLinha(const std::string& texto);

// The step a road goes on from after its filing, as the operator reads it.
const char* PassoRetomado(Temporizador passo);

}  // namespace jox::detail
