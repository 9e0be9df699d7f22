/*
 * Converts a field's stored text, integer or real to the type the caller asks for. Each accessor
 * tries the alternatives in turn; a number is converted directly, while a text is trimmed and
 * parsed and throws when it does not hold one.
 */
#include "model/FieldValue.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "model/TextUtils.h"

namespace jox {

std::string FieldValue::AsString() const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  if (const auto* number = std::get_if<long long>(&value_)) return std::to_string(*number);
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

long long FieldValue::AsInteger() const {
  if (const auto* number = std::get_if<long long>(&value_)) return *number;
  if (const auto* real = std::get_if<double>(&value_)) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    double rounded = std::nearbyint(*real);
    // Written as a negation so that NaN is refused too; the limit lies just under the largest long
    // long, beyond which the cast is undefined.
    if (!(std::fabs(rounded) < 9.2e18))
      throw std::invalid_argument("'" + AsString() + "' não é um valor inteiro válido");
    return static_cast<long long>(rounded);
  }
  const std::string text = Trim(std::get<std::string>(value_));
  long long number = 0;
  // from_chars takes no '+', so it is skipped here; "+-5" must then be refused below.
  std::size_t start = text.starts_with('+') ? 1 : 0;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), number);
  if (text.size() == start || ec != std::errc() || end != text.data() + text.size() ||
      (start == 1 && text.size() > 1 && text[1] == '-'))
    throw std::invalid_argument("'" + std::get<std::string>(value_) +
                                "' não é um valor inteiro válido");
  return number;
}

double FieldValue::AsFloat() const {
  if (const auto* real = std::get_if<double>(&value_)) return *real;
  if (const auto* number = std::get_if<long long>(&value_)) return static_cast<double>(*number);
  double number = 0;
  if (!TryStrToFloat(Trim(std::get<std::string>(value_)), number))
    throw std::invalid_argument("'" + std::get<std::string>(value_) +
                                "' não é um valor de ponto flutuante válido");
  return number;
}

}  // namespace jox
