/*
 * Checks the two check digits of a masked CNPJ or CPF. A Regra tells where the mask holds the base
 * digits and the check digits; Conferir collects them through Digito, has the expected pair
 * computed from the base and compares it with the pair in the text. The punctuation is skipped,
 * not verified.
 */
#include "stored/ConferenciaDigitos.h"

#include <array>
#include <cstddef>
#include <string>

#include "model/Modulo11.h"

namespace jox {

namespace {

// Positions counted from 1, as the mask lays the digits out.
template <std::size_t N>
struct Regra {
  std::array<int, N> base;
  int pesoMaior;
  int posDigito1;
  int posDigito2;
};

// In "11.222.333/0001-81" positions 3, 7, 11 and 16 are punctuation, which leaves the base
// 112223330001 and the check digits 8 and 1 at 17 and 18.
constexpr Regra<12> kCNPJ{{1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15}, kPesoMaiorCnpj, 17, 18};
constexpr Regra<9> kCPF{{1, 2, 3, 5, 6, 7, 9, 10, 11}, kPesoMaiorCpf, 13, 14};

// The digit at the position, or -1 when the position holds anything else or lies past the text.
int Digito(std::string_view texto, int posicao) {
  // A position below 1 would become a huge index, so the one comparison with the size covers both
  // ends.
  const auto i = static_cast<std::size_t>(posicao - 1);
  if (i >= texto.size() || texto[i] < '0' || texto[i] > '9') return -1;
  return texto[i] - '0';
}

template <std::size_t N>
ConferenciaDigitos Conferir(std::string_view texto, const Regra<N>& regra) {
  std::string base;
  for (const int posicao : regra.base) {
    const int d = Digito(texto, posicao);
    if (d < 0) return ConferenciaDigitos::Incompleto;
    base += static_cast<char>('0' + d);
  }
  const int lido1 = Digito(texto, regra.posDigito1);
  const int lido2 = Digito(texto, regra.posDigito2);
  if (lido1 < 0 || lido2 < 0) return ConferenciaDigitos::Incompleto;
  const std::string dv = DoisDigitosModulo11(base, regra.pesoMaior);
  return dv[0] - '0' == lido1 && dv[1] - '0' == lido2 ? ConferenciaDigitos::Confere
                                                      : ConferenciaDigitos::NaoConfere;
}

}  // namespace

ConferenciaDigitos ConferirCNPJMascarado(std::string_view texto) { return Conferir(texto, kCNPJ); }
ConferenciaDigitos ConferirCPFMascarado(std::string_view texto) { return Conferir(texto, kCPF); }

}  // namespace jox
