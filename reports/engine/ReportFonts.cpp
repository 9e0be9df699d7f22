/*
 * Finds and loads the font files, measures, wraps and shapes text with them, and makes the subset
 * programs and Code 128 symbols that documents share. Every measurement starts in FaceOf, which
 * pairs a style with its main and fallback files; Resolve then picks the glyph of each character,
 * with a shortcut for printable ASCII. TextWidth, Wrap and Shape add the same advances, so text is
 * drawn as wide as it was measured. Even measuring changes the caches and work lists, with no
 * lock, so calls on one object must not overlap between threads.
 */
#include "reports/engine/ReportFonts.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

#include "model/CodeTable.h"
#include "model/TextUtils.h"
#include "reports/engine/BarcodeEncoder.h"
#include "reports/engine/Deflate.h"

namespace jox {

namespace {

// Families of the original forms and the file stem of their metric twin.
inline constexpr CodePair<std::string_view> kFamilias[] = {
    {"Arial", "LiberationSans"},
    {"Times New Roman", "LiberationSerif"},
    {"Courier New", "LiberationMono"},
    {"Lucida Console", "DejaVuSansMono"},
};

// The family that draws what the others lack.
constexpr std::string_view kReserva = "DejaVuSans";

// DejaVu says Oblique where Liberation says Italic, and its regular files carry no suffix at all.
std::string StyleSuffix(std::string_view stem, bool bold, bool italic) {
  bool dejavu = StartsWith(stem, "DejaVu");
  if (bold && italic) return dejavu ? "-BoldOblique" : "-BoldItalic";
  if (bold) return "-Bold";
  if (italic) return dejavu ? "-Oblique" : "-Italic";
  return dejavu ? "" : "-Regular";
}

// Glyphs of the characters the forms print most (ASCII and the letters of Portuguese): every
// program holds them, so most documents share one.
std::set<std::uint16_t> BaseGlyphs(const TrueTypeFont& font) {
  // A set, since several characters may map to one glyph; it also hands the glyphs over in
  // ascending order.
  std::set<std::uint16_t> glyphs;
  for (char32_t c = 0x20; c < 0x7F; ++c) glyphs.insert(font.GlyphIndex(c));
  for (std::string_view letras : {"ÁÂÃÀÇÉÊÍÓÔÕÚÜáâãàçéêíóôõúüºª°§"})
    for (std::size_t pos = 0; pos < letras.size();) glyphs.insert(font.GlyphIndex(Utf8Next(letras, pos)));
  return glyphs;
}

}  // namespace

ReportFonts::ReportFonts()
    : ReportFonts({"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu"}) {}

ReportFonts::ReportFonts(std::vector<std::filesystem::path> folders)
    : folders_(std::move(folders)) {}

// The first folder holding the file wins, so the order of the folders matters.
std::filesystem::path ReportFonts::FileOf(std::string_view stem, bool bold, bool italic) const {
  std::string name = std::string(stem) + StyleSuffix(stem, bold, italic) + ".ttf";
  for (const auto& folder : folders_) {
    std::filesystem::path file = folder / name;
    std::error_code ec;
    // The error code keeps a missing or unreadable folder from throwing, so the search goes on to
    // the next one.
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  throw std::runtime_error("Fonte não encontrada: " + name);
}

// One object per path, kept as long as this one lives: faces and shaped glyphs hold bare pointers
// to it. Should the constructor throw, the slot stays empty and the next call tries again.
const TrueTypeFont* ReportFonts::Load(const std::filesystem::path& file) {
  auto& slot = fonts_[file];
  if (!slot) slot = std::make_unique<TrueTypeFont>(file);
  return slot.get();
}

// Faces sit behind unique_ptr, so last_ and the references handed out stay valid when the list
// grows.
const ReportFonts::Face& ReportFonts::FaceOf(const FontSpec& spec) {
  auto same = [&spec](const Face& f) {
    return f.bold == spec.bold && f.italic == spec.italic && f.family == spec.family;
  };
  if (last_ && same(*last_)) return *last_;
  for (const auto& f : faces_)
    if (same(*f)) return *(last_ = f.get());
  auto face = std::make_unique<Face>();
  face->family = spec.family;
  face->bold = spec.bold;
  face->italic = spec.italic;
  bool ok;
  std::string_view stem = FindValueByCode(spec.family, kFamilias, ok);
  face->primary = Load(FileOf(stem, spec.bold, spec.italic));
  try {
    face->fallback = Load(FileOf(kReserva, spec.bold, spec.italic));
  } catch (const std::runtime_error&) {
    face->fallback = nullptr;  // without the fallback file a lacking character prints as "?"
  }
  // Load gives one pointer per path, so equal pointers mean the same file, where a second search
  // could find nothing more.
  if (face->fallback == face->primary) face->fallback = nullptr;
  face->question = face->primary->GlyphIndex(U'?');
  // Indexed from the blank: "A" (0x41) is entry 33 and "~" the last, 94. A glyph of 0 marks a
  // character the file lacks and sends TextWidth and Shape to Resolve.
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    face->asciiGlyph[c - 0x20] = face->primary->GlyphIndex(c);
    face->asciiAdvance[c - 0x20] = face->primary->Advance(face->asciiGlyph[c - 0x20]);
  }
  faces_.push_back(std::move(face));
  return *(last_ = faces_.back().get());
}

const TrueTypeFont& ReportFonts::Font(const FontSpec& spec) { return *FaceOf(spec).primary; }

// Scale is pixels per unit of the primary file, even when the fallback draws the character.
ShapedGlyph ReportFonts::Resolve(const Face& face, char32_t c, double scale) const {
  // A tab is a blank on paper; other control characters have nothing to draw.
  if (c == U'\t') c = U' ';
  ShapedGlyph g;
  g.character = c;
  g.font = face.primary;
  g.glyph = c >= 0x20 ? face.primary->GlyphIndex(c) : 0;
  // Glyph 0 means the file lacks the character.
  if (g.glyph == 0 && c >= 0x20 && face.fallback) {
    std::uint16_t other = face.fallback->GlyphIndex(c);
    if (other != 0) {
      g.font = face.fallback;
      g.glyph = other;
    }
  }
  // The character changes along with the glyph, so the text layer reads the "?" that is seen.
  if (g.glyph == 0) {
    g.font = face.primary;
    g.glyph = face.question;
    g.character = U'?';
  }
  // Files may divide the em differently, so a fallback advance is brought to the primary's units
  // first: 1000 units of a 2000-unit em, at scale 0.01 with a 1000-unit primary, give 5 pixels.
  g.advance = static_cast<double>(g.font->Advance(g.glyph)) * scale * face.primary->UnitsPerEm() /
              g.font->UnitsPerEm();
  return g;
}

// ASCII advances add up as whole font units and are scaled once at the end, so long texts gather
// no rounding error: 1500 units at size 10 on a 2000-unit em are 7.5 pixels.
double ReportFonts::TextWidth(const FontSpec& spec, std::string_view text) {
  const Face& face = FaceOf(spec);
  const TrueTypeFont& font = *face.primary;
  long long units = 0;
  double other = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F && face.asciiGlyph[byte - 0x20] != 0) {
      ++pos;
      units += face.asciiAdvance[byte - 0x20];
      continue;
    }
    // Scale 1 returns the advance in primary units, ready for the same final scaling.
    other += Resolve(face, Utf8Next(text, pos), 1.0).advance;
  }
  return (static_cast<double>(units) + other) * spec.size / font.UnitsPerEm();
}

