/*
 * Converts one field value to text, number, date-time or truth value by switching on tipo_,
 * without changing the value itself. A decimal has two forms, a scaled integer in inteiro_ when
 * escala_ is 0 or more and its own text when escala_ is -1, so code that reads a decimal must tell
 * them apart first. The writer's side takes its decimal digits from the functions in detail and
 * depends on their rounding. The reader's side goes through RealLido or tentarLerInteiro and
 * throws on failure. The parsing helpers at the top throw nothing themselves and report failure by
 * returning false.
 */
#include "model/ValorCampo.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "model/TextUtils.h"
#include "model/detail/FormatoDecimal.h"

namespace jox {
namespace {

// Day numbers of a TDateTime. The upper bound is excluded, so the last second of 9999-12-31 still
// passes.
constexpr double kPrimeiraData = -693593;    // 0001-01-01
constexpr double kAposUltimaData = 2958466;  // 10000-01-01

// from_chars accepts no "+", so one is dropped first. The whole text must be used up and fit 64
// bits. "12a" fails but leaves 12 in valor, so callers must look at the result before the value.
bool tentarLerInteiro(std::string_view s, std::int64_t& valor) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [fim, ec] = std::from_chars(s.data(), s.data() + s.size(), valor);
  return ec == std::errc() && fim == s.data() + s.size();
}

// Infinities and NaN count as failure, and valor changes only on success.
bool lerReal(std::string_view s, double& valor) {
  double v = 0;
  if (!TryStrToFloat(s, v) || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

// Reads exactly n digits at s[pos].
bool digitos(std::string_view s, std::size_t pos, std::size_t n, int& valor) {
  if (pos + n > s.size()) return false;
  valor = 0;
  for (std::size_t k = pos; k < pos + n; ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    valor = valor * 10 + (s[k] - '0');
  }
  return true;
}

// hh:nn or hh:nn:ss, the whole of s.
bool lerHora(std::string_view s, int& h, int& n, int& seg) {
  // Only the shape is checked here: "25:99" passes, and tentarLerDataHora tests the ranges.
  seg = 0;
  if (s.size() != 5 && s.size() != 8) return false;
  if (!digitos(s, 0, 2, h) || s[2] != ':' || !digitos(s, 3, 2, n)) return false;
  return s.size() == 5 || (s[5] == ':' && digitos(s, 6, 2, seg));
}

// Tells the layouts apart by where the separators stand: "-" at 4 and 7, "/" at 2 and 5, otherwise
// a time alone. dt is set only on success, so ComoDataHora can go on to try the text as a number.
// A zone suffix, as in "2024-01-31T10:20:30-03:00", makes the text fail.
bool tentarLerDataHora(std::string_view s, TDateTime& dt) {
  int a = 0, m = 0, d = 0, h = 0, n = 0, seg = 0;
  std::string_view resto;
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
    if (!digitos(s, 0, 4, a) || !digitos(s, 5, 2, m) || !digitos(s, 8, 2, d)) return false;
    resto = s.substr(10);
    if (!resto.empty() && resto.front() != 'T') return false;
  } else if (s.size() >= 10 && s[2] == '/' && s[5] == '/') {
    if (!digitos(s, 0, 2, d) || !digitos(s, 3, 2, m) || !digitos(s, 6, 4, a)) return false;
    resto = s.substr(10);
    if (!resto.empty() && resto.front() != ' ') return false;
  } else {
    if (!lerHora(s, h, n, seg) || h > 23 || n > 59 || seg > 59) return false;
    dt = EncodeTime(h, n, seg);
    return true;
  }
  // substr(1) drops the "T" or the blank. A lone "T" leaves an empty text, which lerHora refuses.
  if (!resto.empty() && !lerHora(resto.substr(1), h, n, seg)) return false;
  if (!IsValidDate(a, m, d) || h > 23 || n > 59 || seg > 59) return false;
  dt = EncodeDateTime(a, m, d, h, n, seg);
  return true;
}

// Rounds raw / 10^escala half away from zero. Division truncates and the remainder keeps the sign
// of raw, so each sign has its own test: raw -250 with escala 2 gives q = -2 and r = -50, and 50
// >= 100 - 50 moves the result to -3.
std::int64_t arredondarEscalado(std::int64_t raw, int escala) {
  const std::int64_t unidade = decimal_detail::Pow10(escala);
  const std::int64_t q = raw / unidade;
  const std::int64_t r = raw % unidade;
  if (r >= 0 ? r >= unidade - r : -r >= unidade + r) return r >= 0 ? q + 1 : q - 1;
  return q;
}

}  // namespace

// The view is taken anew on each call, so it points into this object's own string even after a
// copy or move. A value of a kind that holds no text gives the empty view.
std::string_view ValorCampo::texto() const {
  if (const auto* proprio = std::get_if<std::string>(&texto_)) return *proprio;
  return std::get<std::string_view>(texto_);
}

bool ValorCampo::operator==(const ValorCampo& outro) const {
  if (tipo_ != outro.tipo_ || escala_ != outro.escala_) return false;
  switch (tipo_) {
    case Tipo::Texto:
      return texto() == outro.texto();
    case Tipo::Real:
      return real_ == outro.real_;
    case Tipo::Decimal:
      // Decimals held as text compare by spelling, so "1.0" and "1.00" differ.
      return escala_ < 0 ? texto() == outro.texto() : inteiro_ == outro.inteiro_;
    case Tipo::Inteiro:
    case Tipo::Logico:
      return inteiro_ == outro.inteiro_;
  }
  return false;
}

void ValorCampo::AppendTexto(std::string& out) const {
  switch (tipo_) {
    case Tipo::Texto:
      out.append(texto());
      return;
    case Tipo::Logico:
      out.append(inteiro_ != 0 ? "true" : "false");
      return;
    case Tipo::Inteiro: {
      char buf[24];
      out.append(buf, std::to_chars(buf, buf + sizeof buf, inteiro_).ptr);
      return;
    }
    case Tipo::Real: {
      // TextoCurtoDouble asserts a finite value, so these are spelled here, the way XML Schema
      // spells them.
      if (!std::isfinite(real_)) {
        out.append(std::isnan(real_) ? "NaN" : real_ < 0 ? "-INF" : "INF");
        return;
      }
      char buf[detail::kTextoDoubleMax];
      out.append(buf, detail::TextoCurtoDouble(real_, buf));
      return;
    }
    case Tipo::Decimal: {
      if (escala_ < 0) {
        out.append(texto());
        return;
      }
      bool zero;
      const std::size_t inicio = out.size();
      detail::AppendDecimalEscalado(out, inteiro_, escala_, escala_, '.', false, zero);
      // Without this test a decimal of scale 0 would lose zeros of its whole part, 100 becoming
      // "1". With decimals the separator stops the loop: "10.00" becomes "10." and then "10".
      if (escala_ > 0) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
      }
      if (out.size() == inicio) out.push_back('0');
      return;
    }
  }
}

