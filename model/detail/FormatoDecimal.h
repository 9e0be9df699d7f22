#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jox::detail {

// Written decimals are rounded on exact decimal digits, never on binary fractions, so 2.675
// with two decimals is 2.68 (a printf of the double would give 2.67).

// Room for the shortest positional text of any finite double (309 integer digits, or a
// fraction of up to 325 digits for the smallest subnormal) plus the sign.
inline constexpr std::size_t kTextoDoubleMax = 400;

// The shortest text that reads back as v, in positional notation ("0.1", "1234.5", "1e-05" is
// written "0.00001"); v must be finite. Returns the length written into buf.
std::size_t TextoCurtoDouble(double v, char* buf);

// Appends to out the exact decimal `texto` (optional sign, digits, optional "." or "," and
// digits; no blanks, grouping or exponent) with exactly `casas` decimals and `separador`,
// rounding half away from zero. With suprimirInteiro a value without non-zero decimals is
// written without decimals. A result that rounds to zero carries no sign. zero tells whether
// the value itself is exactly 0. Returns false, appending nothing, for any other text.
bool AppendDecimalTexto(std::string& out, std::string_view texto, int casas, char separador,
                        bool suprimirInteiro, bool& zero);

// The same for a double, through its shortest round-trip text; NaN and infinities count as 0.
void AppendDecimalDouble(std::string& out, double valor, int casas, char separador,
                         bool suprimirInteiro, bool& zero);

// The same for a fixed-point value of raw * 10^-escala.
void AppendDecimalEscalado(std::string& out, std::int64_t raw, int escala, int casas,
                           char separador, bool suprimirInteiro, bool& zero);

}  // namespace jox::detail
