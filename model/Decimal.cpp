/*
 * Parses, formats and does checked arithmetic on decimals stored as scaled 64-bit integers. Text
 * is read into an unsigned magnitude and a separate sign, which makes rounding symmetric around
 * zero; formatting works the same way in reverse. ParseScaled and TryParseScaled share one parser
 * and differ only in how they report failure. The arithmetic functions pass their result through
 * one check that keeps the most negative int64 out.
 */
#include "model/Decimal.h"

#include <cassert>
#include <limits>
#include <stdexcept>

#include "model/TextUtils.h"

namespace jox::decimal_detail {
namespace {

constexpr std::uint64_t kMaxMagnitude = std::numeric_limits<std::int64_t>::max();

// Appends one decimal digit to a magnitude; false when the result leaves the range.
bool pushDigit(std::uint64_t& magnitude, int digit) {
  // Tests before multiplying, so nothing wraps: 922337203685477580 still accepts a 7 but not an 8.
  // On failure the magnitude is unchanged.
  if (magnitude > (kMaxMagnitude - static_cast<std::uint64_t>(digit)) / 10) return false;
  magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
  return true;
}

enum class ParseResult { ok, invalid, outOfRange };

// At scale 4, "-1,23456" collects 12345, drops the 6, rounds to 12346 and gives raw -12346. raw is
// written only on success.
ParseResult parse(std::string_view input, int scale, std::int64_t& raw) {
  const std::string text = Trim(input);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

  std::uint64_t magnitude = 0;
  bool overflow = false;
  int digits = 0;
  // Scanning goes on after an overflow, so a long number followed by stray characters is reported
  // as invalid, not as out of range.
  for (; i < text.size() && IsDigitChar(text[i]); ++i, ++digits)
    overflow = overflow || !pushDigit(magnitude, text[i] - '0');

  int decimals = 0;
  int firstDropped = -1;  // the first digit beyond the scale decides the rounding
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    for (++i; i < text.size() && IsDigitChar(text[i]); ++i, ++digits) {
      if (decimals < scale) {
        overflow = overflow || !pushDigit(magnitude, text[i] - '0');
        ++decimals;
      } else if (firstDropped < 0) {
        firstDropped = text[i] - '0';
      }
    }
  }
  // Digits on either side of the separator count, so ".5" and "5." pass while "." and an empty
  // text don't.
  if (digits == 0 || i != text.size()) return ParseResult::invalid;

  // Fills up missing decimals: "2.5" at scale 4 goes from 25 to 25000.
  for (; decimals < scale; ++decimals) overflow = overflow || !pushDigit(magnitude, 0);
  if (firstDropped >= 5) {
    if (magnitude == kMaxMagnitude)
      overflow = true;
    else
      ++magnitude;
  }
  if (overflow) return ParseResult::outOfRange;
  raw = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return ParseResult::ok;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

[[noreturn]] void throwOverflow() {
  throw std::overflow_error("Resultado fora do intervalo permitido para valor decimal");
}

std::int64_t checked(bool overflowed, std::int64_t result) {
  // The most negative int64 fits the type but has no positive counterpart, so it counts as
  // overflow too.
  if (overflowed || result == std::numeric_limits<std::int64_t>::min()) throwOverflow();
  return result;
}

}  // namespace

std::int64_t ParseScaled(std::string_view text, int scale) {
  std::int64_t raw = 0;
  switch (parse(text, scale, raw)) {
    case ParseResult::ok:
      return raw;
    case ParseResult::invalid:
      throw std::invalid_argument("Valor decimal inválido: " + quoted(text));
    case ParseResult::outOfRange:
      break;
  }
  throw std::out_of_range("Valor decimal fora do intervalo permitido: " + quoted(text));
}

bool TryParseScaled(std::string_view text, int scale, std::int64_t& raw) {
  std::int64_t value = 0;
  if (parse(text, scale, value) != ParseResult::ok) return false;
  raw = value;
  return true;
}

// raw must not be the most negative int64, since it is negated here. At scale 4 with 2 decimals,
// 12350 splits into 123 and rest 50, which rounds up to "1.24".
std::string FormatScaled(std::int64_t raw, int scale, int decimals, char separator) {
  assert(decimals >= 0 && decimals <= 30);
  std::uint64_t magnitude =
      raw < 0 ? static_cast<std::uint64_t>(-raw) : static_cast<std::uint64_t>(raw);
  int kept = scale;
  if (decimals < scale) {
    const auto divisor = static_cast<std::uint64_t>(Pow10(scale - decimals));
    const std::uint64_t rest = magnitude % divisor;
    magnitude /= divisor;
    // Compares the rest with half the divisor without doubling it.
    if (rest >= divisor - rest) ++magnitude;  // half away from zero, on the magnitude
    kept = decimals;
  }
  const auto unit = static_cast<std::uint64_t>(Pow10(kept));
  std::string out;
  // Decided after rounding, so raw -4 at scale 4 with 2 decimals gives "0.00" without a sign.
  if (raw < 0 && magnitude != 0) out += '-';
  out += std::to_string(magnitude / unit);
  if (decimals > 0) {
    out += separator;
    const std::string fraction = std::to_string(magnitude % unit);
    // Restores the leading zeros that to_string drops: raw 10005 at scale 4 has fraction "5" and
    // prints "1.0005".
    out.append(static_cast<std::size_t>(kept) - fraction.size(), '0');
    out += fraction;
    out.append(static_cast<std::size_t>(decimals - kept), '0');
  }
  return out;
}

// Decimal::FromRaw adds 0 through here just to have the raw value range-checked.
std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  const bool o = __builtin_add_overflow(a, b, &r);
  return checked(o, r);
}

std::int64_t CheckedSub(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  const bool o = __builtin_sub_overflow(a, b, &r);
  return checked(o, r);
}

std::int64_t CheckedMul(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  const bool o = __builtin_mul_overflow(a, b, &r);
  return checked(o, r);
}

}  // namespace jox::decimal_detail
