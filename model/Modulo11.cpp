#include "model/Modulo11.h"

namespace jox {

int DigitoModulo11(int soma) {
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

int DigitoModulo11(std::string_view digitos, int pesoMaior) {
  int soma = 0;
  int peso = 2;
  for (std::size_t i = digitos.size(); i-- > 0;) {
    if (digitos[i] >= '0' && digitos[i] <= '9') soma += (digitos[i] - '0') * peso;
    peso = peso >= pesoMaior ? 2 : peso + 1;
  }
  return DigitoModulo11(soma);
}

std::string DoisDigitosModulo11(std::string_view base, int pesoMaior) {
  std::string texto(base);
  texto += static_cast<char>('0' + DigitoModulo11(texto, pesoMaior));
  return texto.substr(base.size()) + static_cast<char>('0' + DigitoModulo11(texto, pesoMaior));
}

}  // namespace jox
