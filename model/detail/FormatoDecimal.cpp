/*
 * Writes numbers with a fixed count of decimals, rounding half away from zero on decimal digits
 * rather than on binary fractions. A double is first turned into its shortest text and then
 * handled as text; a scaled integer gives its digits directly, except when more than 18 decimals
 * are asked for. Both routes must round, drop decimals and treat signs alike, so a change to one
 * needs the same change in the other. Results are appended to out, and zero tells whether the
 * input, before rounding, was exactly 0.
 */
#include "model/detail/FormatoDecimal.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

#include "model/TextUtils.h"

namespace jox::detail {
namespace {

// True for an empty text, so a missing fraction counts as zeros.
bool allZeros(std::string_view s) {
  return s.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

// Fixed notation keeps exponents out, which AppendDecimalTexto could not parse. The text gets no
// terminating null; only the returned length marks its end.
std::size_t TextoCurtoDouble(double v, char* buf) {
  assert(std::isfinite(v));
  auto [end, ec] = std::to_chars(buf, buf + kTextoDoubleMax, v, std::chars_format::fixed);
  assert(ec == std::errc());
  return static_cast<std::size_t>(end - buf);
}

// Parses completely before writing, so a false return leaves out and zero untouched. Blanks are
// not skipped; callers trim.
bool AppendDecimalTexto(std::string& out, std::string_view texto, int casas, char separador,
                        bool suprimirInteiro, bool& zero) {
  assert(casas >= 0);
  std::size_t i = 0;
  bool negativo = false;
  if (i < texto.size() && (texto[i] == '-' || texto[i] == '+')) negativo = texto[i++] == '-';
  const std::size_t inicioInteiro = i;
  while (i < texto.size() && IsDigitChar(texto[i])) ++i;
  std::string_view inteiro = texto.substr(inicioInteiro, i - inicioInteiro);
  std::string_view fracao;
  if (i < texto.size() && (texto[i] == '.' || texto[i] == ',')) {
    const std::size_t inicioFracao = ++i;
    while (i < texto.size() && IsDigitChar(texto[i])) ++i;
    fracao = texto.substr(inicioFracao, i - inicioFracao);
  }
  // ".5" and "5." pass, but a lone sign or separator does not, nor does "1.234,56", whose second
  // separator stops the scan early.
  if (i != texto.size() || (inteiro.empty() && fracao.empty())) return false;

  // For an empty or all-zero whole part the search gives npos; min turns that into the full
  // length, leaving it empty.
  inteiro.remove_prefix(std::min(inteiro.find_first_not_of('0'), inteiro.size()));
  const std::size_t n = static_cast<std::size_t>(casas);
  const bool semDecimais = allZeros(fracao);
  zero = inteiro.empty() && semDecimais;
  // The first dropped digit decides alone: with two decimals 1.2349 drops "49" and stays 1.23,
  // while 2.345 becomes 2.35.
  const bool arredondaParaCima = fracao.size() > n && fracao[n] >= '5';
  const std::string_view fracaoMantida = fracao.substr(0, std::min(n, fracao.size()));
  // Keeps a minus off a zero result: with two decimals -0.004 gives "0.00", but -0.005 gives
  // "-0.01".
  const bool resultadoZero = inteiro.empty() && allZeros(fracaoMantida) && !arredondaParaCima;
  // Goes by the input's decimals, not the rounded ones: with suprimirInteiro and two decimals,
  // "5.00" gives "5" but "5.001" gives "5.00".
  const bool comDecimais = n > 0 && !(suprimirInteiro && semDecimais);

  if (negativo && !resultadoZero) out.push_back('-');
  // A guard digit takes the carry of a round-up such as 9.995 -> 10.00.
  const std::size_t guarda = out.size();
  out.push_back('0');
  out.append(inteiro);
  if (comDecimais) {
    out.push_back(separador);
    out.append(fracaoMantida);
    out.append(n - fracaoMantida.size(), '0');
  }
  if (arredondaParaCima) {
    // Traced for 9.995 with two decimals: "09.99" turns its nines to zeros from the right, skips
    // the separator, and the guard becomes 1, giving "10.00".
    for (std::size_t k = out.size(); k-- > guarda;) {
      if (comDecimais && k == guarda + 1 + inteiro.size()) continue;  // the separator
      if (out[k] == '9') {
        out[k] = '0';
      } else {
        ++out[k];
        break;
      }
    }
  }
  // An unused guard goes away, unless the whole part is empty: then it is the only digit before
  // the separator, as in "0.5".
  if (out[guarda] == '0' && !inteiro.empty()) out.erase(guarda, 1);
  return true;
}

void AppendDecimalDouble(std::string& out, double valor, int casas, char separador,
                         bool suprimirInteiro, bool& zero) {
  // NaN and infinities are written as 0 and set zero to true.
  if (!std::isfinite(valor)) valor = 0;
  char buf[kTextoDoubleMax];
  const std::size_t len = TextoCurtoDouble(valor, buf);
  [[maybe_unused]] const bool ok =
      AppendDecimalTexto(out, std::string_view(buf, len), casas, separador, suprimirInteiro, zero);
  assert(ok);
}

// The value is raw / 10^escala; escala also indexes kPotencia, hence its limit of 18.
void AppendDecimalEscalado(std::string& out, std::int64_t raw, int escala, int casas,
                           char separador, bool suprimirInteiro, bool& zero) {
  assert(escala >= 0 && escala <= 18);
  assert(casas >= 0);
  // Negating in unsigned arithmetic also covers the lowest 64-bit value, whose magnitude has no
  // signed form.
  const std::uint64_t magnitude =
      raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  if (casas > 18) {
    // More decimals than a 64-bit power of ten holds: through the text, digit by digit.
    char digitos[24];
    const std::size_t nd = static_cast<std::size_t>(
        std::to_chars(digitos, digitos + sizeof digitos, magnitude).ptr - digitos);
    const std::size_t e = static_cast<std::size_t>(escala);
    // Pads so that one digit stands before the point: raw 5 with escala 3 gets three zeros and
    // becomes "0.005".
    const std::size_t zeros = nd < e + 1 ? e + 1 - nd : 0;
    const std::size_t total = zeros + nd;
    char buf[48];
    char* p = buf;
    if (raw < 0) *p++ = '-';
    for (std::size_t k = 0; k < total; ++k) {
      if (e > 0 && k == total - e) *p++ = '.';
      *p++ = k < zeros ? '0' : digitos[k - zeros];
    }
    [[maybe_unused]] const bool ok =
        AppendDecimalTexto(out, std::string_view(buf, static_cast<std::size_t>(p - buf)), casas,
                           separador, suprimirInteiro, zero);
    assert(ok);
    return;
  }
  // Every field of every document passes here: the digits come from the integer itself, with
  // the rounding AppendDecimalTexto makes on the same digits (half away from zero).
  static constexpr std::uint64_t kPotencia[] = {1ULL,
                                                10ULL,
                                                100ULL,
                                                1000ULL,
                                                10000ULL,
                                                100000ULL,
                                                1000000ULL,
                                                10000000ULL,
                                                100000000ULL,
                                                1000000000ULL,
                                                10000000000ULL,
                                                100000000000ULL,
                                                1000000000000ULL,
                                                10000000000000ULL,
                                                100000000000000ULL,
                                                1000000000000000ULL,
                                                10000000000000000ULL,
                                                100000000000000000ULL,
                                                1000000000000000000ULL};
  zero = magnitude == 0;
  // Only a value asked to drop whole decimals asks whether it has any.
  const bool comDecimais = casas > 0 && !(suprimirInteiro && magnitude % kPotencia[escala] == 0);
  // The value in units of the last decimal written, rounded, and the zeros written after it.
  // Digits come off by constant tens alone: a division by a power of ten picked at run time
  // costs tens of cycles, a few of them a field.
  std::uint64_t unidades = magnitude;
  int zerosAFrente = 0;
  if (casas >= escala) {
    zerosAFrente = casas - escala;
  } else {
    // Half away from zero: the first digit dropped decides.
    unsigned digito = 0;
    // The last digit taken off is the first one after the kept decimals: 12345 with escala 4 and
    // casas 2 drops 5, then 4, and stays 123.
    for (int k = casas; k < escala; ++k) {
      digito = static_cast<unsigned>(unidades % 10);
      unidades /= 10;
    }
    // The carry needs no guard digit here: 9995 with escala 3 and casas 2 goes from 999 to 1000,
    // written "10.00".
    if (digito >= 5) ++unidades;
  }
  const int casasDasUnidades = casas >= escala ? escala : casas;

  // Filled from the end, as digits come lowest first. The longest result, 18 decimals, separator,
  // 19 digits and sign, fits.
  char buf[64];
  char* fim = buf + sizeof buf;
  char* p = fim;
  std::uint64_t i = unidades;
  if (comDecimais) {
    for (int k = 0; k < zerosAFrente; ++k) *--p = '0';
    for (int k = 0; k < casasDasUnidades; ++k) {
      *--p = static_cast<char>('0' + i % 10);
      i /= 10;
    }
    *--p = separador;
  } else {
    // Takes off the decimals of a whole value, all zeros; with casas 0 there are none to take.
    for (int k = 0; k < casasDasUnidades; ++k) i /= 10;
  }
  // Runs at least once, so 0.05 gets its "0" before the separator.
  do {
    *--p = static_cast<char>('0' + i % 10);
    i /= 10;
  } while (i != 0);
  // Tests the rounded value, so -0.004 with two decimals gets no sign.
  if (raw < 0 && unidades != 0) *--p = '-';
  out.append(p, static_cast<std::size_t>(fim - p));
}

}  // namespace jox::detail
