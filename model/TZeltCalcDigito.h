#pragma once

#include <string>

namespace jox {

enum TZeltCalcDigFormula { frModulo11, frModulo10PIS, frModulo10 };

// Weighted-sum check-digit engine shared by most registry-number rules: the digits are weighed
// from the right with a cycling multiplier and reduced by the chosen formula.
class TZeltCalcDigito {
 public:
  std::string Documento;
  int MultiplicadorInicial = 2;
  int MultiplicadorFinal = 9;
  int MultiplicadorAtual = 0;
  TZeltCalcDigFormula FormulaDigito = frModulo11;

  void Calcular();
  // Back to weights 2 to 9, no current multiplier and modulo 11.
  void CalculoPadrao();

  int DigitoFinal() const { return digitoFinal_; }
  int ModuloFinal() const { return moduloFinal_; }
  int SomaDigitos() const { return somaDigitos_; }

 private:
  int digitoFinal_ = 0;
  int moduloFinal_ = 0;
  int somaDigitos_ = 0;
};

}  // namespace jox
