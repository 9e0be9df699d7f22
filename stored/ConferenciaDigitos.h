#pragma once

#include <string_view>

namespace jox {

// The check of a CNPJ or CPF as the search screen's masked boxes hold it: the digits are read
// by their positions in the masked text ("11.222.333/0001-81", "123.456.789-09"), so a box with
// a blank where a digit belongs is told apart from a wrong check digit.
enum class ConferenciaDigitos { Confere, NaoConfere, Incompleto };

ConferenciaDigitos ConferirCNPJMascarado(std::string_view texto);
ConferenciaDigitos ConferirCPFMascarado(std::string_view texto);

}  // namespace jox
