#pragma once

#include <string_view>

namespace jox::test {

// The modulo 11 check digit as the tests write it out for themselves, apart from the program's
// own: the digits weighed from the last one leftwards `primeiro`, `primeiro` + 1, ... up to
// `ultimo` and from `primeiro` again; remainders 0 and 1 give 0, any other remainder r gives
// 11 - r.
inline char Modulo11DeTeste(std::string_view digitos, int primeiro = 2, int ultimo = 9) {
  int soma = 0;
  int peso = primeiro;
  for (auto c = digitos.rbegin(); c != digitos.rend(); ++c) {
    soma += (*c - '0') * peso;
    peso = peso == ultimo ? primeiro : peso + 1;
  }
  const int resto = soma % 11;
  return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

}  // namespace jox::test
