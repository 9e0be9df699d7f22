#pragma once

#include <string>
#include <string_view>

#include "model/DateTime.h"

namespace jox {

// The first line of every report of SEFAZ's answers in the message panel; a double click closes
// the panel.
inline constexpr char kFecharMensagens[] = "Duplo Click sobre a tela de mensagens para fechar !!!";

// A date and time of an answer as the reports write it (day/month/year hours:minutes:seconds),
// empty when the answer had none.
std::string DataHoraDoRetorno(TDateTime valor);

// A failure's text (the component's, SEFAZ's, the system's) on one line of the operator's: its
// lines trimmed, the blank ones left out, joined by a blank.
std::string TextoEmUmaLinha(std::string_view texto);

}  // namespace jox
