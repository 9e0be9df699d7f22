#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "reports/engine/Deflate.h"
#include "reports/engine/FontSpec.h"
#include "reports/engine/LaidItemPool.h"
#include "reports/engine/TrueTypeFont.h"

namespace jox {

// A character as it is drawn: the font file whose glyph draws it, the glyph, the character the
// text layer reads for it and its advance in pixels.
struct ShapedGlyph {
  const TrueTypeFont* font = nullptr;
  std::uint16_t glyph = 0;
  char32_t character = 0;
  double advance = 0;
};

// The fonts of the printed forms, loaded by file from the distribution's Liberation and DejaVu
// packages (metric twins of the families the forms were drawn with), and every measurement the
// layouts make with them. A character the family's file lacks (an emoji, a rare symbol) is
// drawn from DejaVu Sans, which has many more, or as "?" when that lacks it too: never as the
// empty box of a missing glyph. One object serves any number of reports; share it to share its
// caches.
class ReportFonts {
 public:
  // The Debian folders of fonts-liberation and fonts-dejavu-core.
  ReportFonts();
  explicit ReportFonts(std::vector<std::filesystem::path> folders);
  ReportFonts(const ReportFonts&) = delete;
  ReportFonts& operator=(const ReportFonts&) = delete;

  // Where the files are looked for, in order.
  const std::vector<std::filesystem::path>& Folders() const { return folders_; }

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
  // blanks, within a word only when the word alone is wider than a line; a number (digits
  // with "." and ",") then breaks only after a thousands separator, and a mail address only
  // where IsMailBreak allows: where none of its pieces fits, the line holds the piece whole,
  // wider than asked, for the caller to make the text smaller. Blanks where a line breaks are
  // dropped.
  std::vector<std::string> Wrap(const FontSpec& spec, std::string_view text, double width);

  // A printed number: digits with "." and "," between them, a sign before and "%" after at
  // most ("1.234.567,89", "-2,50", "10,00%").
  static bool IsNumber(std::string_view text);
  // A word (no blank) holding a mail address: an "@" with a character on each side
  // ("contas@empresa.com.br", or several addresses joined by "," or ";").
  static bool IsMailAddress(std::string_view word);
  // Where a mail address may be broken: after its "@", after a dot, or after the "," or ";"
  // between two addresses; never inside a name, which would read as another address.
  static bool IsMailBreak(char32_t c) { return c == U'@' || c == U'.' || c == U',' || c == U';'; }
  // A text made of mail addresses alone, between blanks.
  static bool IsMailAddressList(std::string_view text);
  // Calls f(begin, end) with the byte offsets of each run of characters between blanks.
  template <class F>
  static void ForEachWord(std::string_view text, F f) {
    for (std::size_t b = 0; b < text.size();) {
      if (text[b] == ' ') {
        ++b;
        continue;
      }
      std::size_t e = text.find(' ', b);
      if (e == std::string_view::npos) e = text.size();
      f(b, e);
      b = e;
    }
  }

  // The glyphs that draw the text, each from the file that has it; returns the sum of their
  // advances, taken in order.
  double Shape(const FontSpec& spec, std::string_view text, std::vector<ShapedGlyph>& out);

  // The compressed font program embedded in PDF files: the glyphs of the characters the forms
  // print most (ASCII and the letters of Portuguese) with those the document draws besides. It
  // depends on the document alone, so a file tells nothing of the documents printed before it,
  // and the usual document shares the program of the common glyphs, made once. Its tag changes
  // with the glyph set.
  struct EmbeddedProgram {
    std::string deflated;
    std::size_t length = 0;
    std::string tag;
  };
  // `glyphs`: those a document draws, in any order.
  std::shared_ptr<const EmbeddedProgram> Program(const TrueTypeFont& font,
                                                 const std::vector<std::uint16_t>& glyphs);

  // Where the pages laid with these fonts take their item storage and give it back.
  LaidItemPool& ItemPool() { return pool_; }

  // The Code 128 symbol of the data, kept for the next reports laid with these fonts: the PDF
  // and the printed copy of a document draw the same key, and the encoder's start-up costs
  // more than the rest of the bars.
  std::shared_ptr<const BarcodeModules> Code128(std::string_view data);

  // What the PDF writer keeps from file to file: its compressor, whose tables a new one would
  // fetch and fault in anew for every file, and its buffers, which keep their memory.
  struct PdfWorkspace {
    // zlib's fastest level: a page is compressed once and read once.
    Deflater deflate{1};
    std::string file;
    std::string content;
    std::string deflated;
    // A font's width array and its compressed map from glyphs to characters for the glyphs one
    // file drew, each read as the character it drew there: kept for the files that draw exactly
    // these (the captions' fonts draw the same in every form), and for no other.
    struct FontTables {
      std::vector<std::pair<std::uint16_t, char32_t>> drawn;
      std::string widths;
      std::string toUnicode;
    };
    static constexpr std::size_t kFontTables = 4;
    // By font, the last few made, the newest last.
    std::map<const TrueTypeFont*, std::vector<FontTables>> fontTables;
    // The last pictures drawn, their streams compressed: a form's logo in every file.
    struct Picture {
      std::int64_t key = 0;
      std::string dims;
      std::string rgb;
      std::string alpha;
      bool hasAlpha = false;
    };
    static constexpr std::size_t kPictures = 4;
    std::vector<Picture> pictures;
  };
  PdfWorkspace& PdfBuffers();

 private:
  // A family and style with the file that draws its characters and the one that draws the
  // characters it lacks.
  struct Face {
    std::string family;
    bool bold = false;
    bool italic = false;
    const TrueTypeFont* primary = nullptr;
    const TrueTypeFont* fallback = nullptr;
    std::uint16_t question = 0;
    // Printable ASCII, most of every text: glyph and advance (font units) in the primary file.
    std::uint16_t asciiGlyph[95] = {};
    int asciiAdvance[95] = {};
  };
  const Face& FaceOf(const FontSpec& spec);
  const TrueTypeFont* Load(const std::filesystem::path& file);
  std::filesystem::path FileOf(std::string_view stem, bool bold, bool italic) const;
  ShapedGlyph Resolve(const Face& face, char32_t c, double scale) const;

  std::vector<std::filesystem::path> folders_;
  std::map<std::filesystem::path, std::unique_ptr<TrueTypeFont>> fonts_;
  // Few styles are ever used: a short list searched in order is the quickest lookup, and the
  // last face found answers the next measurement of the same style at once.
  std::vector<std::unique_ptr<Face>> faces_;
  const Face* last_ = nullptr;
  struct ProgramCache {
    // By glyph: whether it is one of the common glyphs.
    std::vector<bool> common;
    std::vector<std::uint16_t> commonGlyphs;
    // The programs made last, the newest last, each by the glyphs it holds beyond the common
    // ones (none for the common program).
    std::vector<std::pair<std::vector<std::uint16_t>, std::shared_ptr<const EmbeddedProgram>>> made;
  };
  std::map<const TrueTypeFont*, ProgramCache> programs_;
  // Glyphs beyond the common ones of the program asked for, kept from call to call.
  std::vector<std::uint16_t> beyond_;
  LaidItemPool pool_;
  // The last few symbols encoded, the newest last.
  std::vector<std::pair<std::string, std::shared_ptr<const BarcodeModules>>> code128_;
  std::unique_ptr<PdfWorkspace> pdf_;
  std::vector<std::size_t> wrapOffsets_;
  std::vector<double> wrapAdvances_;
  std::vector<char32_t> wrapChars_;
};

}  // namespace jox
