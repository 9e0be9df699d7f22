/*
 * Computes and compares check digits and punctuates CNPJ and CPF numbers. Each validator
 * recomputes the digits from the leading part of the text and compares them with the ones it
 * carries.
 */
#include "txt/DigitosVerificadores.h"

#include "model/Modulo11.h"

namespace jox {

namespace {

// The first n characters, filled with "0" to n: a place the text does not reach adds nothing.
std::string Primeiros(std::string_view t, std::size_t n) {
  std::string base(t.substr(0, n));
  base.resize(n, '0');
  return base;
}

std::string Moldar(std::string_view digitos, std::initializer_list<std::pair<std::size_t, char>> cortes) {
  std::string texto;
  std::size_t i = 0;
  for (const auto& [ate, separador] : cortes) {
    if (i >= digitos.size()) break;
    texto += digitos.substr(i, ate - i);
    i = ate;
    // The separator waits for a digit to follow it, so "12345" shaped as a CNPJ gives "12.345"
    // with no trailing mark; digits past the last cut are dropped.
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
  // For "17" the padded sum is 1 x 3 = 3 and the digit 7, so it passes. The outer % 10 turns 10
  // into 0 when the sum is already a multiple of 10.
  const int digito = (10 - soma % 10) % 10;
  return t[13] - '0' == digito;
}

std::string DigitosCnpj(std::string_view t) {
  return DoisDigitosModulo11(Primeiros(t, 12), kPesoMaiorCnpj);
}

std::string DigitosCpf(std::string_view t) {
  return DoisDigitosModulo11(Primeiros(t, 9), kPesoMaiorCpf);
}

// The length is tested first because substr throws when it starts past the end.
bool CnpjValido(std::string_view t) { return t.size() >= 14 && t.substr(12, 2) == DigitosCnpj(t); }
bool CpfValido(std::string_view t) { return t.size() >= 11 && t.substr(9, 2) == DigitosCpf(t); }

std::string FormatarCnpj(std::string_view d) {
  return Moldar(d, {{2, '.'}, {5, '.'}, {8, '/'}, {12, '-'}, {14, 0}});
}

std::string FormatarCpf(std::string_view d) { return Moldar(d, {{3, '.'}, {6, '.'}, {9, '-'}, {11, 0}}); }

}  // namespace jox
