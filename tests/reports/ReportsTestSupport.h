#pragma once

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "reports/engine/LaidDocument.h"
#include "reports/engine/ReportFonts.h"

namespace jox::test {

// The fonts every test of the forms measures with (one object, so its caches are shared).
std::shared_ptr<ReportFonts> Fonts();

// The text of one page (from 1) or of the whole file, by pdftotext with its layout kept.
std::string PdfText(const std::filesystem::path& pdf, int page = 0);
// The fields of pdfinfo ("Title", "Pages", "Page size", "Keywords" ...).
std::string PdfInfoField(const std::filesystem::path& pdf, const std::string& field);
// The data of every QR and Code 128 symbol zbarimg finds on one page rendered by pdftoppm at
// the resolution.
std::vector<std::string> PdfBarcodes(const std::filesystem::path& pdf, int page, int dpi = 300);
// The same within one area of the page (report pixels from its top left corner): zbarimg
// reports symbols of the same data as one.
std::vector<std::string> PdfBarcodesIn(const std::filesystem::path& pdf, int page, int dpi, double x, double y,
                                       double w, double h);
// The data of every QR and Code 128 symbol zbarimg finds in a picture.
std::vector<std::string> ZbarImg(const std::filesystem::path& png);

// A word of the page as pdftotext -bbox places it, in PDF points from the top left.
struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, int page);

// What a PDF file embeds of one of its CID fonts, read from its objects: the glyphs its width
// array (/W) lists, the glyphs its embedded TrueType program (FontFile2) holds an outline for,
// and the character its ToUnicode map reads for each glyph (UTF-16 hex, as the map has it).
struct FonteEmbutida {
  std::string baseFont;  // with its subset tag ("ABCDEF+LiberationSans")
  std::set<std::uint16_t> larguras;
  std::set<std::uint16_t> contornos;
  std::map<std::uint16_t, std::string> paraUnicode;
  bool operator==(const FonteEmbutida&) const = default;
};
// Every CID font of the file, by its name without the subset tag.
std::map<std::string, FonteEmbutida> FontesEmbutidas(const std::filesystem::path& pdf);

// What a laid document does wrong, one line per fault naming the page and the elements: a
// text (the ink box of each of its lines: its trimmed width, ascent and descent) over another
// text, across a line, a frame's edge or a barcode, outside its own box or outside the page; a
// text made smaller to fit that comes, along its line at an end of its box it is not set
// against, nearer than 1 mm to the next text (with no rule between them) or nearer than 0.4 mm
// to a line, a frame's edge or a barcode. `carimbos` names the elements drawn on purpose over
// others, as a stamp is.
std::vector<std::string> LayoutProblems(const LaidDocument& doc, const std::vector<std::string>& carimbos = {});

// The ink of a page's texts as poppler draws them: the page written to a PDF with its texts
// alone (no rule, frame, picture or barcode) and rendered by pdftoppm at the resolution.
class TintaDosTextos {
 public:
  TintaDosTextos(const LaidDocument& doc, std::size_t page, double dpi = 600);
  // The box of the text's dark pixels, each of its lines looked at within its own place (its
  // ascent and descent, its width and a pixel more at each end); in report pixels, empty when
  // none.
  QRectF De(const LaidItem& texto) const;

 private:
  std::shared_ptr<ReportFonts> fonts_;
  QImage imagem_;
  double escala_;
};

// How far an ink box stands from the nearest rule of the page (a line or a frame's edge, as
// its pen covers it) on each side: left and right among the rules that cross its height,
// above and below among those that cross its width; in report pixels, infinite where no rule
// faces it.
struct Folgas {
  double esquerda, direita, acima, abaixo;
};
Folgas FolgasDasRegras(const LaidPage& p, const QRectF& tinta);

// The text of the page's text item of that name; "<ausente>" when the page has none.
std::string TextoDoItem(const LaidPage& p, const std::string& nome);

// Folder for pictures a person looks at (test-output/reports beside the test program, or
// $JOX_TEST_PICTURES); created.
std::filesystem::path PictureFolder();
// Writes a page of the document as a PNG there and returns its path.
std::filesystem::path WritePagePicture(const LaidDocument& doc, std::size_t page,
                                       const std::string& name, double dpi = 110);

}  // namespace jox::test
