#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/DateTime.h"

namespace jox {

// The network date and time as the window keeps them: "dd/mm/yyyy" and "hh:nn:ss".

// The date; none when the text is not a date of that form.
std::optional<TDateTime> LerDataRede(std::string_view data);
// The time of day; none when the text is not a time of that form.
std::optional<TDateTime> LerHoraRede(std::string_view hora);
std::string EscreverDataRede(TDateTime data);
std::string EscreverHoraRede(TDateTime hora);

}  // namespace jox
