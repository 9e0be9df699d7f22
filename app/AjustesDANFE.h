#pragma once

#include "app/AppContext.h"

namespace jox {

// The window's print settings as every print applies them before it runs: the emission's
// printed-form step and the tools alike fill the options of the model's form from the settings
// page (the PDF into the mail folder, the cancelled mark cleared), then change only what
// differs for them (preview, copies, PDF folder, the mark) and link the form.
void AjustarDANFE(AppContext& ctx);
void AjustarDANFCe(AppContext& ctx);

}  // namespace jox
