#include "model/NumeroBR.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace jox {

namespace {

struct Mascara {
  std::string_view prefix;
  std::string_view suffix;
  int minInteiros = 0;
  int minDecimais = 0;
  int maxDecimais = 0;
  bool milhares = false;
  bool ponto = false;
};

// Its texts are views of the mask.
Mascara LerMascara(std::string_view mask) {
  if (mask.empty()) mask = ",0.00";
  Mascara m;
  const auto deMascara = [](char c) { return c == '0' || c == '#' || c == '.' || c == ','; };
  std::size_t first = 0;
  while (first < mask.size() && !deMascara(mask[first])) ++first;
  if (first == mask.size()) {
    m.prefix = mask;
    return m;
  }
  std::size_t last = mask.size() - 1;
  while (!deMascara(mask[last])) --last;
  m.prefix = mask.substr(0, first);
  m.suffix = mask.substr(last + 1);
  for (std::size_t i = first; i <= last; ++i) {
    char c = mask[i];
    if (c == '.') {
      if (m.ponto) continue;
      m.ponto = true;
    } else if (c == ',') {
      if (!m.ponto) m.milhares = true;
    } else if (c == '0') {
      if (m.ponto) {
        m.minDecimais = ++m.maxDecimais;
      } else {
        ++m.minInteiros;
      }
    } else if (c == '#') {
      if (m.ponto) ++m.maxDecimais;
    }
  }
  return m;
}

// digits: the magnitude as "integer.fraction" with a point (or without one). The forms format
// thousands of values a document: the digits are worked on in place, in one buffer.
std::string Formatar(bool negativo, std::string_view digits, std::string_view mask) {
  const Mascara m = LerMascara(mask);
  const std::size_t point = digits.find('.');
  const std::string_view inteiro = digits.substr(0, point);
  const std::string_view fracao =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  const auto casas = static_cast<std::size_t>(m.maxDecimais);
  // Both parts in a row, with a place in front for a carry.
  const std::size_t tamanho = inteiro.size() + std::max(fracao.size(), casas) + 1;
  char local[96];
  std::string grande;
  char* const buffer = tamanho <= sizeof local ? local : (grande.resize(tamanho), grande.data());
  char* ip = buffer + 1;
  std::size_t il = inteiro.size();
  inteiro.copy(ip, il);
  char* const fp = ip + il;
  std::size_t fl = std::min(fracao.size(), casas);
  fracao.copy(fp, fl);
  // Rounding of the decimal digits, halves away from zero.
  if (fracao.size() > casas && fracao[casas] >= '5') {
    std::size_t i = il + fl;
    while (i > 0 && ip[i - 1] == '9') ip[--i] = '0';
    if (i == 0) {
      *--ip = '1';
      ++il;
    } else {
      ++ip[i - 1];
    }
  }
  while (fl < casas) fp[fl++] = '0';
  while (fl > static_cast<std::size_t>(m.minDecimais) && fp[fl - 1] == '0') --fl;
  while (il > 0 && *ip == '0') {
    ++ip;
    --il;
  }
  const std::size_t zeros = static_cast<std::size_t>(m.minInteiros) > il ? m.minInteiros - il : 0;
  bool zero = il == 0;
  for (std::size_t i = 0; zero && i < fl; ++i) zero = fp[i] == '0';
  const bool sinal = negativo && !zero;
  const std::size_t total = zeros + il;
  const std::size_t pontos = m.milhares && total > 0 ? (total - 1) / 3 : 0;
  // Written once, at its exact size.
  std::string out(
      sinal + m.prefix.size() + total + pontos + (fl > 0 ? 1 + fl : 0) + m.suffix.size(), '\0');
  char* q = out.data();
  if (sinal) *q++ = '-';
  q = std::copy(m.prefix.begin(), m.prefix.end(), q);
  // The thousands point goes before the digit of this place, then every three.
  std::size_t ponto = total % 3 == 0 ? 3 : total % 3;
  for (std::size_t k = 0; k < total; ++k) {
    if (pontos > 0 && k == ponto) {
      *q++ = '.';
      ponto += 3;
    }
    *q++ = k < zeros ? '0' : ip[k - zeros];
  }
  if (fl > 0) {
    *q++ = ',';
    q = std::copy(fp, fp + fl, q);
  }
  std::copy(m.suffix.begin(), m.suffix.end(), q);
  return out;
}

}  // namespace

std::string FormatarNumeroBR(double value, std::string_view mask) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  return Formatar(value < 0, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), mask);
}

std::string FormatarNumeroBR(const Decimal4& value, std::string_view mask) {
  // The magnitude as ToString writes it, with its four decimals, without a string of its own.
  const std::int64_t raw = value.Raw();
  const std::uint64_t magnitude =
      raw < 0 ? static_cast<std::uint64_t>(-raw) : static_cast<std::uint64_t>(raw);
  char digits[32];
  char* q = std::to_chars(digits, digits + 24, magnitude / 10000).ptr;
  *q++ = '.';
  auto fraction = static_cast<unsigned>(magnitude % 10000);
  for (int i = 3; i >= 0; --i, fraction /= 10) q[i] = static_cast<char>('0' + fraction % 10);
  q += 4;
  return Formatar(raw < 0, std::string_view(digits, static_cast<std::size_t>(q - digits)), mask);
}

std::string FloatToStrBR(double value) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  // Exponents appear only beyond 15 digits; the forms never print such quantities.
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string MascaraDecimais(int n) {
  if (n <= 0) return "0";
  return ",0." + std::string(static_cast<std::size_t>(n), '0');
}

}  // namespace jox
