#pragma once

#include "model/CodigosNFe.h"

namespace jox::detail {

// A batch received for later processing, and a batch processed at once.
inline constexpr int kLoteRecebido = 103;
inline constexpr int kLoteProcessado = 104;

// The classes of SEFAZ's answer codes that the documents and the services judge by.
bool CstatConfirmada(int cStat);
bool CstatProcessado(int cStat);
bool CstatCancelada(int cStat);
// Whether a document of that layout, model and state goes to the authorisation service.
bool EhAutorizacao(TkdwVersaoDF versao, TkdwModeloDF modelo, int cUF);

}  // namespace jox::detail
