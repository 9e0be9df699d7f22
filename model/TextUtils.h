#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jox {

// General text helpers the document layers share. Texts are UTF-8; "characters" below are
// Unicode code points, not bytes.

std::string Trim(std::string_view s);       // blanks and control characters at both ends
std::string_view TrimView(std::string_view s);  // the same, as a view into s
std::string UpperCase(std::string_view s);  // ASCII and Latin-1 letters
std::string LowerCase(std::string_view s);
// Equality ignoring the case of ASCII and Latin-1 letters; nothing is trimmed.
bool SameText(std::string_view a, std::string_view b);

std::string OnlyNumbers(std::string_view s);  // the ASCII digits of s, in order
bool IsDigitsOnlyText(std::string_view s);    // true for "" too
// An ASCII digit.
inline bool IsDigitChar(char c) {
  return c >= '0' && c <= '9';
}
// A blank or a control character (a byte up to 32): what Trim takes away.
inline bool IsBlankChar(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

std::size_t Utf8Length(std::string_view s);

// The first position of `mark` in `text` from `from` on, or npos: what text.find(mark, from)
// gives. A long text is crossed sixteen bytes at a time, where two bytes of the mark (its first
// and last letters or digits) stand as far apart, and only those places are compared whole;
// find stops at every byte equal to the mark's first, in a document every '<' of it.
std::size_t FindFirst(std::string_view text, std::string_view mark, std::size_t from = 0);

// Not empty, and only letters, digits, '+', '/' and '=': a Base64 text as a signer writes a
// digest, a signature value and a certificate (the last over a thousand characters, looked at
// for every document, so sixteen bytes at a time).
bool IsBase64Text(std::string_view text);
// The first n characters of s.
std::string Utf8Left(std::string_view s, std::size_t n);
// "encoding" and, after it, "utf-8", in any letter case, within the first 50 characters of the
// text (with inBytes, its first 50 bytes): how the start of an XML text declares UTF-8.
bool DeclaresUtf8(std::string_view text, bool inBytes = false);
// Characters from position start (0-based), at most n of them.
std::string Utf8Mid(std::string_view s, std::size_t start, std::size_t n = std::string_view::npos);

// Fills on the left with `fill` to n characters; a longer text keeps its first n characters.
std::string PadLeft(std::string_view s, std::size_t n, char fill = '0');
// Fills on the right to n characters; a longer text keeps its first n characters.
std::string PadRight(std::string_view s, std::size_t n, char fill = ' ');
// Zeros on the left to width; a longer non-negative number keeps its rightmost width digits.
std::string IntToZeroPadded(long long value, std::size_t width);

// XML text escapes: & < > " ' become &amp; &lt; &gt; &quot; &#39;.
std::string XmlEscape(std::string_view s);

// Accent folding: Latin-1 letters become their base letters (ß to B, Ø and ø to 0, × to x,
// ÷ to /, Þ and þ to b); every other character outside 32..126, except BS, LF and CR, becomes
// one blank.
std::string RemoveAccents(std::string_view s);

// Decodes one UTF-8 character at s[pos]; advances pos. Malformed bytes decode as U+FFFD.
char32_t Utf8Next(std::string_view s, std::size_t& pos);
void Utf8Append(std::string& out, char32_t c);

// A number with "." or "," as its decimal separator (no grouping), an optional sign and an
// optional exponent; blanks around it are not allowed. Independent of the C locale.
bool TryStrToFloat(std::string_view s, double& value);

// Windows-1252 bytes as UTF-8 (the five bytes the code page leaves undefined keep their own code points).
std::string Windows1252ToUtf8(std::string_view bytes);
// Windows-1252 bytes of a UTF-8 text; a character the code page lacks becomes '?'.
std::string Utf8ToWindows1252(std::string_view utf8);
// Every character of the UTF-8 text has a byte in Windows-1252.
bool FitsWindows1252(std::string_view utf8);
bool IsValidUtf8(std::string_view bytes);
// The text of a file's bytes as UTF-8: a byte-order mark selects UTF-8, UTF-16LE or UTF-16BE
// (the mark is dropped); without one, valid UTF-8 stays as it is and anything else is read as
// Windows-1252, so no character is lost to a code page.
std::string TextFileBytesToUtf8(std::string_view bytes);

}  // namespace jox
