#pragma once

#include <string>
#include <string_view>

namespace jox {

// Modulo 11 check digits: the CNPJ's and the CPF's, the access key's, and those of the numbers
// weighed the same way (SUFRAMA, RENAVAM, the country code, the contingency key). Each digit is
// weighed 2, 3, ... from the last one leftwards, back to 2 after the highest weight; the check
// digit is 11 less the remainder of the sum by 11, and 0 where that leaves 10 or 11 (remainders
// 0 and 1).

// The highest weights: the CNPJ and the access key climb to 9, the CPF to 11 (its weights never
// start again).
inline constexpr int kPesoMaiorCnpj = 9;
inline constexpr int kPesoMaiorCpf = 11;
inline constexpr int kPesoMaiorChave = 9;

// The weighted sum of the digits, taken from the last one leftwards; a character that is not a
// digit adds nothing but takes its weight. The first weight is `primeiro`; each next one is a step
// from `inicial` towards `ultimo` (down when `ultimo` is the smaller) and starts again at
// `inicial` past `ultimo`. With `algarismos` a product above 9 counts as the sum of its two digits
// (the modulo 10 rule).
int SomaPonderada(std::string_view digitos, int inicial, int ultimo, int primeiro,
                  bool algarismos = false);

// The check digit of a weighted sum.
int DigitoModulo11(int soma);

// The check digit of the digits; a character that is not a digit keeps its weight and adds
// nothing.
int DigitoModulo11(std::string_view digitos, int pesoMaior);

// Two check digits as "dd": the first of the base, the second of the base followed by the first
// (the CNPJ's of its first 12 digits, the CPF's of its first 9).
std::string DoisDigitosModulo11(std::string_view base, int pesoMaior);

}  // namespace jox
