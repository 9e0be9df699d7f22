#pragma once

#include <string_view>

#include "app/core/AppContext.h"

namespace jox {

// A start-up (or an update) that cannot go on ends the program: every timer stops, so no other
// step runs or opens a box meanwhile, the reason is told (when there is one), and the window
// closes, which ends the process. No window is left waiting for a step that will not come.
void EncerrarPrograma(AppContext& ctx, std::string_view mensagem);

}  // namespace jox
