#include "reports/engine/TextFit.h"

#include <algorithm>
#include <cmath>

#include "reports/engine/ReportFonts.h"

namespace jox {

namespace {

constexpr double kEpsilonTexto = 1e-6;
constexpr std::string_view kEllipsis = "…";

bool Break(char c) { return c == '\r' || c == '\n'; }

// The text's lines as written (CR LF, CR or LF end a line).
std::vector<std::string> Paragraphs(std::string_view text) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !Break(text[i])) continue;
    out.emplace_back(text.substr(begin, i - begin));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  return out;
}

// Sizes are kept to hundredths of a pixel, a little under the exact fit.
double Smaller(double size, double ratio) {
  return std::floor(size * ratio * 100 - kEpsilonTexto) / 100;
}

bool Fits(const FittedText& t, double height) {
  return t.Height() <= height + kEpsilonTexto;
}

// The last line shown of a text that goes on: as much of the rest as fits before "…".
std::string Ellipsized(ReportFonts& fonts, const FontSpec& font, std::string_view rest, double width) {
  const std::string ellipsis(kEllipsis);
  // Code point boundaries of the rest, but none inside a mail address other than after its
  // marks; the longest prefix that fits is found by halving.
  std::vector<bool> insideName(rest.size() + 1, false);
  ReportFonts::ForEachWord(rest, [&](std::size_t b, std::size_t e) {
    if (!ReportFonts::IsMailAddress(rest.substr(b, e - b))) return;
    for (std::size_t i = b + 1; i < e; ++i)
      insideName[i] = !ReportFonts::IsMailBreak(static_cast<unsigned char>(rest[i - 1]));
  });
  std::vector<std::size_t> ends;
  for (std::size_t i = 1; i <= rest.size(); ++i)
    if ((i == rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) && !insideName[i]) ends.push_back(i);
  std::size_t lo = 0, hi = ends.size();  // prefixes of ends[0 .. lo) fit; answer in [lo, hi]
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    std::string tentativa(rest.substr(0, ends[mid - 1]));
    if (fonts.TextWidth(font, tentativa + ellipsis) <= width + kEpsilonTexto)
      lo = mid;
    else hi = mid - 1;
  }
  std::string line(rest.substr(0, lo == 0 ? 0 : ends[lo - 1]));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + ellipsis;
}

void Cut(ReportFonts& fonts, FittedText& t, double width, double height) {
  const auto n =
      static_cast<std::size_t>(std::max(1.0, std::floor((height + kEpsilonTexto) / t.lineHeight)));
  if (t.lines.size() <= n) return;
  std::string rest = t.lines[n - 1];
  for (std::size_t i = n; i < t.lines.size(); ++i) rest += " " + t.lines[i];
  t.lines.resize(n);
  t.lines.back() = Ellipsized(fonts, t.font, rest, width);
}

// Lines wrapped wider than their box (a piece of a number or of a mail address that breaks
// nowhere else) make the text smaller until they fit.
void Narrower(ReportFonts& fonts, FittedText& t, std::string_view text, double along) {
  for (;;) {
    double widest = 0;
    for (const auto& l : t.lines) widest = std::max(widest, fonts.TextWidth(t.font, l));
    if (widest <= along + kEpsilonTexto || t.font.size <= 1) return;
    t.font.size = std::max(1.0, Smaller(t.font.size, along / widest));
    t.lines = fonts.Wrap(t.font, text, along);
  }
}

// Never cut: a number, and a text of mail addresses (cut inside a name, an address reads as
// another one).
bool Whole(std::string_view text) {
  return ReportFonts::IsNumber(text) || ReportFonts::IsMailAddressList(text);
}

// A number whose box cannot hold its wrapped lines is made smaller still: it is never cut.
void SmallerNumber(ReportFonts& fonts, FittedText& t, std::string_view text, double along, double across) {
  while (!Fits(t, across) && t.font.size > 1) {
    t.font.size = Smaller(t.font.size, 0.9);
    t.lines = fonts.Wrap(t.font, text, along);
    t.lineHeight = fonts.LineHeight(t.font);
  }
}

}  // namespace

FittedText TextFit::Line(ReportFonts& fonts, const FontSpec& font, std::string_view text, double along,
                         double across) {
  FittedText t;
  t.font = font;
  if (text.empty()) {
    t.lineHeight = fonts.LineHeight(font);
    return t;
  }
  if (text.find_first_of("\r\n") == std::string_view::npos) t.lines.emplace_back(text);
  else t.lines = Paragraphs(text);
  double widest = 0;
  for (const auto& p : t.lines) widest = std::max(widest, fonts.TextWidth(font, p));
  if (widest > along + kEpsilonTexto) {
    const double size = Smaller(font.size, along / widest);
    if (size >= kMinimumSize) {
      t.font.size = size;
    } else {
      t.font.size = std::min(font.size, kMinimumSize);
      t.lines = fonts.Wrap(t.font, text, along);
      Narrower(fonts, t, text, along);
    }
  }
  t.lineHeight = fonts.LineHeight(t.font);
  LineDepth(fonts, t, text, along, across);
  return t;
}

