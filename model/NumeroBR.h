#pragma once

#include <string>
#include <string_view>

#include "model/Decimal.h"

namespace jox {

// Numbers as the printed forms and the operator's texts show them: "," between the whole part
// and the decimals and "." between thousands, whatever the locale of the machine.

// Formats by a number mask: "0" a digit always shown, "#" a digit shown when needed, "." the
// decimal point, "," anywhere before it groups thousands, any other character printed as it
// stands ("+,0.00" gives +1.234,50). An empty mask is ",0.00". Halves round away from zero.
std::string FormatarNumeroBR(double value, std::string_view mask);
// The same, from the exact decimal (four-decimal money values round without binary error).
std::string FormatarNumeroBR(const Decimal4& value, std::string_view mask);

// The shortest text of the number with a decimal comma and no grouping: 3 gives "3", 2.5
// gives "2,5" (at most fifteen significant digits, as a general number format shows them).
std::string FloatToStrBR(double value);

// The mask of n decimals with thousands: "0" for 0, else "," + "0." + n zeros.
std::string MascaraDecimais(int n);

}  // namespace jox
