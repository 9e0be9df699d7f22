#include "reports/engine/PdfDocumentWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "model/TextUtils.h"
#include "platform/FileWriting.h"
#include "reports/engine/DarkRuns.h"
#include "reports/engine/Deflate.h"
#include "reports/engine/ReportFonts.h"
#include "reports/engine/TextPlacement.h"

namespace jox {

namespace {

// Report pixels (96 per inch) in PDF points (72 per inch).
constexpr double kPoints = 0.75;

// The page's content, written in place into storage kept from page to page: a page's bulk is
// many short pieces, each of which would cost a string append more than its bytes.
class Content {
 public:
  explicit Content(std::string& storage) : s_(storage) {}

  // Room for `more` bytes from the returned place on.
  char* Reserve(std::size_t more) {
    if (n_ + more > s_.size()) [[unlikely]]
      Grow(more);
    return s_.data() + n_;
  }
  // The bytes written since Reserve end at `end`.
  void End(char* end) { n_ = static_cast<std::size_t>(end - s_.data()); }
  void Append(const char* p, std::size_t k) {
    std::memcpy(Reserve(k), p, k);
    n_ += k;
  }
  Content& operator+=(char c) {
    *Reserve(1) = c;
    ++n_;
    return *this;
  }
  // A literal's bytes copied by a few moves of their known size.
  template <std::size_t N>
  [[gnu::always_inline]] Content& operator+=(const char (&literal)[N]) {
    std::memcpy(Reserve(N - 1), literal, N - 1);
    n_ += N - 1;
    return *this;
  }
  Content& operator+=(std::string_view text) {
    Append(text.data(), text.size());
    return *this;
  }
  std::string_view View() const { return {s_.data(), n_}; }

 private:
  [[gnu::noinline]] void Grow(std::size_t more) { s_.resize(std::max(2 * s_.size(), n_ + more)); }