void TextFit::LineDepth(ReportFonts& fonts, FittedText& t, std::string_view text, double along, double across) {
  if (t.lines.empty() || Fits(t, across)) return;
  if (t.lines.size() == 1) {
    // One line taller than its box: smaller, down to 5 points, until its line fits.
    while (t.font.size > kMinimumSize && !Fits(t, across)) {
      t.font.size = std::max(kMinimumSize, t.font.size - 0.25);
      t.lineHeight = fonts.LineHeight(t.font);
    }
    return;
  }
  if (Whole(text)) SmallerNumber(fonts, t, text, along, across);
  else Cut(fonts, t, along, across);
}

FittedText TextFit::Block(ReportFonts& fonts, const FontSpec& font, std::string_view text, double width,
                          double height) {
  FittedText t;
  t.font = font;
  t.lineHeight = fonts.LineHeight(font);
  if (text.empty()) return t;
  // No number is broken inside while it can be made small enough to fit the width; a number
  // or a mail address is broken only between its pieces, each made small enough to fit.
  double widestNumber = 0, widestPiece = 0;
  const bool arroba = text.find('@') != std::string_view::npos;
  for (std::size_t b = 0; b < text.size();) {
    std::size_t e = b;
    while (e < text.size() && text[e] != ' ' && !Break(text[e])) ++e;
    const std::string_view word = text.substr(b, e - b);
    const bool numero = ReportFonts::IsNumber(word);
    const bool endereco = !numero && arroba && ReportFonts::IsMailAddress(word);
    const double largura = numero || endereco ? fonts.TextWidth(font, word) : 0;
    if (numero) widestNumber = std::max(widestNumber, largura);
    // The pieces a number (between its thousands separators) or an address too wide for a line
    // is broken into.
    if (largura > width + kEpsilonTexto) {
      for (std::size_t p = 0; p < word.size();) {
        std::size_t q = p;
        while (q < word.size() &&
               !(numero ? word[q] == '.' : ReportFonts::IsMailBreak(static_cast<unsigned char>(word[q]))))
          ++q;
        q = std::min(word.size(), q + 1);
        widestPiece = std::max(widestPiece, fonts.TextWidth(font, word.substr(p, q - p)));
        p = q;
      }
    }
    b = e + 1;
  }
  if (widestNumber > width + kEpsilonTexto)
    t.font.size = std::max(kMinimumSize, Smaller(font.size, width / widestNumber));
  if (widestPiece > width + kEpsilonTexto)
    t.font.size = std::min(t.font.size, std::max(1.0, Smaller(font.size, width / widestPiece)));
  t.lines = fonts.Wrap(t.font, text, width);
  t.lineHeight = fonts.LineHeight(t.font);
  BlockDepth(fonts, t, text, width, height);
  return t;
}

void TextFit::BlockDepth(ReportFonts& fonts, FittedText& t, std::string_view text, double width, double height) {
  if (Fits(t, height)) return;
  // A box that cannot grow: the largest size, down to 5 points, at which every line fits.
  auto at = [&](double size) {
    FittedText s;
    s.font = t.font;
    s.font.size = size;
    s.lines = fonts.Wrap(s.font, text, width);
    s.lineHeight = fonts.LineHeight(s.font);
    return s;
  };
  FittedText smallest = at(std::min(t.font.size, kMinimumSize));
  if (!Fits(smallest, height)) {
    Cut(fonts, smallest, width, height);
    t = std::move(smallest);
    return;
  }
  // Sizes in quarter pixels: the fitting one lies in (lo, hi].
  double lo = smallest.font.size, hi = t.font.size;
  FittedText best = std::move(smallest);
  while (hi - lo > 0.25) {
    const double mid = std::floor((lo + hi) / 2 * 4) / 4;
    if (mid <= lo) break;
    FittedText m = at(mid);
    if (Fits(m, height)) {
      lo = mid;
      best = std::move(m);
    } else {
      hi = mid;
    }
  }
  t = std::move(best);
}

void TextFit::KeepBaseline(ReportFonts& fonts, const FontSpec& own, LaidItem& text) {
  const double block = text.lineHeight * static_cast<double>(text.lines.size());
  QRectF& r = text.box;
  if (text.valign == VAlign::Bottom) {
    const double higher = std::max(0.0, fonts.Descent(own) - fonts.Descent(text.font));
    r.setBottom(std::min(r.bottom(), std::max(r.bottom() - higher, r.top() + block)));
  } else if (text.valign == VAlign::Top) {
    const double lower = std::max(0.0, fonts.Ascent(own) - fonts.Ascent(text.font));
    r.setTop(std::max(r.top(), std::min(r.top() + lower, r.bottom() - block)));
  }
}

}  // namespace jox