double ReportFonts::Ascent(const FontSpec& spec) {
  const TrueTypeFont& font = Font(spec);
  return std::round(font.Ascent() * spec.size / font.UnitsPerEm());
}

double ReportFonts::Descent(const FontSpec& spec) {
  const TrueTypeFont& font = Font(spec);
  return std::round(font.Descent() * spec.size / font.UnitsPerEm());
}

// Each part is rounded before the sum: 10.6 and 2.6 make 11 + 3 = 14, not 13.
double ReportFonts::LineHeight(const FontSpec& spec) {
  return Ascent(spec) + Descent(spec);
}

// Where the separators stand is not checked, so "1.2.3" passes; a sign alone, or a blank inside as
// in "10 %", does not.
bool ReportFonts::IsNumber(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b < e && (text[b] == '-' || text[b] == '+')) ++b;
  if (b < e && text[e - 1] == '%') --e;
  bool digit = false;
  for (std::size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '.' && c != ',') return false;
  }
  return digit;
}

bool ReportFonts::IsMailAddress(std::string_view word) {
  const std::size_t at = word.find('@');
  return at != std::string_view::npos && at > 0 && at + 1 < word.size() &&
         word.find(' ') == std::string_view::npos;
}

bool ReportFonts::IsMailAddressList(std::string_view text) {
  bool any = false, other = false;
  // Words end at blanks only, so one may hold a line break; such a word is no address. Lone ";"
  // and "," are let through, but without one address the answer is false.
  ForEachWord(text, [&](std::size_t b, std::size_t e) {
    const std::string_view word = text.substr(b, e - b);
    const bool address = IsMailAddress(word) && word.find_first_of("\r\n") == std::string_view::npos;
    any = any || address;
    other = other || (!address && word != ";" && word != ",");
  });
  return any && !other;
}

