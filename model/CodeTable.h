#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "model/TextUtils.h"

namespace jox {

// A code table: a fixed, ordered list of (code, value) pairs. Every coded field of the layouts
// converts through the two matchers below, so the matching rule lives here only.
template <class V>
using CodePair = std::pair<std::string_view, V>;

// Decoding: every pair is compared (whole text, letter case ignored, nothing trimmed) and the
// last match wins; no match gives the first pair's value with ok false.
template <class V, std::size_t N>
V FindValueByCode(std::string_view code, const CodePair<V> (&table)[N], bool& ok) {
  static_assert(N > 0);
  ok = false;
  V result = table[0].second;
  for (const auto& [c, v] : table) {
    if (SameText(c, code)) {
      result = v;
      ok = true;
    }
  }
  return result;
}

template <class V, std::size_t N>
V FindValueByCode(std::string_view code, const CodePair<V> (&table)[N]) {
  bool ok;
  return FindValueByCode(code, table, ok);
}

// Encoding: the code of the last pair holding the value; a value in no pair gives "".
template <class V, std::size_t N>
std::string FindCodeByValue(V value, const CodePair<V> (&table)[N]) {
  std::string_view result;
  for (const auto& [c, v] : table)
    if (v == value) result = c;
  return std::string(result);
}

}  // namespace jox
