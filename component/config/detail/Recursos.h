#pragma once

#include <string>
#include <string_view>

namespace jox::detail {

// Data built into the program, found by name without regard to case (the table of service
// addresses is "ZELTNFESERVICOS"). An unknown name throws EZeltDFeException
// "Recurso não encontrado: " + name.
std::string LerRecurso(std::string_view nome);

}  // namespace jox::detail