std::vector<std::string> ReportFonts::Wrap(const FontSpec& spec, std::string_view text,
                                           double width) {
  const Face& face = FaceOf(spec);
  const double scale = spec.size / face.primary->UnitsPerEm();
  std::vector<std::string> lines;
  // Code points of one paragraph with their byte offsets and advances, in lists kept between
  // calls.
  std::vector<std::size_t>& offsets = wrapOffsets_;
  std::vector<double>& advances = wrapAdvances_;
  std::vector<char32_t>& chars = wrapChars_;
  auto wrapParagraph = [&](std::string_view para) {
    offsets.clear();
    advances.clear();
    chars.clear();
    for (std::size_t pos = 0; pos < para.size();) {
      offsets.push_back(pos);
      char32_t c = Utf8Next(para, pos);
      chars.push_back(c);
      advances.push_back(Resolve(face, c, scale).advance);
    }
    // One offset past the last character, so offsets[n] closes the slice of a line that runs to
    // the end.
    offsets.push_back(para.size());
    const std::size_t n = chars.size();
    // An empty paragraph still gives a line, which keeps blank lines of the text.
    if (n == 0) {
      lines.emplace_back();
      return;
    }
    std::size_t start = 0;
    while (start < n) {
      double used = 0;
      std::size_t i = start;
      std::size_t lastBlank = n;  // none yet
      while (i < n) {
        if (chars[i] == U' ') lastBlank = i;
        // The first character is taken even when too wide, so each line moves forward. The small
        // margin forgives rounding in the summed advances.
        if (used + advances[i] > width + 1e-9 && i > start) break;
        used += advances[i];
        ++i;
      }
      // The cut falls before the first character that did not fit; the cases below move it, and an
      // ordinary word too wide for the line keeps it.
      std::size_t end = i;
      std::size_t next = i;
      if (i < n) {
        if (chars[i] == U' ') {
          end = i;
        } else if (lastBlank != n && lastBlank > start) {
          end = lastBlank;
        } else {
          // A word alone wider than the line. A number breaks after its last thousands
          // separator that fits, so no group of digits is torn apart.
          std::size_t wordEnd = i;
          while (wordEnd < n && chars[wordEnd] != U' ') ++wordEnd;
          const std::string_view word = para.substr(offsets[start], offsets[wordEnd] - offsets[start]);
          std::size_t wordStart = start;
          while (wordStart > 0 && chars[wordStart - 1] != U' ') --wordStart;
          if (IsNumber(word)) {
            // Else after its first separator, or whole, wider than the line.
            end = start;
            // With seven characters fitting, "1.234.567,89" breaks into "1.234." and "567,89". A
            // separator that opens the line is passed over, or it would stand alone.
            for (std::size_t k = i; k > start + 1; --k)
              if (chars[k - 1] == U'.') {
                end = k;
                break;
              }
            if (end == start) {
              // All before i was searched already, so the search goes on from there: "123456.789"
              // with room for three gives "123456." and "789".
              end = i + 1;
              while (end < wordEnd && chars[end - 1] != U'.') ++end;
            }
          } else if (IsMailAddress(para.substr(offsets[wordStart], offsets[wordEnd] - offsets[wordStart]))) {
            // An address breaks after the last of its marks that fits, else after its first
            // mark, wider than the line.
            end = start;
            for (std::size_t k = i; k > start; --k)
              if (IsMailBreak(chars[k - 1])) {
                end = k;
                break;
              }
            if (end == start) {
              end = i + 1;
              while (end < wordEnd && !IsMailBreak(chars[end - 1])) ++end;
            }
          }
        }
        next = end;
      }
      // Blanks where a line breaks are dropped; the text's own last blanks are kept.
      std::size_t trimmed = end;
      // Only a line that was cut loses its blanks; the one that reaches the paragraph's end keeps
      // them.
      if (i < n)
        while (trimmed > start && chars[trimmed - 1] == U' ') --trimmed;
      lines.emplace_back(para.substr(offsets[start], offsets[trimmed] - offsets[start]));
      while (next < n && chars[next] == U' ') ++next;
      if (next == start) ++next;
      start = next;
    }
  };
  std::size_t begin = 0;
  // Runs one step past the end to flush the last paragraph, so an empty text gives one empty line
  // and a closing line break adds another. CR LF counts as one break.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      wrapParagraph(text.substr(begin, i - begin));
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      begin = i + 1;
    }
  }
  return lines;
}

