/*
 * Text helpers for UTF-8 strings, built around Utf8Next, which decodes one code point and advances
 * the position, and Utf8Append, which encodes one. Case folding, accent removal, character
 * counting and the Windows-1252 conversions run on that pair, so a malformed byte counts as one
 * U+FFFD and the loops still move forward. Searching, replacing and escaping work directly on
 * bytes. The SSE2 branches speed up FindFirst and IsBase64Text, with plain code finishing the tail
 * or doing the whole job where SSE2 is absent.
 */
#include "model/TextUtils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jox {
namespace {

// Covers ASCII and Latin-1 letters, whose two cases lie 32 apart: U+00E9 becomes U+00C9. U+00F7 is
// the division sign, and U+00DF and U+00FF have no capital at that distance, so all three stay as
// they are.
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

// Utf8Next moves `i`, so the loop header has no step. A malformed byte is written back as the
// three bytes of U+FFFD, which can make the result longer than the input.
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
    "onooooo/0uuuuyby";  // F0..FF (ð folds to o, as the XML text filter has it)

}  // namespace

// The end is trimmed first, so an all-blank text leaves e at 0 and the second loop does not run.
// The result points into `s` and lives no longer than its characters.
std::string_view TrimView(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (e > 0 && IsBlankChar(s[e - 1])) --e;
  while (b < e && IsBlankChar(s[b])) ++b;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}

std::string UpperCase(std::string_view s) {
  return mapChars(s, foldCaseUpper);
}
std::string LowerCase(std::string_view s) {
  return mapChars(s, foldCaseLower);
}

// Byte lengths are not compared beforehand; both texts must simply run out together. Two different
// malformed bytes compare equal, as both decode to U+FFFD.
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

// An empty text passes, so a caller that needs at least one digit must test for that itself.
bool IsDigitsOnlyText(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.starts_with(prefix);
}
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.ends_with(suffix);
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty `from` is found at every position without moving `pos`, so the loop below would never
  // end.
  if (from.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = s.find(from, pos)) != std::string_view::npos;
       pos = hit + from.size()) {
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

// `start` counts from zero, and both arguments are in code points, so a multi-byte character is
// not cut. With "ação", start 1 and n 2, b is 1 and i ends at 5, giving "çã". A start past the end
// gives an empty string.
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

std::string Utf8Left(std::string_view s, std::size_t n) {
  return Utf8Mid(s, 0, n);
}

// Looks for "encoding" and, somewhere after it, "utf-8", ignoring case, within the first 50 units.
// `inBytes` chooses whether those units are bytes or characters, which matters once the first 50
// bytes hold something beyond ASCII.
bool DeclaresUtf8(std::string_view text, bool inBytes) {
  const std::string_view head = text.substr(0, 50);
  const bool ascii = std::all_of(head.begin(), head.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    const std::string lower = LowerCase(inBytes ? head : std::string_view(Utf8Left(text, 50)));
    const std::size_t p = lower.find("encoding");
    return p != std::string::npos && lower.find("utf-8", p + 8) != std::string::npos;
  }
  // Every document and message asks it: ASCII, 50 characters are 50 bytes, looked at in place.
  const auto achar = [head](std::string_view agulha, std::size_t de) {
    for (std::size_t i = de; i + agulha.size() <= head.size(); ++i) {
      std::size_t k = 0;
      while (k < agulha.size()) {
        const char c = head[i + k];
        // Just the text's side is lowered here, so `agulha` has to be given in lower case.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != agulha[k]) break;
        ++k;
      }
      if (k == agulha.size()) return i;
    }
    return std::string_view::npos;
  };
  const std::size_t p = achar("encoding", 0);
  return p != std::string_view::npos && achar("utf-8", p + 8) != std::string_view::npos;
}

// Widths count characters, not bytes. A text that is too long loses its right end here too: with n
// = 5, "123" filled with '0' becomes "00123" and "123456" becomes "12345".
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
  // The sign takes one place of the width: -5 in width 4 gets two zeros and becomes "-005". A
  // negative number that is too long stays whole, so it can exceed the width, while 12345 in width
  // 3 becomes "345".
  if (digits.size() < width) digits.insert(0, width - digits.size() - (value < 0 ? 1 : 0), '0');
  if (value < 0) return "-" + digits;  // never cut a sign away
  // A longer number keeps its rightmost digits, as the fixed-width fields of the layouts expect.
  return digits.size() > width ? digits.substr(digits.size() - width) : digits;
}

