#include "model/TZeltCalcDigito.h"

#include <algorithm>
#include <vector>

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
  const bool subindo = MultiplicadorFinal >= MultiplicadorInicial;
  const int menor = std::min(MultiplicadorInicial, MultiplicadorFinal);
  const int maior = std::max(MultiplicadorInicial, MultiplicadorFinal);
  int mult = (MultiplicadorAtual >= menor && MultiplicadorAtual <= maior) ? MultiplicadorAtual
                                                                          : MultiplicadorInicial;
  // Characters, not bytes: an accented letter is one position worth 0.
  std::vector<char32_t> caracteres;
  for (std::size_t pos = 0; pos < Documento.size();) caracteres.push_back(Utf8Next(Documento, pos));
  int soma = 0;
  for (auto it = caracteres.rbegin(); it != caracteres.rend(); ++it) {
    const int digito = (*it >= U'0' && *it <= U'9') ? static_cast<int>(*it - U'0') : 0;
    int produto = digito * mult;
    if (FormulaDigito == frModulo10 && produto > 9) produto = produto / 10 + produto % 10;
    soma += produto;
    mult += subindo ? 1 : -1;
    if (subindo ? mult > MultiplicadorFinal : mult < MultiplicadorFinal)
      mult = MultiplicadorInicial;
  }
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
      if (digitoFinal_ > 9) digitoFinal_ = 0;
      break;
  }
}

}  // namespace jox
