#pragma once

#include "app/core/AppContext.h"

namespace jox {

class AjustesDocumento;

// The window's print settings as every print applies them before it runs: the emission's
// printed-form step and the tools alike fill the options of the model's form from the settings
// page (the PDF into the mail folder, the cancelled mark cleared), then change only what
// differs for them (preview, copies, PDF folder, the mark) and link the form.
void AjustarDANFE(AppContext& ctx);
void AjustarDANFCe(AppContext& ctx);
// The same from the settings a document kept (the chain's document prints with the options it
// entered the chain with): every option of the settings page's DANFE and receipt tabs.
void AjustarDANFE(const AjustesDocumento& ajustes, OpcoesDANFE& d);
void AjustarDANFCe(const AjustesDocumento& ajustes, OpcoesDANFCe& d);

// The form of the model (65 the NFC-e receipt, any other the DANFE) with the settings, writing
// its PDF into `pastaPDF` (ending with its separator) without preview or print, marked
// cancelled or not, linked to the component. Without printed forms nothing is linked, and the
// component's print tells that no form is there.
void VincularParaPDF(AppContext& ctx, int modelo, bool cancelada, const std::string& pastaPDF);

}  // namespace jox
