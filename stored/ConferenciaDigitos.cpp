#include "stored/ConferenciaDigitos.h"

#include <array>
#include <cstddef>

namespace jox {

namespace {

// Positions counted from 1, as the mask lays the digits out.
template <std::size_t N>
struct Regra {
  std::array<int, N> base;
  std::array<int, N> pesos1;
  std::array<int, N> pesos2;
  int posDigito1;
  int posDigito2;
};

constexpr Regra<12> kCNPJ{{1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15},
                          {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                          {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3},
                          17,
                          18};
constexpr Regra<9> kCPF{{1, 2, 3, 5, 6, 7, 9, 10, 11},
                        {10, 9, 8, 7, 6, 5, 4, 3, 2},
                        {11, 10, 9, 8, 7, 6, 5, 4, 3},
                        13,
                        14};

// The digit at the position, or -1 when the position holds anything else or lies past the text.
int Digito(std::string_view texto, int posicao) {
  const auto i = static_cast<std::size_t>(posicao - 1);
  if (i >= texto.size() || texto[i] < '0' || texto[i] > '9') return -1;
  return texto[i] - '0';
}

int DigitoVerificador(int soma) {
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

template <std::size_t N>
ConferenciaDigitos Conferir(std::string_view texto, const Regra<N>& regra) {
  std::array<int, N> d{};
  for (std::size_t k = 0; k < N; ++k) {
    d[k] = Digito(texto, regra.base[k]);
    if (d[k] < 0) return ConferenciaDigitos::Incompleto;
  }
  const int lido1 = Digito(texto, regra.posDigito1);
  const int lido2 = Digito(texto, regra.posDigito2);
  if (lido1 < 0 || lido2 < 0) return ConferenciaDigitos::Incompleto;
  int soma1 = 0, soma2 = 0;
  for (std::size_t k = 0; k < N; ++k) {
    soma1 += d[k] * regra.pesos1[k];
    soma2 += d[k] * regra.pesos2[k];
  }
  const int dv1 = DigitoVerificador(soma1);
  if (dv1 != lido1) return ConferenciaDigitos::NaoConfere;
  return DigitoVerificador(soma2 + 2 * dv1) == lido2 ? ConferenciaDigitos::Confere
                                                     : ConferenciaDigitos::NaoConfere;
}

}  // namespace

ConferenciaDigitos ConferirCNPJMascarado(std::string_view texto) { return Conferir(texto, kCNPJ); }
ConferenciaDigitos ConferirCPFMascarado(std::string_view texto) { return Conferir(texto, kCPF); }

}  // namespace jox
