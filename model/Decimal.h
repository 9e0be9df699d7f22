#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace jox {

namespace decimal_detail {

constexpr std::int64_t Pow10(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The shared engine of every scale. Raw values lie in ±(2^63 - 1): the most negative int64 is
// never produced, so negation and magnitude never overflow.
std::int64_t ParseScaled(std::string_view text, int scale);
bool TryParseScaled(std::string_view text, int scale, std::int64_t& raw);
std::string FormatScaled(std::int64_t raw, int scale, int decimals, char separator);
std::int64_t CheckedAdd(std::int64_t a, std::int64_t b);
std::int64_t CheckedSub(std::int64_t a, std::int64_t b);
std::int64_t CheckedMul(std::int64_t a, std::int64_t b);

}  // namespace decimal_detail

// Exact decimal number held as a 64-bit integer count of 10^-Scale units. Money values and
// quantities travel as text in the layouts; keeping them out of binary floating point keeps
// totals and written values exact to the last decimal.
template <int Scale>
class Decimal {
  static_assert(Scale >= 0 && Scale <= 18);

 public:
  static constexpr int kScale = Scale;
  static constexpr std::int64_t kUnit = decimal_detail::Pow10(Scale);

  constexpr Decimal() = default;
  // Whole units: Decimal<4>(5) is 5.0000. Throws std::overflow_error when out of range.
  explicit Decimal(std::int64_t units) : raw_(decimal_detail::CheckedMul(units, kUnit)) {}

  // The value times 10^Scale; the most negative int64 is refused.
  static Decimal FromRaw(std::int64_t raw) {
    Decimal d;
    d.raw_ = decimal_detail::CheckedAdd(raw, 0);
    return d;
  }
  constexpr std::int64_t Raw() const { return raw_; }

  // Text with "." or "," as decimal separator, an optional sign, no grouping and no exponent;
  // blanks around it are ignored. Decimals beyond Scale round half away from zero.
  // Throws std::invalid_argument for a text that is not such a number and std::out_of_range
  // for one beyond the range.
  static Decimal Parse(std::string_view text) {
    Decimal d;
    d.raw_ = decimal_detail::ParseScaled(text, Scale);
    return d;
  }
  // As Parse, without throwing; value untouched on failure.
  static bool TryParse(std::string_view text, Decimal& value) {
    std::int64_t raw;
    if (!decimal_detail::TryParseScaled(text, Scale, raw)) return false;
    value.raw_ = raw;
    return true;
  }

  // Exactly `decimals` decimals, no grouping; fewer decimals than Scale round half away from
  // zero. A value that rounds to zero is written without a sign.
  std::string ToString(int decimals = Scale, char separator = '.') const {
    return decimal_detail::FormatScaled(raw_, Scale, decimals, separator);
  }
  // The nearest double; for printing and ratios only, never for stored values.
  double ToDouble() const { return static_cast<double>(raw_) / static_cast<double>(kUnit); }

  constexpr bool IsZero() const { return raw_ == 0; }

  Decimal operator-() const { return FromRaw(-raw_); }
  Decimal& operator+=(Decimal other) {
    raw_ = decimal_detail::CheckedAdd(raw_, other.raw_);
    return *this;
  }
  Decimal& operator-=(Decimal other) {
    raw_ = decimal_detail::CheckedSub(raw_, other.raw_);
    return *this;
  }
  Decimal& operator*=(std::int64_t factor) {
    raw_ = decimal_detail::CheckedMul(raw_, factor);
    return *this;
  }
  friend Decimal operator+(Decimal a, Decimal b) { return a += b; }
  friend Decimal operator-(Decimal a, Decimal b) { return a -= b; }
  friend Decimal operator*(Decimal a, std::int64_t factor) { return a *= factor; }
  friend Decimal operator*(std::int64_t factor, Decimal a) { return a *= factor; }

  friend constexpr bool operator==(Decimal, Decimal) = default;
  friend constexpr auto operator<=>(Decimal, Decimal) = default;

 private:
  std::int64_t raw_ = 0;
};

// The model's fixed-point type: money values, quantities, rates and weights.
using Decimal4 = Decimal<4>;
// Quantities that the layout carries with up to ten decimals (daily sugar-cane supply).
using Decimal10 = Decimal<10>;

}  // namespace jox
