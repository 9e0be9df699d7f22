#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "txt/VariaveisImportacao.h"

namespace jox {

// The eight-digit numeric code of the access key, derived from the company's CNPJ root, the
// document number and the model, so that a document issued again after a rejection keeps its
// key. Only the first eight digits of the CNPJ (its "." "/" "-" removed) take part; fewer than
// eight digits fail as a conversion error ("'…' não é um valor inteiro válido").
std::string GerarCodigoNumerico(std::string_view cnpj, std::int32_t numero, std::int32_t modelo);

// The window's form: reads NumeroParaCodigo and ModeloParaCodigo (a model below 1 becomes 55,
// kept in ModeloParaCodigo) and writes CodigoNumerico.
void JOXRANDOM(VariaveisImportacao& variaveis, std::string_view netcode);

}  // namespace jox
