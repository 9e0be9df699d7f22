#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/DateTime.h"
#include "model/Decimal.h"

namespace jox {

// Conversions of the fields of the ERP's TXT. They never consult the process locale: the TXT
// writes "." as decimal point and dates as yyyy-mm-dd, and the same file must give the same
// document on every machine. Failures throw EImportacaoTxt quoting the text they could not read.

// A decimal integer with an optional sign, within 32 bits: "'x' não é um valor inteiro válido".
std::int32_t TxtInteiro(std::string_view texto);
// The same within 64 bits, for the counts the layout gives more digits than 32 bits hold.
std::int64_t TxtInteiro64(std::string_view texto);
// A whole number (within 64 bits) read after the TXT's "." became the decimal comma, so that
// "1.000" fails as it does for a decimal field ("'1,000' não é um valor inteiro válido").
std::int64_t TxtInteiroDecimal(std::string_view campo);

// A number with "." or "," as decimal separator, an optional sign and exponent, no grouping:
// "1.5" and "1,5" read alike, "1.234,56" fails. Money and quantities keep four decimals, the
// fifth onward rounding half to even, exactly. Failure: "'1,5x' não é um valor de ponto
// flutuante válido" (the text with its "." already turned into ",").
Decimal4 TxtDecimal(std::string_view campo);
// The same grammar for the model's double fields (unit prices).
double TxtDouble(std::string_view campo);

// "yyyy-mm-dd": "'<the field>' não é uma data válida" quotes the field as the file has it.
TDateTime TxtData(std::string_view campo);
// "yyyy-mm-ddThh:mm:ss" with any UTC offset, which is ignored; "... não é uma data e hora
// válida" quotes the field as well.
TDateTime TxtDataHora(std::string_view campo);
// "dd/mm/yyyy", optionally followed by a blank and "hh:mm" or "hh:mm:ss": the window's clock
// text and the texts built from the TXT's dates.
TDateTime LerDataHoraLocal(std::string_view texto);
// "dd/mm/yyyy hh:mm:ss".
std::string FormatarDataHoraLocal(TDateTime valor);

// A currency amount as the operator's notes show it: "R$ 1.234,50" (two decimals rounded half
// away from zero, "." grouping thousands).
std::string FormatarMoeda(const Decimal4& valor);

}  // namespace jox
