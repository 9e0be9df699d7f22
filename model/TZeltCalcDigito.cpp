/*
 * Turns Documento into one weighted sum and reduces it to a check digit, leaving digit, remainder
 * and sum in the object for the getters. The weights and the formula survive from one calculation
 * to the next, so a caller that shares the object calls CalculoPadrao first.
 */
#include "model/TZeltCalcDigito.h"

#include <algorithm>
#include <string>

#include "model/Modulo11.h"
#include "model/TextUtils.h"

namespace jox {

void TZeltCalcDigito::CalculoPadrao() {
  MultiplicadorInicial = 2;
  MultiplicadorFinal = 9;
  MultiplicadorAtual = 0;
  FormulaDigito = frModulo11;
}

void TZeltCalcDigito::Calcular() {
  const int menor = std::min(MultiplicadorInicial, MultiplicadorFinal);
  const int maior = std::max(MultiplicadorInicial, MultiplicadorFinal);
  // A current multiplier outside the weight range, such as the default 0, makes the weighing begin
  // with MultiplicadorInicial.
  const int primeiro = (MultiplicadorAtual >= menor && MultiplicadorAtual <= maior)
                           ? MultiplicadorAtual
                           : MultiplicadorInicial;
  // Characters, not bytes: an accented letter is one position worth 0.
  std::string posicoes;
  for (std::size_t pos = 0; pos < Documento.size();) {
    const char32_t c = Utf8Next(Documento, pos);
    posicoes += c >= U'0' && c <= U'9' ? static_cast<char>(c) : ' ';
  }
  const int soma = SomaPonderada(posicoes, MultiplicadorInicial, MultiplicadorFinal, primeiro,
                                 FormulaDigito == frModulo10);
  somaDigitos_ = soma;
  switch (FormulaDigito) {
    // The PIS formula, 11 less the remainder with 10 and 11 taken as 0, is the same digit.
    case frModulo11:
    case frModulo10PIS:
      moduloFinal_ = soma % 11;
      digitoFinal_ = DigitoModulo11(soma);
      break;
    case frModulo10:
      moduloFinal_ = soma % 10;
      digitoFinal_ = 10 - moduloFinal_;
      // A sum of 47 leaves 7 and gives 3; a sum of 50 leaves 0, and the resulting 10 becomes 0.
      if (digitoFinal_ > 9) digitoFinal_ = 0;
      break;
  }
}

}  // namespace jox
