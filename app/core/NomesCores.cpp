/*
 * Translates colours between text and Cor, which holds 0xRRGGBB. Names and "#" text already have
 * that order, while "$" and decimal numbers have red in the lowest byte and are swapped on the way
 * in and out. A text that fits no form gives no colour.
 */
#include "app/core/NomesCores.h"

#include <cstdio>
#include <utility>

#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

constexpr std::pair<std::string_view, Cor> kCores[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x800000},     {"clGreen", 0x008000},
    {"clOlive", 0x808000},  {"clNavy", 0x000080},       {"clPurple", 0x800080},
    {"clTeal", 0x008080},   {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000},    {"clLime", 0x00FF00},       {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF},    {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF},  {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0},
    {"clCream", 0xFFFBF0},  {"clMedGray", 0xA4A0A0},
};

std::optional<unsigned> Hexadecimal(std::string_view t) {
  // Eight digits fill a 32-bit unsigned; a ninth would push the first one out.
  if (t.empty() || t.size() > 8) return std::nullopt;
  unsigned v = 0;
  for (char ch : t) {
    v <<= 4;
    if (ch >= '0' && ch <= '9') v |= unsigned(ch - '0');
    else if (ch >= 'a' && ch <= 'f') v |= unsigned(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F') v |= unsigned(ch - 'A' + 10);
    else return std::nullopt;
  }
  return v;
}

}  // namespace

std::optional<Cor> CorPorNome(std::string_view nome) {
  const std::string t = Trim(nome);
  for (const auto& [n, c] : kCores)
    if (SameText(n, t)) return c;
  if (t.size() == 7 && t[0] == '#') return Hexadecimal(std::string_view(t).substr(1));
  // Decimal needs at most eight digits: 16777215 is 0xFFFFFF.
  std::optional<unsigned> bgr;
  if (t.size() > 1 && t[0] == '$') {
    bgr = Hexadecimal(std::string_view(t).substr(1));
  } else if (t.size() <= 8) {
    // The same value written in decimal, as the maker's bulletin may give it.
    bgr = ParseInteger<unsigned>(t);
  }
  // $00BBGGRR: the blue byte comes first.
  if (!bgr || (*bgr >> 24) != 0) return std::nullopt;
  // "$000080FF" gives 0xFF0000 | 0x8000 | 0 = 0xFF8000.
  return ((*bgr & 0xFF) << 16) | (*bgr & 0xFF00) | ((*bgr >> 16) & 0xFF);
}

std::string NomeDaCor(Cor cor) {
  for (const auto& [n, c] : kCores)
    if (c == cor) return std::string(n);
  // The same swap back: 0xFF8000 becomes "$000080FF", nine characters and the final NUL, which fit
  // in buf.
  char buf[16];
  std::snprintf(buf, sizeof buf, "$00%02X%02X%02X", cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF);
  return buf;
}

}  // namespace jox