  std::string& s_;
  std::size_t n_ = 0;
};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Digits beyond the fourth, seldom written.
[[gnu::noinline]] char* LongDigits(char* q, unsigned long long v) {
  int n = 1;
  for (unsigned long long t = v; t >= 10; t /= 10) ++n;
  char* p = q + n;
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (v >= 10) {
    *--p = kDigitPairs[v * 2 + 1];
    *--p = kDigitPairs[v * 2];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return q + n;
}

// The digits of v, from q on; returns their end. A page's numbers have at most four digits
// before the point.
[[gnu::always_inline]] inline char* Digits(char* q, unsigned long long v) {
  if (v < 10000) {
    const auto w = static_cast<unsigned>(v);
    if (w < 10) {
      *q = static_cast<char>('0' + w);
      return q + 1;
    }
    if (w < 100) {
      std::memcpy(q, kDigitPairs + 2 * w, 2);
      return q + 2;
    }
    if (w < 1000) {
      *q = static_cast<char>('0' + w / 100);
      std::memcpy(q + 1, kDigitPairs + 2 * (w % 100), 2);
      return q + 3;
    }
    std::memcpy(q, kDigitPairs + 2 * (w / 100), 2);
    std::memcpy(q + 2, kDigitPairs + 2 * (w % 100), 2);
    return q + 4;
  }
  return LongDigits(q, v);
}

// A coordinate to hundredths of a report pixel (a size to thousandths), without trailing
// zeros, and a blank: at most 24 bytes from q on; returns their end.
inline char* Num(char* q, double v, int decimals) {
  const double scale = decimals == 3 ? 1000 : 100;
  const double scaled = v * scale;
  auto m = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  if (m < 0) {
    *q++ = '-';
    m = -m;
  }
  const auto u = static_cast<unsigned long long>(m);
  if (decimals == 3) {
    q = Digits(q, u / 1000);
    unsigned frac = static_cast<unsigned>(u % 1000);
    if (frac != 0) {
      *q++ = '.';
      int n = 3;
      while (frac % 10 == 0) {
        frac /= 10;
        --n;
      }
      for (int k = n - 1; k >= 0; --k, frac /= 10) q[k] = static_cast<char>('0' + frac % 10);
      q += n;
    }
  } else {
    // In 32 bits where it fits, as a page's coordinates do.
    const std::uint64_t whole =
        u < (std::uint64_t{1} << 32) ? static_cast<std::uint32_t>(u) / 100u : u / 100;
    q = Digits(q, whole);
    const auto frac = static_cast<unsigned>(u - whole * 100);
    if (frac != 0) {
      *q++ = '.';
      *q++ = kDigitPairs[frac * 2];
      if (frac % 10 != 0) *q++ = kDigitPairs[frac * 2 + 1];
    }
  }
  *q++ = ' ';
  return q;
}

// std::round, without its call for the page's sizes: below 2^52 the fraction is exact.
double Round(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return std::round(v);
  const auto whole = static_cast<double>(static_cast<long long>(v));
  const double fraction = v - whole;
  // The sign kept on a zero, as std::round keeps it.
  return std::copysign(fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole, v);
}

void Num(Content& out, double v, int decimals = 2) {
  out.End(Num(out.Reserve(24), v, decimals));
}

void Num(std::string& out, double v, int decimals = 2) {
  char buf[24];
  out.append(buf, static_cast<std::size_t>(Num(buf, v, decimals) - buf));
}

void Color(Content& out, std::uint32_t rgb, const char* op) {
  Num(out, ((rgb >> 16) & 0xFF) / 255.0, 3);
  Num(out, ((rgb >> 8) & 0xFF) / 255.0, 3);
  Num(out, (rgb & 0xFF) / 255.0, 3);
  out += std::string_view(op);
  out += '\n';
}

// What follows the backslash of each byte a literal string escapes: its delimiters and the
// backslash, and the line ends, which a reader would otherwise read as a single line feed.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> t{};
  t['('] = '(';
  t[')'] = ')';
  t['\\'] = '\\';
  t['\r'] = 'r';
  t['\n'] = 'n';
  return t;
}();

// One byte of a literal string, at q (room for two).
char* LiteralByte(char* q, unsigned char b) {
  if (const char escape = kEscapes[b]) {
    *q++ = '\\';
    *q++ = escape;
  } else {
    *q++ = static_cast<char>(b);
  }
  return q;
}

void Hex4(std::string& out, unsigned v) {
  static const char* digits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(v >> shift) & 0xF]);
}

// One character in UTF-16BE, as hex digits (a surrogate pair beyond the first plane).
void Utf16Hex(std::string& out, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    Hex4(out, 0xD800 + static_cast<unsigned>(c >> 10));
    Hex4(out, 0xDC00 + static_cast<unsigned>(c & 0x3FF));
  } else {
    Hex4(out, static_cast<unsigned>(c));
  }
}

// A text string of the document information: UTF-16BE with its byte-order mark, in hex.
std::string InfoString(const std::string& utf8) {
  // At most four digits a byte of UTF-8: a one-byte character, or a byte read alone as U+FFFD.
  std::string out(5 + 4 * utf8.size() + 1, '\0');
  char* q = out.data();
  std::memcpy(q, "<FEFF", 5);
  q += 5;
  const auto hex4 = [&q](unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    q[0] = kDigits[(v >> 12) & 0xF];
    q[1] = kDigits[(v >> 8) & 0xF];
    q[2] = kDigits[(v >> 4) & 0xF];
    q[3] = kDigits[v & 0xF];
    q += 4;
  };
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    char32_t c;
    if (byte < 0x80) {
      c = byte;
      ++pos;
    } else {
      c = Utf8Next(utf8, pos);
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      hex4(0xD800 + static_cast<unsigned>(c >> 10));
      hex4(0xDC00 + static_cast<unsigned>(c & 0x3FF));
    } else {
      hex4(static_cast<unsigned>(c));
    }
  }
  *q++ = '>';
  out.resize(static_cast<std::size_t>(q - out.data()));
  return out;
}

