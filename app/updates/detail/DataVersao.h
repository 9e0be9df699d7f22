#pragma once

#include "app/core/AppContext.h"

namespace jox::detail {

// Whether the network date has reached the release date of the announced version (the
// bulletin's E_NETDTVERSAO). Throws EAtualizacao when either text is not a date.
bool VersaoLiberada(const AppContext& ctx);

}  // namespace jox::detail