// A single pass over the input, so the ampersands it writes are not escaped again; those of
// entities already in `s` are, which means text must be escaped once. Bytes of multi-byte
// characters match no case and pass through.
std::string XmlEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Yields one byte per decoded character, so the result is ASCII and as long as Utf8Length(s).
// Backspace, LF and CR survive; a tab, the euro sign or a malformed byte becomes a space.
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

// `pos` must be inside `s`. Overlong forms and surrogates are decoded without complaint;
// isValidUtf8 is the strict check.
char32_t Utf8Next(std::string_view s, std::size_t& pos) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // pos + extra is the last continuation byte, so a sequence cut by the end of the text fails
  // here. Failures advance a single byte, which lets the byte that broke a sequence be read anew
  // as a possible start.
  if (extra < 0 || pos + extra >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The shift leaves the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes. C3
  // A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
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

// The value is not checked, so callers replace surrogates first, as utf16ToUtf8 does. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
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

// Rebuilds the number in the form from_chars takes, with a comma or a point as the decimal mark.
// One mark is allowed, so "1,5" is 1.5 but "1.234,56" stops at the comma and fails. Blanks are not
// skipped, and `value` is left untouched on failure.
bool TryStrToFloat(std::string_view s, double& value) {
  std::string text;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) text.push_back(s[i++]);
  std::size_t digits = 0;
  bool separator = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      text.push_back(c);
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
      text.push_back('.');
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    text.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) text.push_back(s[i++]);
    std::size_t expDigits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits) text.push_back(s[i]);
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;
  // from_chars takes no leading plus sign.
  std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), v);
  // A number out of a double's range, such as 1e999, is refused here.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

// No byte fails: those outside 0x80..0x9F equal their code points. Since the unassigned bytes keep
// their value, Utf8ToWindows1252 restores the original bytes exactly.
std::string Windows1252ToUtf8(std::string_view bytes) {
  // U+0080..U+009F as Windows-1252 draws them; the five unassigned bytes keep their own value.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    Utf8Append(out, c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : c);
  }
  return out;
}

namespace {

// The code page's characters above U+00FF, by their byte 0x80..0x9F.
constexpr std::pair<char16_t, unsigned char> kWindows1252Alto[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};

// The byte of the code page for c, or none.
bool windows1252Byte(char32_t c, char& byte) {
  // The five bytes the code page leaves undefined come back as themselves.
  const bool indefinido = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
  // The other code points in 0x80..0x9F are refused, because their bytes belong to characters of
  // the table above. `byte` is written just on success, which Utf8ToWindows1252 relies on.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || indefinido) {
    byte = static_cast<char>(c);
    return true;
  }
  for (const auto& [cp, b] : kWindows1252Alto)
    if (cp == c) {
      byte = static_cast<char>(b);
      return true;
    }
  return false;
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // The question mark stays when the character has no byte in the code page, and for malformed
    // input, which decodes to U+FFFD.
    char byte = '?';
    windows1252Byte(Utf8Next(utf8, i), byte);
    out.push_back(byte);
  }
  return out;
}

// True means Utf8ToWindows1252 would lose nothing; malformed UTF-8 gives false.
bool FitsWindows1252(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    char byte;
    if (!windows1252Byte(Utf8Next(utf8, i), byte)) return false;
  }
  return true;
}