class Builder {
 public:
  explicit Builder(const LaidDocument& doc)
      : doc_(doc), fonts_(*doc.fonts), work_(fonts_.PdfBuffers()), out_(work_.file) {
    metrics_.reserve(32);
  }

  // The file's bytes, in the fonts' workspace until their next PDF.
  std::string_view Build() {
    out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    const int catalog = Reserve();
    const int pages = Reserve();
    std::vector<int> kids;
    for (const LaidPage& page : doc_.pages) kids.push_back(WritePage(page, pages));
    WriteFonts();
    std::string k;
    for (int id : kids) k += std::to_string(id) + " 0 R ";
    Object(pages, "<< /Type /Pages /Count " + std::to_string(kids.size()) + " /Kids [" + k + "] >>");
    Object(catalog, "<< /Type /Catalog /Pages " + Ref(pages) + " >>");
    const int info = Reserve();
    Object(info, InfoDictionary());
    const std::size_t xref = out_.size();
    out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    XrefEntries();
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + Ref(catalog) +
            " /Info " + Ref(info) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out_;
  }

 private:
  // A font of the document: the character each glyph used stands for, by glyph (0 unused).
  struct FontUse {
    const TrueTypeFont* font = nullptr;
    std::string name;
    int object = 0;
    std::vector<char32_t> unicode;
    // The glyphs `unicode` gives a character, in the order first drawn.
    std::vector<std::uint16_t> drawn;
  };

  // What the page's content stream has set: set again only when it changes. A page starts
  // with black fill and stroke, a solid line 1 wide and no font. Consecutive texts share one
  // text object, each placed from the one before; consecutive lines of one pen share one path.
  enum class Mode { Page, Text, Path };
  struct State {
    std::uint32_t fill = 0;
    std::uint32_t stroke = 0;
    double width = 1;
    bool dotted = false;
    const FontUse* font = nullptr;
    double size = 0;
    Mode mode = Mode::Page;
    // Where the last unrotated text line began, when the text object has placed one.
    bool placed = false;
    double x = 0, y = 0;
  };

  void Enter(Content& c, Mode mode) {
    if (state_.mode == mode) return;
    if (state_.mode == Mode::Text) c += "ET\n";
    else if (state_.mode == Mode::Path) c += "S\n";
    if (mode == Mode::Text) {
      c += "BT\n";
      state_.placed = false;
    }
    state_.mode = mode;
  }

  void Fill(Content& c, std::uint32_t rgb) {
    if (rgb == state_.fill) return;
    Color(c, rgb, "rg");
    state_.fill = rgb;
  }

  // Outside a path, which no pen may change in.
  void Stroke(Content& c, std::uint32_t rgb, double width, bool dotted) {
    if (rgb == state_.stroke && width == state_.width && dotted == state_.dotted) return;
    Enter(c, Mode::Page);
    if (rgb != state_.stroke) {
      Color(c, rgb, "RG");
      state_.stroke = rgb;
    }
    if (width != state_.width) {
      Num(c, width);
      c += "w\n";
      state_.width = width;
    }
    if (dotted != state_.dotted) {
      c += dotted ? "[1 1] 0 d\n" : "[] 0 d\n";
      state_.dotted = dotted;
    }
  }

  static std::string Ref(int id) { return std::to_string(id) + " 0 R"; }

