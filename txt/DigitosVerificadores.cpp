#include "txt/DigitosVerificadores.h"

#include <array>

namespace jox {

namespace {

int Digito(std::string_view t, std::size_t i) {
  if (i >= t.size() || t[i] < '0' || t[i] > '9') return 0;
  return t[i] - '0';
}

// 0 for a remainder of 0 or 1, else 11 less the remainder.
int Modulo11(int soma) {
  const int r = soma % 11;
  return r <= 1 ? 0 : 11 - r;
}

template <std::size_t N>
std::string DoisDigitos(std::string_view t, const std::array<int, N>& pesos1,
                        const std::array<int, N>& pesos2) {
  int soma1 = 0, soma2 = 0;
  for (std::size_t i = 0; i < N; ++i) {
    soma1 += Digito(t, i) * pesos1[i];
    soma2 += Digito(t, i) * pesos2[i];
  }
  const int d1 = Modulo11(soma1);
  const int d2 = Modulo11(soma2 + 2 * d1);
  return {static_cast<char>('0' + d1), static_cast<char>('0' + d2)};
}

std::string Moldar(std::string_view digitos, std::initializer_list<std::pair<std::size_t, char>> cortes) {
  std::string texto;
  std::size_t i = 0;
  for (const auto& [ate, separador] : cortes) {
    if (i >= digitos.size()) break;
    texto += digitos.substr(i, ate - i);
    i = ate;
    if (i < digitos.size() && separador) texto += separador;
  }
  return texto;
}

}  // namespace

bool GtinDigitoValido(std::string_view codigo) {
  if (codigo.empty() || codigo.size() > 14) return false;
  const std::string t = std::string(14 - codigo.size(), '0') + std::string(codigo);
  int soma = 0;
  for (std::size_t i = 0; i < 14; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    if (i < 13) soma += (t[i] - '0') * (i % 2 == 0 ? 3 : 1);
  }
  const int digito = (10 - soma % 10) % 10;
  return t[13] - '0' == digito;
}

std::string DigitosCnpj(std::string_view t) {
  return DoisDigitos<12>(t, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3});
}

std::string DigitosCpf(std::string_view t) {
  return DoisDigitos<9>(t, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3});
}

bool CnpjValido(std::string_view t) { return t.size() >= 14 && t.substr(12, 2) == DigitosCnpj(t); }
bool CpfValido(std::string_view t) { return t.size() >= 11 && t.substr(9, 2) == DigitosCpf(t); }

std::string FormatarCnpj(std::string_view d) {
  return Moldar(d, {{2, '.'}, {5, '.'}, {8, '/'}, {12, '-'}, {14, 0}});
}

std::string FormatarCpf(std::string_view d) { return Moldar(d, {{3, '.'}, {6, '.'}, {9, '-'}, {11, 0}}); }

}  // namespace jox
