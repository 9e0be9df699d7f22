#pragma once

#include <string>
#include <string_view>

namespace jox {

// The check digits the TXT tools test, by the published rules and nothing more (a number of
// equal digits passes when its check digits fit).

// The GS1 rule of GTIN-8, -12, -13 and -14: the code filled with "0" to 14 characters, the
// first 13 weighted 3, 1, 3, ... from the left; the 14th must be the distance to the next
// multiple of 10. False for a character that is not a digit or a length above 14.
bool GtinDigitoValido(std::string_view codigo);

// The two CNPJ check digits of the first 12 digits, and the two CPF ones of the first 9 (a
// position the text does not reach adds nothing), as "dd".
std::string DigitosCnpj(std::string_view digitos);
std::string DigitosCpf(std::string_view digitos);
// Characters 13 and 14 (10 and 11 for a CPF) are those digits; characters after them are not
// looked at.
bool CnpjValido(std::string_view digitos);
bool CpfValido(std::string_view digitos);

// The digits shaped as the masked boxes show them: 99.999.999/9999-99 and 999.999.999-99 (as
// far as the digits reach).
std::string FormatarCnpj(std::string_view digitos);
std::string FormatarCpf(std::string_view digitos);

}  // namespace jox
