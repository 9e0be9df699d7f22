#include "reports/engine/ReportFonts.h"

#include <zlib.h>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "model/CodeTable.h"
#include "model/TextUtils.h"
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

std::string StyleSuffix(std::string_view stem, bool bold, bool italic) {
  bool dejavu = StartsWith(stem, "DejaVu");
  if (bold && italic) return dejavu ? "-BoldOblique" : "-BoldItalic";
  if (bold) return "-Bold";
  if (italic) return dejavu ? "-Oblique" : "-Italic";
  return dejavu ? "" : "-Regular";
}

// Glyphs of the characters the forms print most (ASCII and the letters of Portuguese), so the
// first document already embeds a program the next ones can share; others join when used.
std::set<std::uint16_t> BaseGlyphs(const TrueTypeFont& font) {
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

std::filesystem::path ReportFonts::FileOf(const FontSpec& spec) const {
  bool ok;
  std::string_view stem = FindValueByCode(spec.family, kFamilias, ok);
  std::string name = std::string(stem) + StyleSuffix(stem, spec.bold, spec.italic) + ".ttf";
  for (const auto& folder : folders_) {
    std::filesystem::path file = folder / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  throw std::runtime_error("Fonte não encontrada: " + name);
}

const TrueTypeFont& ReportFonts::Font(const FontSpec& spec) {
  auto key = std::make_tuple(spec.family, spec.bold, spec.italic);
  auto found = byStyle_.find(key);
  if (found != byStyle_.end()) return *found->second;
  std::filesystem::path file = FileOf(spec);
  auto& slot = fonts_[file];
  if (!slot) slot = std::make_unique<TrueTypeFont>(file);
  byStyle_[key] = slot.get();
  return *slot;
}

double ReportFonts::TextWidth(const FontSpec& spec, std::string_view text) {
  const TrueTypeFont& font = Font(spec);
  long long units = 0;
  for (std::size_t pos = 0; pos < text.size();) units += font.Advance(font.GlyphIndex(Utf8Next(text, pos)));
  return static_cast<double>(units) * spec.size / font.UnitsPerEm();
}

double ReportFonts::Ascent(const FontSpec& spec) {
  const TrueTypeFont& font = Font(spec);
  return std::round(font.Ascent() * spec.size / font.UnitsPerEm());
}

double ReportFonts::Descent(const FontSpec& spec) {
  const TrueTypeFont& font = Font(spec);
  return std::round(font.Descent() * spec.size / font.UnitsPerEm());
}

double ReportFonts::LineHeight(const FontSpec& spec) {
  return Ascent(spec) + Descent(spec);
}

std::vector<std::string> ReportFonts::Wrap(const FontSpec& spec, std::string_view text,
                                           double width) {
  const TrueTypeFont& font = Font(spec);
  const double scale = spec.size / font.UnitsPerEm();
  std::vector<std::string> lines;
  // Code points of one paragraph with their byte offsets and advances.
  std::vector<std::size_t> offsets;
  std::vector<double> advances;
  std::vector<char32_t> chars;
  auto wrapParagraph = [&](std::string_view para) {
    offsets.clear();
    advances.clear();
    chars.clear();
    for (std::size_t pos = 0; pos < para.size();) {
      offsets.push_back(pos);
      char32_t c = Utf8Next(para, pos);
      chars.push_back(c);
      advances.push_back(font.Advance(font.GlyphIndex(c)) * scale);
    }
    offsets.push_back(para.size());
    const std::size_t n = chars.size();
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
        if (used + advances[i] > width + 1e-9 && i > start) break;
        used += advances[i];
        ++i;
      }
      std::size_t end = i;
      std::size_t next = i;
      if (i < n) {
        if (chars[i] == U' ') {
          end = i;
        } else if (lastBlank != n && lastBlank > start) {
          end = lastBlank;
        }
        next = end;
      }
      // Blanks where a line breaks are dropped; the text's own last blanks are kept.
      std::size_t trimmed = end;
      if (i < n)
        while (trimmed > start && chars[trimmed - 1] == U' ') --trimmed;
      lines.emplace_back(para.substr(offsets[start], offsets[trimmed] - offsets[start]));
      while (next < n && chars[next] == U' ') ++next;
      if (next == start) ++next;
      start = next;
    }
  };
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      wrapParagraph(text.substr(begin, i - begin));
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      begin = i + 1;
    }
  }
  return lines;
}

void ReportFonts::Shape(const FontSpec& spec, std::string_view text,
                        std::vector<std::uint16_t>& glyphs, std::vector<double>& advances) {
  const TrueTypeFont& font = Font(spec);
  const double scale = spec.size / font.UnitsPerEm();
  glyphs.clear();
  advances.clear();
  for (std::size_t pos = 0; pos < text.size();) {
    std::uint16_t g = font.GlyphIndex(Utf8Next(text, pos));
    glyphs.push_back(g);
    advances.push_back(font.Advance(g) * scale);
  }
}

const ReportFonts::EmbeddedProgram& ReportFonts::Program(const TrueTypeFont& font,
                                                          const std::set<std::uint16_t>& glyphs) {
  ProgramCache& cache = programs_[&font];
  bool grow = cache.program.deflated.empty();
  if (grow) cache.glyphs = BaseGlyphs(font);
  for (std::uint16_t g : glyphs) grow = cache.glyphs.insert(g).second || grow;
  if (grow) {
    std::string program = font.Subset({cache.glyphs.begin(), cache.glyphs.end()});
    cache.program.length = program.size();
    cache.program.deflated = Deflate(program, Z_BEST_COMPRESSION);
    // Six capitals that differ whenever the glyph set does, as subset fonts are named.
    unsigned long h = crc32(0L, reinterpret_cast<const Bytef*>(program.data()),
                            static_cast<uInt>(program.size()));
    std::string tag;
    for (int i = 0; i < 6; ++i) {
      tag.push_back(static_cast<char>('A' + h % 26));
      h /= 26;
    }
    cache.program.tag = tag;
  }
  return cache.program;
}

}  // namespace jox
