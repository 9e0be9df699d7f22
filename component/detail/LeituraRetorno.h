#pragma once

#include <string>
#include <string_view>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/TLeitor.h"

namespace jox::detail {

// Field readers of the answer classes over the current group of a TLeitor; a missing field
// gives an empty text or zero.
std::string LerTexto(const TLeitor& leitor, std::string_view tag);
int LerInteiro(const TLeitor& leitor, std::string_view tag);
TDateTime LerDataHora(const TLeitor& leitor, std::string_view tag);
TDateTime LerData(const TLeitor& leitor, std::string_view tag);
TkdwTipoAmbiente LerTpAmb(const TLeitor& leitor);

// Why a read gave false, in the words the operator reads: an empty answer, or an answer
// without its root element (nor the alternative one, where the answer has two forms).
std::string MsgRaizAusente(const TLeitor& leitor, std::string_view raiz,
                           std::string_view alternativa = {});
// A field that could not be converted ended the read.
std::string MsgFalhaLeitura(std::string_view raiz, std::string_view motivo);

}  // namespace jox::detail