std::string ValorCampo::Texto() const {
  std::string s;
  AppendTexto(s);
  return s;
}

std::string_view ValorCampo::ComoTexto(std::string& armazem) const {
  if (tipo_ == Tipo::Texto) return texto();
  armazem.clear();
  AppendTexto(armazem);
  return armazem;
}

std::int64_t ValorCampo::ComoInteiro() const {
  switch (tipo_) {
    case Tipo::Inteiro:
    case Tipo::Logico:
      return inteiro_;
    case Tipo::Real:
      // Beyond ±2^63 (and NaN) the value does not convert.
      return std::isfinite(real_) && std::fabs(real_) < 9.2e18 ? std::llround(real_) : 0;
    case Tipo::Decimal: {
      if (escala_ >= 0) return arredondarEscalado(inteiro_, escala_);
      std::string inteiro;
      bool zero;
      // Rounds on the digits themselves, so "2.5" gives "3". A result too long for 64 bits then
      // fails in tentarLerInteiro and counts as 0.
      if (!detail::AppendDecimalTexto(inteiro, TrimView(texto()), 0, '.', false, zero)) return 0;
      std::int64_t v = 0;
      return tentarLerInteiro(inteiro, v) ? v : 0;
    }
    case Tipo::Texto: {
      std::int64_t v = 0;
      return tentarLerInteiro(TrimView(texto()), v) ? v : 0;
    }
  }
  return 0;
}

// The returned flag speaks of the value before rounding: 0.004 with two decimals appends "0.00"
// but returns false.
bool ValorCampo::AppendDecimal(std::string& out, int casas, char separador,
                               bool suprimirInteiro) const {
  bool zero = true;
  switch (tipo_) {
    case Tipo::Real:
      detail::AppendDecimalDouble(out, real_, casas, separador, suprimirInteiro, zero);
      return zero;
    case Tipo::Inteiro:
    case Tipo::Logico:
      detail::AppendDecimalEscalado(out, inteiro_, 0, casas, separador, suprimirInteiro, zero);
      return zero;
    case Tipo::Decimal:
      if (escala_ >= 0) {
        detail::AppendDecimalEscalado(out, inteiro_, escala_, casas, separador, suprimirInteiro,
                                      zero);
        return zero;
      }
      [[fallthrough]];
    case Tipo::Texto: {
      const std::string_view t = TrimView(texto());
      // On failure nothing has been appended and zero is unchanged, so the double below can start
      // over on the same out.
      if (detail::AppendDecimalTexto(out, t, casas, separador, suprimirInteiro, zero)) return zero;
      // Other spellings of a number, such as "1e3", go through a double.
      double real = 0;
      if (!lerReal(t, real)) real = 0;
      detail::AppendDecimalDouble(out, real, casas, separador, suprimirInteiro, zero);
      return zero;
    }
  }
  return zero;
}