  int Reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
  }

  // The object's number and its opening line, appended in place.
  void Open(int id) {
    offsets_[static_cast<std::size_t>(id - 1)] = out_.size();
    char number[24];
    out_.append(number, static_cast<std::size_t>(Digits(number, static_cast<unsigned>(id)) - number));
    out_ += " 0 obj\n";
  }

  void Object(int id, std::string_view body) {
    Open(id);
    out_ += body;
    out_ += "\nendobj\n";
  }

  void Stream(int id, std::string_view dict, std::string_view data) {
    Open(id);
    out_ += "<< ";
    out_ += dict;
    out_ += " /Length ";
    char length[24];
    out_.append(length, static_cast<std::size_t>(Digits(length, data.size()) - length));
    out_ += " >>\nstream\n";
    out_ += data;
    out_ += "\nendstream\nendobj\n";
  }

  // One line of 20 bytes for each object: its offset in ten digits, then generation 0.
  void XrefEntries() {
    constexpr char kTail[] = " 00000 n \n";
    std::size_t at = out_.size();
    out_.resize(at + 20 * offsets_.size());
    for (std::size_t off : offsets_) {
      char* q = out_.data() + at;
      if (off >= 10000000000ULL) [[unlikely]] {
        // Beyond ten digits the number is written whole, as printf's field widens.
        const std::string digits = std::to_string(off);
        out_.insert(at, digits.size() - 10, ' ');
        q = out_.data() + at;
        std::memcpy(q, digits.data(), digits.size());
        std::memcpy(q + digits.size(), kTail, 10);
        at += digits.size() + 10;
        continue;
      }
      for (int k = 9; k >= 0; --k, off /= 10) q[k] = static_cast<char>('0' + off % 10);
      std::memcpy(q + 10, kTail, 10);
      at += 20;
    }
  }

  FontUse& Use(const TrueTypeFont* f) {
    if (f == lastFont_) return *lastUse_;
    auto it = fontUse_.find(f);
    if (it == fontUse_.end()) {
      it = fontUse_.emplace(f, FontUse{}).first;
      fontOrder_.push_back(&it->second);
      it->second.font = f;
      it->second.name = "F" + std::to_string(fontUse_.size());
      it->second.object = Reserve();
      it->second.unicode.assign(static_cast<std::size_t>(f->GlyphCount()), 0);
      it->second.drawn.reserve(256);
    }
    lastFont_ = f;
    lastUse_ = &it->second;
    return it->second;
  }

  void Text(Content& c, const LaidItem& item) {
    Enter(c, Mode::Text);
    Fill(c, item.color);
    // Each line shaped once: its width, for its place, from the glyphs it draws.
    const LineFrame frame = Frame(item);
    for (std::size_t l = 0; l < item.lines.size(); ++l) {
      const std::string& text = item.lines[l];
      if (text.empty()) continue;
      const double width = fonts_.Shape(item.font, text, shaped_);
      const double baseline = frame.Baseline(l);
      double x = frame.X(width);
      // One run per font file: a character the family lacks comes from the fallback file.
      for (std::size_t i = 0; i < shaped_.size();) {
        const TrueTypeFont* font = shaped_[i].font;
        FontUse& use = Use(font);
        if (&use != state_.font || item.font.size != state_.size) {
          c += '/';
          c += use.name;
          c += ' ';
          Num(c, item.font.size, 3);
          c += "Tf\n";
          state_.font = &use;
          state_.size = item.font.size;
        }
        if (item.rotation == 90) {
          c += "0 -1 -1 0 ";
          Num(c, item.box.left() + baseline);
          Num(c, item.box.bottom() - x);
          c += "Tm (";
          state_.placed = false;
        } else if (state_.placed) {
          // From the last line's start; the text space's y runs up, the page's down.
          Num(c, x - state_.x);
          Num(c, state_.y - baseline);
          c += "Td (";
        } else {
          c += "1 0 0 -1 ";
          Num(c, x);
          Num(c, baseline);
          c += "Tm (";
        }
        if (item.rotation != 90) {
          // Positions are written to hundredths: the next one is measured from the written one.
          state_.placed = true;
          state_.x = Round(x * 100) / 100;
          state_.y = Round(baseline * 100) / 100;
        }
        // Read through locals: the bytes written through q could otherwise be any of them.
        const ShapedGlyph* const glyphs = shaped_.data();
        const std::size_t count = shaped_.size();
        char32_t* const unicode = use.unicode.data();
        char* q = c.Reserve(4 * (count - i));
        const std::size_t first = i;
        for (; i < count && glyphs[i].font == font; ++i) {
          const ShapedGlyph& g = glyphs[i];
          if (unicode[g.glyph] == 0 && g.character != 0) [[unlikely]] {
            unicode[g.glyph] = g.character;
            use.drawn.push_back(g.glyph);
          }
          // Two bytes per glyph, its number (Identity-H), as a literal string: half the
          // bytes of hexadecimal in the page's largest part. A first byte under the first
          // escaped one (a line feed) and a plain second one are written as they are.
          const auto high = static_cast<unsigned char>(g.glyph >> 8);
          const auto low = static_cast<unsigned char>(g.glyph & 0xFF);
          if (high < '\n' && kEscapes[low] == 0) [[likely]] {
            q[0] = static_cast<char>(high);
            q[1] = static_cast<char>(low);
            q += 2;
          } else {
            q = LiteralByte(q, high);
            q = LiteralByte(q, low);
          }
        }
        c.End(q);
        c += ") Tj\n";
        // The pen's place after the run, for a run of the fallback file that follows it.
        if (i < count)
          for (std::size_t k = first; k < i; ++k) x += glyphs[k].advance;
      }
    }
  }

  // The item's frame, with the metrics of each font asked for kept: a page's texts take turns
  // among a few fonts. The last one is looked at first, as texts come in runs of one font.
  LineFrame Frame(const LaidItem& item) {
    const FontSpec& f = item.font;
    const auto same = [&f](const Metrics& m) {
      return m.font.size == f.size && m.font.bold == f.bold && m.font.italic == f.italic &&
             m.font.family == f.family;
    };
    if (lastMetrics_ >= metrics_.size() || !same(metrics_[lastMetrics_])) {
      std::size_t i = 0;
      while (i < metrics_.size() && !same(metrics_[i])) ++i;
      if (i == metrics_.size()) metrics_.push_back({f, fonts_.Ascent(f), fonts_.LineHeight(f)});
      lastMetrics_ = i;
    }
    const Metrics& m = metrics_[lastMetrics_];
    return LineFrame(item, item.lineHeight > 0 ? item.lineHeight : m.lineHeight, m.ascent);
  }

  void Rect(Content& c, const LaidItem& item) {
    const QRectF& b = item.box;
    Enter(c, Mode::Page);
    if (item.fill) {
      Fill(c, *item.fill);
      Num(c, b.left());
      Num(c, b.top());
      Num(c, b.width());
      Num(c, b.height());
      c += "re f\n";
    }
    if (item.pen) {
      Stroke(c, *item.pen, item.penWidth, false);
      double h = item.penWidth / 2;
      Num(c, b.left() + h);
      Num(c, b.top() + h);
      Num(c, b.width() - item.penWidth);
      Num(c, b.height() - item.penWidth);
      c += "re S\n";
    }
  }

  void Line(Content& c, const LaidItem& item) {
    Stroke(c, item.color, item.penWidth, item.dotted);
    Enter(c, Mode::Path);
    Num(c, item.p1.x());
    Num(c, item.p1.y());
    c += "m ";
    Num(c, item.p2.x());
    Num(c, item.p2.y());
    c += "l\n";
  }

  // Dark cells as filled runs of squares: crisp at any scale and on any reader.
  template <class IsDark>
  void Cells(Content& c, const QRectF& box, int columns, int rows, IsDark dark) {
    if (columns <= 0 || rows <= 0) return;
    const double cw = box.width() / columns;
    const double ch = box.height() / rows;
    Enter(c, Mode::Page);
    Fill(c, 0x000000);
    ForEachDarkRun(columns, rows, dark, [&](int row, int first, int last) {
      Num(c, box.left() + first * cw);
      Num(c, box.top() + row * ch);
      Num(c, (last - first) * cw);
      Num(c, ch);
      c += "re\n";
    });
    c += "f\n";
  }

  // A picture's streams, compressed once for every file that draws it (a form's logo is the
  // same picture in each document): kept by the picture's key, which its pixels' every change
  // renews.
  const ReportFonts::PdfWorkspace::Picture& Compressed(const QImage& source) {
    std::vector<ReportFonts::PdfWorkspace::Picture>& guardadas = work_.pictures;
    const qint64 chave = source.cacheKey();
    for (const ReportFonts::PdfWorkspace::Picture& p : guardadas)
      if (p.key == chave) return p;
    ReportFonts::PdfWorkspace::Picture p;
    p.key = chave;
    QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(rgb.width()) * 3 * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
      pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                    static_cast<std::size_t>(rgb.width()) * 3);
    p.dims = "/Type /XObject /Subtype /Image /Width " + std::to_string(rgb.width()) +
             " /Height " + std::to_string(rgb.height()) + " /BitsPerComponent 8";
    if (source.hasAlphaChannel()) {
      QImage alpha = source.convertToFormat(QImage::Format_ARGB32);
      std::string a;
      for (int y = 0; y < alpha.height(); ++y) {
        auto* line = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        for (int x = 0; x < alpha.width(); ++x) a.push_back(static_cast<char>(qAlpha(line[x])));
      }
      p.alpha = std::string(Deflated(a));
      p.hasAlpha = true;
    }
    p.rgb = std::string(Deflated(pixels));
    if (guardadas.size() == ReportFonts::PdfWorkspace::kPictures) guardadas.erase(guardadas.begin());
    guardadas.push_back(std::move(p));
    return guardadas.back();
  }

  std::string ImageObject(const QImage& source) {
    auto it = images_.find(&source);
    if (it != images_.end()) return it->second;
    const ReportFonts::PdfWorkspace::Picture& p = Compressed(source);
    std::string smask;
    if (p.hasAlpha) {
      int id = Reserve();
      Stream(id, p.dims + " /ColorSpace /DeviceGray /Filter /FlateDecode", p.alpha);
      smask = " /SMask " + Ref(id);
    }
    int id = Reserve();
    Stream(id, p.dims + " /ColorSpace /DeviceRGB /Filter /FlateDecode" + smask, p.rgb);
    std::string name = "Im" + std::to_string(images_.size() + 1);
    imageRefs_[name] = id;
    images_[&source] = name;
    return name;
  }

  void Image(Content& c, const LaidItem& item, std::set<std::string>& used) {
    const QImage& img = *item.image;
    if (item.pixelated) {
      Cells(c, item.box, img.width(), img.height(),
            [&img](int row, int col) { return qGray(img.pixel(col, row)) < 128; });
      return;
    }
    Enter(c, Mode::Page);
    std::string name = ImageObject(img);
    used.insert(name);
    c += "q ";
    Num(c, item.box.width());
    c += "0 0 ";
    Num(c, -item.box.height());
    Num(c, item.box.left());
    Num(c, item.box.bottom());
    c += "cm /" + name + " Do Q\n";
  }

  // Compressed into the workspace: valid until the next call.
  std::string_view Deflated(std::string_view data) { return work_.deflate(data, work_.deflated); }

  int WritePage(const LaidPage& page, int parent) {
    Content c(work_.content);
    state_ = State{};
    c += "0.75 0 0 -0.75 0 ";
    Num(c, page.height * kPoints, 3);
    c += "cm\n";
    std::set<std::string> images;
    for (const LaidItem& item : page.items) {
      switch (item.kind) {
        case LaidItem::Kind::Text: Text(c, item); break;
        case LaidItem::Kind::Rect: Rect(c, item); break;
        case LaidItem::Kind::Line: Line(c, item); break;
        case LaidItem::Kind::Image: Image(c, item, images); break;
        case LaidItem::Kind::Barcode:
          Cells(c, item.box, item.bars->columns, item.bars->rows,
                [&item](int row, int col) { return item.bars->Dark(row, col); });
          break;
      }
    }
    Enter(c, Mode::Page);
    const int contents = Reserve();
    Stream(contents, "/Filter /FlateDecode", Deflated(c.View()));
    std::string fonts;
    for (const FontUse* use : fontOrder_) fonts += "/" + use->name + " " + Ref(use->object) + " ";
    std::string xobjects;
    for (const std::string& name : images) xobjects += "/" + name + " " + Ref(imageRefs_[name]) + " ";
    std::string resources = "<< /Font << " + fonts + ">>";
    if (!xobjects.empty()) resources += " /XObject << " + xobjects + ">>";
    resources += " >>";
    const int id = Reserve();
    std::string box = "[0 0 ";
    Num(box, page.width * kPoints, 3);
    Num(box, page.height * kPoints, 3);
    box += "]";
    Object(id, "<< /Type /Page /Parent " + Ref(parent) + " /MediaBox " + box +
                   " /Resources " + resources + " /Contents " + Ref(contents) + " >>");
    return id;
  }

  void WriteFonts() {
    for (FontUse* u : fontOrder_) {
      FontUse& use = *u;
      const TrueTypeFont* font = use.font;
      // The glyphs drawn, by number: a few out of the font's thousands. The widths and the
      // text layer's map are this file's alone: nothing drawn by another file shows in them.
      used_.assign(use.drawn.begin(), use.drawn.end());
      std::sort(used_.begin(), used_.end());
      const std::shared_ptr<const ReportFonts::EmbeddedProgram> program =
          fonts_.Program(*font, used_);
      const ReportFonts::PdfWorkspace::FontTables& tables = TablesOf(*font, use);
      const std::string baseName = program->tag + "+" + font->PostScriptName();
      const double k = 1000.0 / font->UnitsPerEm();
      const int file = Reserve();
      Stream(file, "/Length1 " + std::to_string(program->length) + " /Filter /FlateDecode",
             program->deflated);
      const int descriptor = Reserve();
      int flags = 4;
      if (font->FixedPitch()) flags |= 1;
      if (font->ItalicAngle() != 0) flags |= 64;
      std::string bbox;
      for (int i = 0; i < 4; ++i) Num(bbox, font->BoundingBox()[i] * k);
      std::string d = "<< /Type /FontDescriptor /FontName /" + baseName +
                      " /Flags " + std::to_string(flags) + " /FontBBox [" + bbox + "] /ItalicAngle " +
                      std::to_string(font->ItalicAngle()) + " /Ascent ";
      Num(d, font->Ascent() * k);
      d += "/Descent ";
      Num(d, -font->Descent() * k);
      d += "/CapHeight ";
      Num(d, font->CapHeight() * k);
      d += "/StemV 80 /FontFile2 " + Ref(file) + " >>";
      Object(descriptor, d);
      const int cid = Reserve();
      // The width array, the largest part, goes straight into the file.
      Open(cid);
      out_ += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /";
      out_ += baseName;
      out_ += " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
      out_ += Ref(descriptor);
      out_ += " /CIDToGIDMap /Identity /DW 0 /W [";
      out_ += tables.widths;
      out_ += "] >>\nendobj\n";
      const int toUnicode = Reserve();
      Stream(toUnicode, "/Filter /FlateDecode", tables.toUnicode);
      Object(use.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName +
                             " /Encoding /Identity-H /DescendantFonts [" + Ref(cid) +
                             "] /ToUnicode " + Ref(toUnicode) + " >>");
    }
  }

  // The font's width array and text map of this file's glyphs, each read as the character it
  // drew: made anew unless a recent file drew exactly the same.
  const ReportFonts::PdfWorkspace::FontTables& TablesOf(const TrueTypeFont& font,
                                                        const FontUse& use) {
    drawn_.clear();
    for (std::uint16_t g : used_) drawn_.emplace_back(g, use.unicode[g]);
    std::vector<ReportFonts::PdfWorkspace::FontTables>& kept = work_.fontTables[&font];
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (kept[i].drawn != drawn_) continue;
      std::rotate(kept.begin() + static_cast<std::ptrdiff_t>(i),
                  kept.begin() + static_cast<std::ptrdiff_t>(i) + 1, kept.end());
      return kept.back();
    }
    if (kept.size() == ReportFonts::PdfWorkspace::kFontTables) kept.erase(kept.begin());
    ReportFonts::PdfWorkspace::FontTables& t = kept.emplace_back();
    t.drawn = drawn_;
    const double k = 1000.0 / font.UnitsPerEm();
    for (std::uint16_t g : used_) {
      char number[24];
      t.widths.append(number, static_cast<std::size_t>(Digits(number, g) - number));
      t.widths += " [";
      Num(t.widths, font.Advance(g) * k);
      t.widths += "] ";
    }
    t.toUnicode = Deflated(ToUnicode());
    return t;
  }

  // The text layer's map of the glyphs in drawn_.
  std::string ToUnicode() const {
    std::string m =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (std::size_t i = 0; i < drawn_.size(); i += 100) {
      std::size_t n = std::min<std::size_t>(100, drawn_.size() - i);
      m += std::to_string(n) + " beginbfchar\n";
      for (std::size_t k = i; k < i + n; ++k) {
        m += "<";
        Hex4(m, drawn_[k].first);
        m += "> <";
        Utf16Hex(m, drawn_[k].second);
        m += ">\n";
      }
      m += "endbfchar\n";
    }
    m += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return m;
  }

  std::string InfoDictionary() const {
    std::string d = "<< /Producer " + InfoString("joxPlau");
    auto add = [&d](const char* key, const std::string& value) {
      if (!value.empty()) d += std::string(" /") + key + " " + InfoString(value);
    };
    add("Title", doc_.title);
    add("Subject", doc_.subject);
    add("Keywords", doc_.keywords);
    add("Author", doc_.author);
    add("Creator", doc_.creator);
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[32];
    std::strftime(date, sizeof date, "(D:%Y%m%d%H%M%SZ)", &utc);
    d += std::string(" /CreationDate ") + date + " >>";
    return d;
  }

  const LaidDocument& doc_;
  ReportFonts& fonts_;
  ReportFonts::PdfWorkspace& work_;
  std::string& out_;
  std::vector<std::size_t> offsets_;
  std::map<const TrueTypeFont*, FontUse> fontUse_;
  // The fonts in the order the pages first use them (F1, F2...), the order they are written
  // in: the same document gives the same file, wherever its fonts were loaded in memory.
  std::vector<FontUse*> fontOrder_;
  std::map<const QImage*, std::string> images_;
  std::vector<ShapedGlyph> shaped_;
  std::vector<std::uint16_t> used_;
  std::vector<std::pair<std::uint16_t, char32_t>> drawn_;
  struct Metrics {
    FontSpec font;
    double ascent;
    double lineHeight;
  };
  std::vector<Metrics> metrics_;
  std::size_t lastMetrics_ = 0;
  const TrueTypeFont* lastFont_ = nullptr;
  FontUse* lastUse_ = nullptr;
  State state_;
  std::map<std::string, int> imageRefs_;
};

}  // namespace

std::string PdfDocumentWriter::ToBytes(const LaidDocument& doc) {
  if (!doc.fonts) throw std::runtime_error("Documento sem fontes");
  return std::string(Builder(doc).Build());
}

void PdfDocumentWriter::Write(const LaidDocument& doc, const std::filesystem::path& file) {
  if (!doc.fonts) throw std::runtime_error("Documento sem fontes");
  const std::string_view bytes = Builder(doc).Build();
  // Written whole beside the file and renamed over it: a crash or a full disk never leaves half
  // a PDF under its name. Not synced: a DANFE is made again from its filed XML, and a sync per
  // document would cost more than the document.
  WriteFileAtomicMakingFolder(file, bytes, std::filesystem::perms::unknown, WriteSync::Deferred);
}

}  // namespace jox
