#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace jox {

// One TrueType font file read whole: the metrics the layouts measure with and the glyph data
// the PDF embeds. Measuring from the file itself, rather than through a platform font engine,
// makes every machine (and every output: screen, printer, PDF) break lines at the same place.
class TrueTypeFont {
 public:
  // Throws std::runtime_error naming the file when it cannot be read or is not a TrueType
  // font with outlines.
  explicit TrueTypeFont(const std::filesystem::path& file);

  const std::filesystem::path& File() const { return file_; }
  // The PostScript name (name table, id 6), blanks removed.
  const std::string& PostScriptName() const { return postScriptName_; }

  int UnitsPerEm() const { return unitsPerEm_; }
  int GlyphCount() const { return glyphCount_; }
  // The Windows ascent and descent (OS/2), the ones a GDI text height is made of.
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  // Font bounding box in font units: xMin, yMin, xMax, yMax.
  const int* BoundingBox() const { return bbox_; }
  int CapHeight() const { return capHeight_; }
  int ItalicAngle() const { return italicAngle_; }
  bool FixedPitch() const { return fixedPitch_; }

  // Glyph of a Unicode code point; 0 (the missing glyph) when the font has none.
  std::uint16_t GlyphIndex(char32_t c) const;
  // Advance width in font units.
  int Advance(std::uint16_t glyph) const;

  // A font program holding only the given glyphs (and the glyphs they are composed of), with
  // every glyph number kept, so a document addresses glyphs by their number in the full font.
  std::string Subset(const std::vector<std::uint16_t>& glyphs) const;

 private:
  struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  std::string_view TableData(const char* tag) const;
  const Table* FindTable(const char* tag) const;
  void ReadCmap();
  void ReadCmapBeyondBmp(std::string_view cmap);
  void ReadName();
  // Offsets of glyph g in glyf (loca); begin == end for an empty glyph.
  void GlyphRange(std::uint16_t g, std::uint32_t& begin, std::uint32_t& end) const;
  void AddComponents(std::uint16_t g, std::vector<bool>& keep) const;

  std::filesystem::path file_;
  std::string data_;
  std::unordered_map<std::string, Table> tables_;
  std::string postScriptName_;
  int unitsPerEm_ = 2048;
  int glyphCount_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  int bbox_[4] = {0, 0, 0, 0};
  int capHeight_ = 0;
  int italicAngle_ = 0;
  bool fixedPitch_ = false;
  bool longLoca_ = false;
  int numberOfHMetrics_ = 0;
  // Glyphs of the Basic Multilingual Plane by code point, and the ranges of the planes past it.
  std::vector<std::uint16_t> bmp_;
  struct Group {
    char32_t first;
    char32_t last;
    std::uint32_t glyph;
  };
  std::vector<Group> beyondBmp_;
  std::vector<std::uint16_t> advances_;
};

}  // namespace jox
