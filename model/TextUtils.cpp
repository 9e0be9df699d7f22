#include "model/TextUtils.h"

#include <cstdio>

namespace jox {
namespace {

bool isBlank(unsigned char c) { return c <= ' '; }

char32_t foldCaseUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

char32_t foldCaseLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

template <class F>
std::string mapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) Utf8Append(out, f(Utf8Next(s, i)));
  return out;
}

// Base letters of U+00C0..U+00FF, one character each.
constexpr std::string_view kLatin1Fold =
    "AAAAAAACEEEEIIII"   // C0..CF
    "DNOOOOOx0UUUUYbB"   // D0..DF
    "aaaaaaaceeeeiiii"   // E0..EF
    "dnooooo/0uuuuyby";  // F0..FF

}  // namespace

std::string TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && isBlank(static_cast<unsigned char>(s[b]))) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && isBlank(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string UpperCase(std::string_view s) { return mapChars(s, foldCaseUpper); }
std::string LowerCase(std::string_view s) { return mapChars(s, foldCaseLower); }

bool SameText(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (foldCaseUpper(Utf8Next(a, i)) != foldCaseUpper(Utf8Next(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

std::string OnlyNumbers(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

bool IsDigitsOnlyText(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(s.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(s.substr(pos));
  return out;
}

std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) Utf8Next(s, i);
  return n;
}

std::string Utf8Mid(std::string_view s, std::size_t start, std::size_t n) {
  std::size_t i = 0, k = 0;
  while (i < s.size() && k < start) {
    Utf8Next(s, i);
    ++k;
  }
  std::size_t b = i;
  k = 0;
  while (i < s.size() && k < n) {
    Utf8Next(s, i);
    ++k;
  }
  return std::string(s.substr(b, i - b));
}

std::string Utf8Left(std::string_view s, std::size_t n) { return Utf8Mid(s, 0, n); }

std::string PadLeft(std::string_view s, std::size_t n, char fill) {
  std::size_t len = Utf8Length(s);
  if (len >= n) return Utf8Left(s, n);
  return std::string(n - len, fill) + std::string(s);
}

std::string PadRight(std::string_view s, std::size_t n, char fill) {
  std::size_t len = Utf8Length(s);
  if (len >= n) return Utf8Left(s, n);
  return std::string(s) + std::string(n - len, fill);
}

std::string IntToZeroPadded(long long value, std::size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size() - (value < 0 ? 1 : 0), '0');
  return value < 0 ? "-" + digits : digits;
}

std::string XmlEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string RemoveAccents(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = Utf8Next(s, i);
    if (c >= 32 && c <= 126)
      out.push_back(static_cast<char>(c));
    else if (c == 8 || c == 10 || c == 13)
      out.push_back(static_cast<char>(c));
    else if (c >= 0xC0 && c <= 0xFF)
      out.push_back(kLatin1Fold[c - 0xC0]);
    else
      out.push_back(' ');
  }
  return out;
}

char32_t Utf8Next(std::string_view s, std::size_t& pos) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || pos + extra >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = byte(pos + k);
    if ((d & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

void Utf8Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace jox
