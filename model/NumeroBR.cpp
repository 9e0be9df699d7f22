#include "model/NumeroBR.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace jox {

namespace {

struct Mascara {
  std::string prefix;
  std::string suffix;
  int minInteiros = 0;
  int minDecimais = 0;
  int maxDecimais = 0;
  bool milhares = false;
  bool ponto = false;
};

Mascara LerMascara(std::string_view mask) {
  if (mask.empty()) mask = ",0.00";
  Mascara m;
  std::size_t first = mask.find_first_of("0#.,");
  std::size_t last = mask.find_last_of("0#.,");
  if (first == std::string_view::npos) {
    m.prefix = std::string(mask);
    return m;
  }
  m.prefix = std::string(mask.substr(0, first));
  m.suffix = std::string(mask.substr(last + 1));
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

// digits: the magnitude as "integer.fraction" with a point (or without one).
std::string Formatar(bool negativo, const std::string& digits, std::string_view mask) {
  Mascara m = LerMascara(mask);
  std::size_t point = digits.find('.');
  std::string inteiro = digits.substr(0, point);
  std::string fracao = point == std::string::npos ? "" : digits.substr(point + 1);
  // Rounding of the decimal digits, halves away from zero.
  const auto casas = static_cast<std::size_t>(m.maxDecimais);
  if (fracao.size() > casas) {
    bool sobe = fracao[casas] >= '5';
    fracao.resize(casas);
    if (sobe) {
      std::string todos = inteiro + fracao;
      int i = static_cast<int>(todos.size()) - 1;
      while (i >= 0 && todos[static_cast<std::size_t>(i)] == '9') todos[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) todos.insert(todos.begin(), '1');
      else ++todos[static_cast<std::size_t>(i)];
      inteiro = todos.substr(0, todos.size() - casas);
      fracao = todos.substr(todos.size() - casas);
    }
  }
  while (fracao.size() < casas) fracao.push_back('0');
  while (fracao.size() > static_cast<std::size_t>(m.minDecimais) && fracao.back() == '0') fracao.pop_back();
  std::size_t nz = inteiro.find_first_not_of('0');
  inteiro = nz == std::string::npos ? "" : inteiro.substr(nz);
  while (inteiro.size() < static_cast<std::size_t>(m.minInteiros)) inteiro.insert(inteiro.begin(), '0');
  bool zero = inteiro.find_first_not_of('0') == std::string::npos &&
              fracao.find_first_not_of('0') == std::string::npos;
  if (m.milhares)
    for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3)
      inteiro.insert(static_cast<std::size_t>(i), 1, '.');
  std::string out;
  if (negativo && !zero) out = "-";
  out += m.prefix + inteiro;
  if (!fracao.empty()) out += "," + fracao;
  return out + m.suffix;
}

}  // namespace

std::string FormatarNumeroBR(double value, std::string_view mask) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  return Formatar(value < 0, std::string(buf, r.ptr), mask);
}

std::string FormatarNumeroBR(const Decimal4& value, std::string_view mask) {
  std::string digits = value.ToString(4, '.');
  bool negativo = !digits.empty() && digits[0] == '-';
  if (negativo) digits.erase(0, 1);
  return Formatar(negativo, digits, mask);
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
