#pragma once

#include "model/CodigosNFe.h"

namespace jox::detail {

// The classes of SEFAZ's answer codes that the documents and the services judge by.
bool CstatConfirmada(int cStat);
bool CstatProcessado(int cStat);
bool CstatCancelada(int cStat);
// Whether a document of that layout, model and state goes to the authorisation service.
bool EhAutorizacao(TkdwVersaoDF versao, TkdwModeloDF modelo, int cUF);

}  // namespace jox::detail
