#pragma once

#include <charconv>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace jox {

// The one way the program turns a text it did not just make itself (a record of owed work, a
// setting of config.jox, a folder's name, an answer) into an integer: a whole decimal number,
// ASCII digits with a leading '-' only for a signed type, and nothing else: no '+', no blanks (a
// caller that allows them trims first), no exponent, no other base. A text that is anything
// else, or whose value lies outside [min, max], gives none. Never throws, whatever the text
// holds, so no value read stops the program.
template <std::integral T>
requires(!std::same_as<T, bool>) std::optional<T> ParseInteger(
    std::string_view text, T min = std::numeric_limits<T>::min(),
    T max = std::numeric_limits<T>::max()) {
  // from_chars takes a '-' before the digits of a signed type only, and never a '+'; "", "-"
  // alone and "--1" are no number.
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace jox