TDateTime ValorCampo::ComoDataHora() const {
  double dt = 0;
  switch (tipo_) {
    case Tipo::Real:
      dt = real_;
      break;
    case Tipo::Inteiro:
      dt = static_cast<double>(inteiro_);
      break;
    case Tipo::Decimal:
    case Tipo::Texto: {
      // Empty and unused for a decimal with a scale, which is divided out instead.
      const std::string_view t = TrimView(texto());
      if (tipo_ == Tipo::Decimal && escala_ >= 0)
        dt = static_cast<double>(inteiro_) / static_cast<double>(decimal_detail::Pow10(escala_));
      else if (!tentarLerDataHora(t, dt) && !lerReal(t, dt))
        throw std::invalid_argument("Valor \"" + std::string(t) + "\" não é uma data/hora válida");
      break;
    }
    case Tipo::Logico:
      throw std::invalid_argument("Valor lógico não é uma data/hora válida");
  }
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(dt >= kPrimeiraData && dt < kAposUltimaData))
    throw std::invalid_argument("Valor \"" + Texto() + "\" não é uma data/hora válida");
  return dt;
}

bool ValorCampo::ComoLogico() const {
  switch (tipo_) {
    case Tipo::Inteiro:
    case Tipo::Logico:
      return inteiro_ != 0;
    case Tipo::Real:
      return real_ != 0;
    case Tipo::Decimal:
    case Tipo::Texto: {
      if (tipo_ == Tipo::Decimal && escala_ >= 0) return inteiro_ != 0;
      const std::string_view t = TrimView(texto());
      if (SameText(t, "true")) return true;
      std::string descarte;
      bool zero = true;
      // Only the zero flag matters; the digits are thrown away. It looks at the unrounded value,
      // so "0.4" is true although it rounds to "0".
      return detail::AppendDecimalTexto(descarte, t, 0, '.', false, zero) && !zero;
    }
  }
  return false;
}

std::int64_t ValorCampo::InteiroLido() const {
  switch (tipo_) {
    case Tipo::Inteiro:
    case Tipo::Logico:
      return inteiro_;
    case Tipo::Real:
    case Tipo::Decimal: {
      // A decimal held as text leaves the switch and is read as an integer text below, without
      // rounding.
      if (tipo_ == Tipo::Decimal && escala_ < 0) break;
      // The rounding mode is the default one, to nearest with ties to even.
      const double arredondado = std::nearbyint(RealLido());
      if (!(std::fabs(arredondado) < 9.2e18))
        throw std::invalid_argument("'" + TextoLido() + "' não é um valor inteiro válido");
      return static_cast<std::int64_t>(arredondado);
    }
    case Tipo::Texto:
      break;
  }
  // tentarLerInteiro takes one "+" and would then read "+-1" as -1.
  std::int64_t v = 0;
  // Trimmed for parsing only; the message quotes the text as it was given.
  const std::string_view t = TrimView(texto());
  if (t.starts_with("+-") || !tentarLerInteiro(t, v))
    throw std::invalid_argument("'" + std::string(texto()) + "' não é um valor inteiro válido");
  return v;
}

double ValorCampo::RealLido() const {
  switch (tipo_) {
    case Tipo::Real:
      return real_;
    case Tipo::Inteiro:
    case Tipo::Logico:
      return static_cast<double>(inteiro_);
    case Tipo::Decimal:
      // The division goes through doubles, so a raw value beyond 2^53 may lose its last digits.
      if (escala_ >= 0)
        return static_cast<double>(inteiro_) / static_cast<double>(decimal_detail::Pow10(escala_));
      break;
    case Tipo::Texto:
      break;
  }
  double v = 0;
  if (!TryStrToFloat(TrimView(texto()), v))
    throw std::invalid_argument("'" + std::string(texto()) +
                                "' não é um valor de ponto flutuante válido");
  return v;
}

std::string ValorCampo::TextoLido() const {
  if (tipo_ != Tipo::Real) return Texto();
  char buf[64];
  // Without a format argument to_chars picks the shorter form, and it spells non-finite values
  // "inf" and "nan", unlike AppendTexto.
  auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, real_);
  return std::string(buf, ec == std::errc() ? fim : buf);
}

}  // namespace jox