namespace {

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    // Documents are nearly all ASCII: eight bytes at a time while no high bit is set.
    std::uint64_t oito;
    while (i + sizeof oito <= s.size()) {
      std::memcpy(&oito, s.data() + i, sizeof oito);
      // The mask picks the top bit of each of the eight bytes; one that is set sends the block to
      // the byte-wise code below.
      if (oito & 0x8080808080808080ULL) break;
      i += sizeof oito;
    }
    if (i >= s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    if (extra == 0 || i + extra >= s.size()) return false;
    char32_t cp = c & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses a value that a shorter sequence could hold, a value past the Unicode range, and
    // surrogates. C0 AF decodes to 0x2F, below the two-byte minimum of 0x80, so it is not valid.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  auto unit = [&](std::size_t k) -> char16_t {
    unsigned char a = static_cast<unsigned char>(bytes[k]);
    unsigned char b = static_cast<unsigned char>(bytes[k + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  // A trailing odd byte is dropped.
  for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
    char32_t c = unit(k);
    if (c >= 0xD800 && c <= 0xDBFF && k + 3 < bytes.size()) {
      char32_t low = unit(k + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of `k` skips
        // the low half, which would otherwise be taken for a lone surrogate.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        k += 2;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate
    Utf8Append(out, c);
  }
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  return isValidUtf8(bytes);
}

// Byte-order marks come first and are removed; FF and FE never occur in valid UTF-8, so a marked
// UTF-16 text would otherwise be read as Windows-1252. Unlike DecodeTextFile, the result does not
// tell which encoding was found.
std::string TextFileBytesToUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), true);
  return isValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

// Gives the same answer as text.find: blocks of 16 start positions are filtered by two bytes of
// the mark, and the survivors are compared in full.
std::size_t FindFirst(std::string_view text, std::string_view mark, std::size_t from) {
  const std::size_t n = mark.size();
  if (n < 2 || from > text.size()) return text.find(mark, from);
  std::size_t p = from;
#if defined(__SSE2__)
  // The two bytes looked at in each place: the mark's first and last letters or digits, which
  // a document holds far more seldom at that distance than the '<' and '>' of every tag; the
  // first and last bytes when it has fewer than two.
  const auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  std::size_t i1 = 0;
  while (i1 < n && !alnum(mark[i1])) ++i1;
  std::size_t i2 = n - 1;
  while (i2 > i1 && !alnum(mark[i2])) --i2;
  // With fewer than two letters or digits the indexes meet or cross. For "key=" they are 0 and 2;
  // for "=a=" both are 1, so the ends 0 and 2 are used instead.
  if (i1 >= i2) {
    i1 = 0;
    i2 = n - 1;
  }
  const char* const base = text.data();
  const __m128i primeiro = _mm_set1_epi8(mark[i1]);
  const __m128i segundo = _mm_set1_epi8(mark[i2]);
  // The bound leaves room for a whole mark at the last of the 16 positions, which keeps both loads
  // and the memcmp inside the text.
  for (; p + n - 1 + 16 <= text.size(); p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + i1));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + i2));
    auto candidatos = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(a, primeiro), _mm_cmpeq_epi8(b, segundo))));
    // Bit j stands for position p + j. Taking the lowest set bit first, then clearing it, makes
    // the leftmost match win.
    while (candidatos != 0) {
      const std::size_t k = p + static_cast<std::size_t>(std::countr_zero(candidatos));
      if (std::memcmp(base + k, mark.data(), n) == 0) return k;
      candidatos &= candidatos - 1;
    }
  }
#endif
  // The last bytes, fewer than a block.
  return text.find(mark, p);
}

// Checks the alphabet alone: neither the length nor the place of '=' matters. A blank or line
// break makes it false, as does an empty text.
bool IsBase64Text(std::string_view text) {
  static constexpr auto kBase64 = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                       (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    return t;
  }();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Bytes from 0x80 are negative here, below every range.
  const auto entre = [](__m128i b, char de, char ate) {
    // The comparisons are strict, so each bound is widened by one: 'A' to 'Z' is tested as above
    // '@' and below '['.
    return _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(static_cast<char>(de - 1))),
                         _mm_cmplt_epi8(b, _mm_set1_epi8(static_cast<char>(ate + 1))));
  };
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i letras = _mm_or_si128(entre(b, 'A', 'Z'), entre(b, 'a', 'z'));
    const __m128i sinais = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('+')), _mm_cmpeq_epi8(b, _mm_set1_epi8('/'))),
        _mm_cmpeq_epi8(b, _mm_set1_epi8('=')));
    const __m128i bons = _mm_or_si128(_mm_or_si128(letras, entre(b, '0', '9')), sinais);
    if (_mm_movemask_epi8(bons) != 0xFFFF) return false;
  }
#endif
  // Takes the fewer than 16 bytes left over, or the whole text without SSE2. The cast keeps bytes
  // from 0x80 up from becoming negative indexes.
  for (; i < text.size(); ++i)
    if (!kBase64[static_cast<unsigned char>(text[i])]) return false;
  return !text.empty();
}

}  // namespace jox
