#pragma once

#include <string>
#include <string_view>

namespace jox {

// The UTC offset text ("-03:00") of the company's state, standard or summer time: every state
// keeps its own standard offset (-03:00 unless the table says otherwise, an unknown state too),
// and summer time moves it one hour only in the states the maker switches (SP, MG, AM).
std::string FusoHorarioEstado(std::string_view uf, bool horarioVerao);

}  // namespace jox
