#pragma once

#include <string>
#include <string_view>

#include "model/DateTime.h"

namespace jox {

// The UTC offset text ("-03:00") of a state at a local date-time, from the document model's
// table of states; an unknown state gives the Federal District's.
std::string FusoHorarioEstado(std::string_view uf, TDateTime quando);

}  // namespace jox
