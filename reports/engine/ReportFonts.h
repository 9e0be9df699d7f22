#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "reports/engine/FontSpec.h"
#include "reports/engine/TrueTypeFont.h"

namespace jox {

// The fonts of the printed forms, loaded by file from the distribution's Liberation and DejaVu
// packages (metric twins of the families the forms were drawn with), and every measurement the
// layouts make with them. One object serves any number of reports; share it to share its
// caches.
class ReportFonts {
 public:
  // The Debian folders of fonts-liberation and fonts-dejavu-core.
  ReportFonts();
  explicit ReportFonts(std::vector<std::filesystem::path> folders);
  ReportFonts(const ReportFonts&) = delete;
  ReportFonts& operator=(const ReportFonts&) = delete;

  // The file of a family and style: Arial → Liberation Sans, Times New Roman → Liberation
  // Serif, Courier New → Liberation Mono, Lucida Console → DejaVu Sans Mono; any other name
  // takes Liberation Sans. Throws std::runtime_error when the file is in no folder.
  const TrueTypeFont& Font(const FontSpec& spec);

  double TextWidth(const FontSpec& spec, std::string_view text);
  // Ascent and descent in pixels, and a line's height as a text editor of the original
  // platform spaced them: the two rounded to whole pixels.
  double Ascent(const FontSpec& spec);
  double Descent(const FontSpec& spec);
  double LineHeight(const FontSpec& spec);

  // The text broken into lines no wider than width: at line breaks (CR LF, CR or LF) and at
  // blanks, within a word only when the word alone is wider than a line. Blanks where a line
  // breaks are dropped.
  std::vector<std::string> Wrap(const FontSpec& spec, std::string_view text, double width);

  // Glyphs and their advances in pixels, for drawing.
  void Shape(const FontSpec& spec, std::string_view text, std::vector<std::uint16_t>& glyphs,
             std::vector<double>& advances);

  // The compressed font program embedded in PDF files: every glyph used so far by any
  // document in this font, so that one program serves many documents. Its tag changes when
  // glyphs are added.
  struct EmbeddedProgram {
    std::string deflated;
    std::size_t length = 0;
    std::string tag;
  };
  const EmbeddedProgram& Program(const TrueTypeFont& font, const std::set<std::uint16_t>& glyphs);

 private:
  std::filesystem::path FileOf(const FontSpec& spec) const;

  std::vector<std::filesystem::path> folders_;
  std::map<std::filesystem::path, std::unique_ptr<TrueTypeFont>> fonts_;
  // By family and style, so a measurement finds its font without building a path.
  std::map<std::tuple<std::string, bool, bool>, const TrueTypeFont*> byStyle_;
  struct ProgramCache {
    std::set<std::uint16_t> glyphs;
    EmbeddedProgram program;
  };
  std::map<const TrueTypeFont*, ProgramCache> programs_;
};

}  // namespace jox
