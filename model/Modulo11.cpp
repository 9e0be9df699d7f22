/*
 * Weighs digits from right to left and turns the sum into modulo 11 check digits; the two-digit
 * function runs the one-digit calculation twice.
 */
#include "model/Modulo11.h"

namespace jox {

int SomaPonderada(std::string_view digitos, int inicial, int ultimo, int primeiro,
                  bool algarismos) {
  const int passo = ultimo >= inicial ? 1 : -1;
  int soma = 0;
  int peso = primeiro;
  for (std::size_t i = digitos.size(); i-- > 0;) {
    if (digitos[i] >= '0' && digitos[i] <= '9') {
      const int produto = (digitos[i] - '0') * peso;
      soma += algarismos && produto > 9 ? produto / 10 + produto % 10 : produto;
    }
    // The weight wraps only on equality, so `primeiro` must lie between `inicial` and `ultimo`.
    // With 2, 9, 2 the text "123" sums 3*2 + 2*3 + 1*4 = 16, and its check digit is 6.
    peso = peso == ultimo ? inicial : peso + passo;
  }
  return soma;
}

int DigitoModulo11(int soma) {
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

int DigitoModulo11(std::string_view digitos, int pesoMaior) {
  return DigitoModulo11(SomaPonderada(digitos, 2, pesoMaior, 2));
}

std::string DoisDigitosModulo11(std::string_view base, int pesoMaior) {
  std::string texto(base);
  // Appended before the second pass, where this digit takes weight 2.
  texto += static_cast<char>('0' + DigitoModulo11(texto, pesoMaior));
  return texto.substr(base.size()) + static_cast<char>('0' + DigitoModulo11(texto, pesoMaior));
}

}  // namespace jox