// Replaces what out held. Advances come already scaled to pixels, unlike the sum in TextWidth.
double ReportFonts::Shape(const FontSpec& spec, std::string_view text, std::vector<ShapedGlyph>& out) {
  const Face& face = FaceOf(spec);
  const double scale = spec.size / face.primary->UnitsPerEm();
  out.clear();
  double width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F && face.asciiGlyph[byte - 0x20] != 0) {
      ++pos;
      const double advance = face.asciiAdvance[byte - 0x20] * scale;
      out.push_back({face.primary, face.asciiGlyph[byte - 0x20], byte, advance});
      width += advance;
      continue;
    }
    out.push_back(Resolve(face, Utf8Next(text, pos), scale));
    width += out.back().advance;
  }
  return width;
}

ReportFonts::PdfWorkspace& ReportFonts::PdfBuffers() {
  // Made on the first PDF: fonts that only measure or print never hold a compressor.
  if (!pdf_) pdf_ = std::make_unique<PdfWorkspace>();
  return *pdf_;
}

std::shared_ptr<const ReportFonts::EmbeddedProgram> ReportFonts::Program(
    const TrueTypeFont& font, const std::vector<std::uint16_t>& glyphs) {
  // Keyed by the font's address, so the font must live as long as this object, as those from Load
  // do.
  ProgramCache& cache = programs_[&font];
  const auto count = static_cast<std::size_t>(font.GlyphCount());
  if (cache.common.empty()) {
    cache.common.assign(count, false);
    for (std::uint16_t g : BaseGlyphs(font))
      if (g < count) {
        cache.common[g] = true;
        cache.commonGlyphs.push_back(g);
      }
  }
  std::vector<std::uint16_t>& beyond = beyond_;
  beyond.clear();
  for (std::uint16_t g : glyphs)
    if (g < count && !cache.common[g]) beyond.push_back(g);
  // Sorted and without repeats, the list is a key that ignores drawing order: 9, 5, 9 and 5, 9
  // find the same program.
  std::sort(beyond.begin(), beyond.end());
  beyond.erase(std::unique(beyond.begin(), beyond.end()), beyond.end());
  auto& made = cache.made;
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (made[i].first != beyond) continue;
    // The newest last: the common program, asked for most, stays.
    std::rotate(made.begin() + static_cast<std::ptrdiff_t>(i),
                made.begin() + static_cast<std::ptrdiff_t>(i) + 1, made.end());
    return made.back().second;
  }
  std::vector<std::uint16_t> all = cache.commonGlyphs;
  all.insert(all.end(), beyond.begin(), beyond.end());
  const std::string program = font.Subset(all);
  auto fresh = std::make_shared<EmbeddedProgram>();
  // The size before compression, which the deflated bytes alone do not tell.
  fresh->length = program.size();
  fresh->deflated = Deflate(program, Z_BEST_COMPRESSION);
  // Six capitals that differ whenever the glyph set does, as subset fonts are named.
  unsigned long h =
      crc32(0L, reinterpret_cast<const Bytef*>(program.data()), static_cast<uInt>(program.size()));
  // Base 26 digits, lowest first: 28 would give "CBAAAA".
  for (int i = 0; i < 6; ++i) {
    fresh->tag.push_back(static_cast<char>('A' + h % 26));
    h /= 26;
  }
  // A few: documents with signs beyond the common ones are few, and seldom alike.
  constexpr std::size_t kKept = 8;
  // A hit moves its program to the back, so the front is the one unused longest. Callers that
  // still hold it keep it alive through their shared_ptr.
  if (made.size() == kKept) made.erase(made.begin());
  made.emplace_back(beyond, std::move(fresh));
  return made.back().second;
}

std::shared_ptr<const BarcodeModules> ReportFonts::Code128(std::string_view data) {
  for (const auto& [texto, simbolo] : code128_)
    if (texto == data) return simbolo;
  // A few suffice: a form draws its key and at most one other code.
  constexpr std::size_t kGuardados = 4;
  // Hits do not reorder this list, unlike in Program: the symbol encoded first leaves first.
  if (code128_.size() == kGuardados) code128_.erase(code128_.begin());
  auto simbolo = std::make_shared<const BarcodeModules>(BarcodeEncoder::Code128(data));
  code128_.emplace_back(std::string(data), simbolo);
  return simbolo;
}

}  // namespace jox
