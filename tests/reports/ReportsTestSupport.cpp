/*
 * Reads generated reports back for the tests and checks their layout in two ways. The PDF side
 * hands the written file to command line tools for its text, words and barcodes, and parses the
 * raw objects itself to find the embedded fonts' glyphs. The layout side works on the laid-out
 * document before any PDF exists: font metrics give a box per line of text, and these boxes are
 * compared with the page, rules, barcodes and one another. A third path prints a page's texts
 * alone and measures the dark pixels, whose distances to the rules can then be taken. Layout
 * coordinates are at 96 units to the inch throughout, so conversions to pixels scale by dpi / 96.
 */
#include "ReportsTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>

#include "model/DocumentUtils.h"
#include "reports/engine/PagePainter.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportFonts.h"
#include "reports/engine/TextPlacement.h"
#include "support/TestSupport.h"

namespace jox::test {

namespace {

// Pictures and fonts of the forms need a GUI application (offscreen in the tests).
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives,
    // which is well past the end of SetUp.
    static int argc = 1;
    static char name[] = "test_reports";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object at a time. If one already exists app_ stays null, and
    // TearDown then leaves that application alone.
    if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};

// The initializer registers the environment before main runs, and GoogleTest takes ownership of
// the object. The variable serves only to make the call happen.
[[maybe_unused]] ::testing::Environment* const kGui =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

// One ReportFonts for the whole test program, built at the first call and shared by the callers.
std::shared_ptr<ReportFonts> Fonts() {
  static std::shared_ptr<ReportFonts> fonts = std::make_shared<ReportFonts>();
  return fonts;
}

// A page of 0 or less gives the text of the whole document; page 3 adds " -f 3 -l 3". The final
// "-" sends the text to standard output, where it is collected.
std::string PdfText(const std::filesystem::path& pdf, int page) {
  std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return RunOrFail("pdftotext -layout -enc UTF-8" + range + " " + ShellQuote(pdf.string()) + " -");
}

std::string PdfInfoField(const std::filesystem::path& pdf, const std::string& field) {
  std::string out = RunOrFail("pdfinfo -enc UTF-8 " + ShellQuote(pdf.string()));
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // The colon is part of the match and the match must be at the start of the line, so asking for
    // "Page" does not return the line "Pages: 2".
    if (line.rfind(field + ":", 0) != 0) continue;
    std::string value = line.substr(field.size() + 1);
    // For a value of blanks only, the search gives npos and the erase empties the string.
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }
  // A field that is not there looks the same to the caller as one with an empty value.
  return {};
}

namespace {

// Renders one page, or the part of it given by the extra options in area, to a grey picture in a
// temporary folder and decodes that. The area string must bring its own leading space, since it is
// pasted between other options.
std::vector<std::string> Barcodes(const std::filesystem::path& pdf, int page, int dpi, const std::string& area) {
  TempDir dir;
  std::string base = (dir.path() / "page").string();
  // With -singlefile pdftoppm adds no page number to the name, so the picture is exactly base +
  // ".png".
  RunOrFail("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f " + std::to_string(page) +
            " -l " + std::to_string(page) + area + " -png " + ShellQuote(pdf.string()) + " " + ShellQuote(base));
  return ZbarImg(base + ".png");
}

}  // namespace

std::vector<std::string> PdfBarcodes(const std::filesystem::path& pdf, int page, int dpi) {
  return Barcodes(pdf, page, dpi, "");
}

std::vector<std::string> PdfBarcodesIn(const std::filesystem::path& pdf, int page, int dpi, double x, double y,
                                       double w, double h) {
  // Layout units to pixels of the rendered page: at 300 dpi, 96 units become 300 pixels and 10
  // units become 31 (31.25 rounded). Position and size are rounded separately, so the far edge may
  // be a pixel off.
  auto px = [dpi](double v) { return std::to_string(static_cast<long>(std::lround(v * dpi / 96.0))); };
  return Barcodes(pdf, page, dpi, " -x " + px(x) + " -y " + px(y) + " -W " + px(w) + " -H " + px(h));
}

std::vector<std::string> ZbarImg(const std::filesystem::path& png) {
  // Only the decoded data: zbarimg's complaints about the desktop bus go to stderr, which the
  // pipe leaves behind.
  std::string out;
  // The order of the -S options matters: all symbologies are turned off first, then QR Code and
  // Code 128 are turned on again. The pipeline ends with the status of cat, so a picture without
  // any code gives an empty list instead of a failed command.
  RunCommand("zbarimg -q --raw -Sdisable -Sqrcode.enable -Scode128.enable " + ShellQuote(png.string()) +
                 " 2>/dev/null | cat",
             &out);
  std::vector<std::string> codes;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) codes.push_back(line);
  return codes;
}

// Reads the bounding boxes from pdftotext's XHTML output. The text of a word stays as it stands
// there, so an ampersand arrives as its entity and must be compared in that form.
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, int page) {
  std::string html = RunOrFail("pdftotext -bbox -enc UTF-8 -f " + std::to_string(page) + " -l " +
                               std::to_string(page) + " " + ShellQuote(pdf.string()) + " -");
  std::vector<PdfWord> words;
  std::regex re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    PdfWord w;
    // Independent of the C locale: the tests also run under locales with decimal commas.
    auto number = [](const std::string& s) {
      double v = 0;
      // Text that is no number leaves v at 0, as from_chars reports errors without throwing.
      std::from_chars(s.data(), s.data() + s.size(), v);
      return v;
    };
    w.xMin = number(m[1]);
    w.yMin = number(m[2]);
    w.xMax = number(m[3]);
    w.yMax = number(m[4]);
    w.text = m[5];
    words.push_back(w);
  }
  return words;
}

namespace {

// The objects of a PDF file by number: their dictionary and, for a stream, its data inflated.
struct ObjetoPdf {
  std::string dicionario;
  // Empty for an object without a stream, or one whose dictionary gives no length.
  std::string dados;
};

std::string Inflar(const std::string& comprimido) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
  // The cast is needed because next_in is not const in a default zlib build; inflate only reads
  // from it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.data()));
  z.avail_in = static_cast<uInt>(comprimido.size());
  std::string saida;
  char bloco[65536];
  int rc = Z_OK;
  // Each turn empties one 64 KiB block into the result. Z_STREAM_END ends the loop on complete
  // data; input that stops short ends it with Z_BUF_ERROR, once no more progress can be made, and
  // leads to the exception below.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(bloco);
    z.avail_out = sizeof bloco;
    rc = inflate(&z, Z_NO_FLUSH);
    saida.append(bloco, sizeof bloco - z.avail_out);
  }
  // Released before the result is checked, so that the exception does not leak zlib's state.
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("fluxo comprimido inválido");
  return saida;
}

// Finds the objects by scanning the bytes for "N 0 obj" instead of following the cross-reference
// table, so only objects of generation 0 are seen.
std::map<int, ObjetoPdf> ObjetosPdf(const std::filesystem::path& pdf) {
  std::ifstream f(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::map<int, ObjetoPdf> objetos;
  const std::regex inicio(R"re((\d+) 0 obj\s*)re");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), inicio);
       it != std::sregex_iterator(); ++it) {
    const std::size_t corpo = static_cast<std::size_t>(it->position(0) + it->length(0));
    const std::size_t fluxo = bytes.find("stream", corpo);
    const std::size_t fim = bytes.find("endobj", corpo);
    ObjetoPdf& o = objetos[std::stoi((*it)[1])];
    // The search for "stream" may run on into a later object. A hit beyond this object's own
    // "endobj" means that this one has no stream.
    if (fluxo == std::string::npos || fluxo > fim) {
      o.dicionario = bytes.substr(corpo, fim - corpo);
      continue;
    }
    o.dicionario = bytes.substr(corpo, fluxo - corpo);
    std::smatch m;
    // The blank after /Length is needed: without it /Length1, which font programs also carry,
    // could be taken for the stream's length.
    if (!std::regex_search(o.dicionario, m, std::regex(R"(/Length (\d+))"))) continue;
    // Steps over the six letters of "stream" and the line end after it, CR LF or LF alone. The
    // data begins right there, and one byte too many or too few would spoil the inflating.
    std::size_t dados = fluxo + 6;
    if (bytes[dados] == '\r') ++dados;
    if (bytes[dados] == '\n') ++dados;
    o.dados = bytes.substr(dados, std::stoul(m[1]));
    if (o.dicionario.find("/FlateDecode") != std::string::npos) o.dados = Inflar(o.dados);
  }
  return objetos;
}

// The object number that a key refers to, alone or first in an array: "/DescendantFonts [7 0 R]"
// gives 7. A missing key gives -1, which is no object's number, so the callers' at() throws. The
// key is used as part of a regular expression.
int Referencia(const std::string& dicionario, const std::string& chave) {
  std::smatch m;
  if (!std::regex_search(dicionario, m, std::regex(chave + R"(\s*\[?\s*(\d+) 0 R)"))) return -1;
  return std::stoi(m[1]);
}

// The glyphs of a /W array: "c [w1 w2 ...]" gives c, c + 1 ...; "c1 c2 w" gives c1 to c2.
std::set<std::uint16_t> GlifosDasLarguras(const std::string& w) {
  std::set<std::uint16_t> glifos;
  std::vector<std::string> itens;
  const std::regex token(R"(\[|\]|[-0-9.]+)");
  for (auto it = std::sregex_iterator(w.begin(), w.end(), token); it != std::sregex_iterator();
       ++it)
    itens.push_back(it->str());
  // For "3 [500 600] 10 12 700" the first turn meets a bracket, adds 3 and 4 and moves past the
  // closing one; the second adds 10, 11 and 12 and moves on by three items. The widths are only
  // counted or skipped, never kept.
  for (std::size_t i = 0; i < itens.size();) {
    const long c = std::stol(itens[i]);
    if (i + 1 < itens.size() && itens[i + 1] == "[") {
      std::size_t k = i + 2;
      long g = c;
      for (; k < itens.size() && itens[k] != "]"; ++k)
        glifos.insert(static_cast<std::uint16_t>(g++));
      i = k + 1;
    } else {
      const long c2 = std::stol(itens.at(i + 1));
      for (long g = c; g <= c2; ++g) glifos.insert(static_cast<std::uint16_t>(g));
      i += 3;
    }
  }
  return glifos;
}

// The glyphs of a TrueType program that have an outline: a loca entry longer than nothing.
std::set<std::uint16_t> GlifosComContorno(const std::string& ttf) {
  // TrueType numbers are big-endian. The checked at() makes a truncated font program throw instead
  // of being read past its end.
  const auto u16 = [&ttf](std::size_t o) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(ttf.at(o)) << 8 |
                                      static_cast<unsigned char>(ttf.at(o + 1)));
  };
  const auto u32 = [&](std::size_t o) { return u16(o) << 16 | u16(o + 2); };
  std::map<std::string, std::size_t> tabelas;
  const std::uint32_t n = u16(4);
  // The table directory starts at byte 12 with 16 bytes per table: the tag comes first and the
  // table's offset 8 bytes in.
  for (std::uint32_t t = 0; t < n; ++t) tabelas[ttf.substr(12 + 16 * t, 4)] = u32(12 + 16 * t + 8);
  const bool longa = u16(tabelas.at("head") + 50) == 1;
  const std::uint32_t quantos = u16(tabelas.at("maxp") + 4);
  const std::size_t loca = tabelas.at("loca");
  const auto posicao = [&](std::uint32_t g) {
    // The short form of loca stores half of each offset. Short entries 10, 10, 25 mean offsets 20,
    // 20, 50: glyph 0 is empty and glyph 1 has 30 bytes of outline.
    return longa ? u32(loca + 4 * g) : 2 * u16(loca + 2 * g);
  };
  std::set<std::uint16_t> glifos;
  // Asking for g + 1 is fine even for the last glyph, as loca has one entry more than there are
  // glyphs.
  for (std::uint32_t g = 0; g < quantos; ++g)
    if (posicao(g + 1) > posicao(g)) glifos.insert(static_cast<std::uint16_t>(g));
  return glifos;
}

// Maps glyph codes to their Unicode text, kept as the hexadecimal digits of the CMap: "<0003>
// <0041>" gives 3 and "0041". Only the bfchar blocks are searched, because the code space range is
// also written as a pair of hexadecimal strings and would match the same pattern.
std::map<std::uint16_t, std::string> MapaParaUnicode(const std::string& cmap) {
  std::map<std::uint16_t, std::string> mapa;
  const std::regex par(R"(<([0-9A-Fa-f]{4})>\s*<([0-9A-Fa-f]+)>)");
  for (std::size_t b = cmap.find("beginbfchar"); b != std::string::npos;
       b = cmap.find("beginbfchar", b + 1)) {
    const std::size_t e = cmap.find("endbfchar", b);
    const std::string bloco = cmap.substr(b, e - b);
    for (auto it = std::sregex_iterator(bloco.begin(), bloco.end(), par);
         it != std::sregex_iterator(); ++it)
      mapa[static_cast<std::uint16_t>(std::stoul((*it)[1], nullptr, 16))] = (*it)[2];
  }
  return mapa;
}

}  // namespace

// Follows each Type0 font to its ToUnicode map, its descendant font, that font's descriptor and
// finally the TrueType program, so that widths, outlines and Unicode map can be compared glyph by
// glyph. The result is keyed by the name without its subset prefix: "ABCDEF+Sans" is found under
// "Sans". A broken reference throws.
std::map<std::string, FonteEmbutida> FontesEmbutidas(const std::filesystem::path& pdf) {
  const std::map<int, ObjetoPdf> objetos = ObjetosPdf(pdf);
  std::map<std::string, FonteEmbutida> fontes;
  const std::regex nome(R"(/BaseFont /([A-Z]{6})\+([^\s/\]>]+))");
  for (const auto& [numero, o] : objetos) {
    if (o.dicionario.find("/Subtype /Type0") == std::string::npos) continue;
    std::smatch m;
    if (!std::regex_search(o.dicionario, m, nome)) {
      // Recorded as a failure of the running test without stopping it, so the remaining fonts are
      // still read.
      ADD_FAILURE() << "fonte sem nome de subconjunto: " << o.dicionario;
      continue;
    }
    FonteEmbutida& f = fontes[m[2]];
    f.baseFont = m[1].str() + "+" + m[2].str();
    f.paraUnicode = MapaParaUnicode(objetos.at(Referencia(o.dicionario, "/ToUnicode")).dados);
    const ObjetoPdf& cid = objetos.at(Referencia(o.dicionario, "/DescendantFonts"));
    const std::size_t w = cid.dicionario.find("/W [");
    if (w != std::string::npos) {
      // The array ends at the bracket that closes its own.
      int nivel = 0;
      // Starts on the outer bracket itself. In "/W [3 [500]]" the level goes 1, 2, 1, 0, the loop
      // stops on the last character, and the text passed on is "3 [500]".
      std::size_t fim = w + 3;
      for (; fim < cid.dicionario.size(); ++fim) {
        if (cid.dicionario[fim] == '[') ++nivel;
        if (cid.dicionario[fim] == ']' && --nivel == 0) break;
      }
      f.larguras = GlifosDasLarguras(cid.dicionario.substr(w + 4, fim - w - 4));
    }
    const ObjetoPdf& descritor = objetos.at(Referencia(cid.dicionario, "/FontDescriptor"));
    f.contornos =
        GlifosComContorno(objetos.at(Referencia(descritor.dicionario, "/FontFile2")).dados);
  }
  return fontes;
}

namespace {

// One line of a text item with the box it takes on the page. The item pointer refers into the
// LaidDocument, which must outlive the list.
struct Tinta {
  const LaidItem* item;
  QRectF caixa;
  std::string linha;
};

// Where the lines of a text put ink, on the page.
std::vector<Tinta> TintaDe(const LaidItem& item, ReportFonts& fonts) {
  std::vector<Tinta> out;
  const double ascent = fonts.Ascent(item.font);
  const double descent = fonts.Descent(item.font);
  for (const PlacedLine& l : PlaceLines(item, fonts)) {
    std::string_view t = l.text;
    std::size_t b = t.find_first_not_of(' ');
    // A line of blanks only puts no ink on the page and cannot collide with anything.
    if (b == std::string_view::npos) continue;
    std::size_t e = t.find_last_not_of(' ') + 1;
    // Leading blanks are left out of the box, but their width still moves its start to the right.
    const double antes = fonts.TextWidth(item.font, t.substr(0, b));
    const double largura = fonts.TextWidth(item.font, t.substr(b, e - b));
    const double x = l.x + antes;
    QRectF r;
    // Text read upwards has its x counted from the bottom of the box and its baseline from the
    // left. With left 100, bottom 500, baseline 12, ascent 10, descent 3, x 5 and width 40, the
    // box is at (102, 455) and measures 13 by 40.
    if (item.rotation == 90) {
      r = QRectF(item.box.left() + l.baseline - ascent, item.box.bottom() - x - largura, ascent + descent, largura);
    } else {
      r = QRectF(x, l.baseline - ascent, largura, ascent + descent);
    }
    out.push_back({&item, r, std::string(t.substr(b, e - b))});
  }
  return out;
}

// Tolerance in layout units, so that rounding and edges that merely touch do not count as
// problems.
constexpr double kFolga = 0.5;

// The shared area must pass the tolerance in both directions; a long but hair-thin overlap is
// accepted.
bool Sobrepoe(const QRectF& a, const QRectF& b) {
  const QRectF i = a.intersected(b);
  return i.width() > kFolga && i.height() > kFolga;
}

bool Contem(const QRectF& fora, const QRectF& dentro, double folgaX = kFolga, double folgaY = kFolga) {
  return dentro.left() >= fora.left() - folgaX && dentro.right() <= fora.right() + folgaX &&
         dentro.top() >= fora.top() - folgaY && dentro.bottom() <= fora.bottom() + folgaY;
}

// A font's line (ascent and descent rounded to whole pixels) may stand a pixel or two taller
// than the box designed for it; what it would then run over is found as an overlap.
constexpr double kFolgaLinha = 2;

// A straight pen from p1 to p2 of the width as the area it covers.
QRectF Traco(QPointF p1, QPointF p2, double largura) {
  QRectF r = QRectF(p1, p2).normalized();
  return r.adjusted(-largura / 2, -largura / 2, largura / 2, largura / 2);
}

// A text made smaller to fit its box's length may reach the end of its box it is not set
// against (both ends for a centred one), where a text at its own size leaves room: there it
// keeps 1 mm from the next text along its line, unless a rule stands between them, and
// 0.4 mm from a rule, as far as the forms' values stand from their column's rule. At the end
// it is set against it stands where the box's other values stand.
constexpr double kMilimetro = 96 / 25.4;
constexpr double kFolgaReduzidoTexto = 1 * kMilimetro;
// The tiny deduction keeps a text at exactly 0.4 mm from failing through floating point rounding.
constexpr double kFolgaReduzidoRegra = 0.4 * kMilimetro - 1e-6;

// The gap between two boxes along one axis (negative when they overlap on it).
double Distancia(double a0, double a1, double b0, double b1) {
  return std::max(b0 - a1, a0 - b1);
}

// A box along a text's line and across it: x for unrotated text, upwards for text read upwards.
struct Eixos {
  double a0, a1, t0, t1;
};
Eixos NaLinha(const QRectF& r, bool girado) {
  // The vertical axis is negated so that a0 < a1 still follows the reading direction: top 455 and
  // bottom 495 become -495 to -455, and "before" means further down the page.
  if (girado) return {-r.bottom(), -r.top(), r.left(), r.right()};
  return {r.left(), r.right(), r.top(), r.bottom()};
}

// Whether `outro` lies at an end of the text where it was made smaller: before the text for
// one set against its end, after it for one set against its start, either side when centred.
bool NoLadoLivre(const LaidItem& texto, const Eixos& c, const Eixos& outro) {
  const bool antes = outro.a1 <= c.a0 + kFolga;
  const bool depois = outro.a0 >= c.a1 - kFolga;
  switch (texto.align) {
    case HAlign::Right:
      return antes;
    case HAlign::Left:
      return depois;
    case HAlign::Center:
      return antes || depois;
  }
  return false;
}

std::string Caixa(const QRectF& r) {
  std::ostringstream o;
  o << "(" << r.left() << "," << r.top() << " " << r.width() << "x" << r.height() << ")";
  return o.str();
}

}  // namespace

// Returns one message per problem, and an empty list when none is found. Items named in carimbos
// may lie over other things and have other things over them, but must still stay on the page and
// within their own box. Images and rectangles without a pen are no obstacles.
std::vector<std::string> LayoutProblems(const LaidDocument& doc, const std::vector<std::string>& carimbos) {
  std::vector<std::string> problemas;
  auto carimbo = [&carimbos](const LaidItem& i) {
    return std::find(carimbos.begin(), carimbos.end(), i.name) != carimbos.end();
  };
  for (std::size_t p = 0; p < doc.pages.size(); ++p) {
    const LaidPage& page = doc.pages[p];
    const std::string pagina = "página " + std::to_string(p + 1) + ": ";
    std::vector<Tinta> textos;
    std::vector<std::pair<const LaidItem*, QRectF>> tracos;
    for (const LaidItem& item : page.items) {
      switch (item.kind) {
        case LaidItem::Kind::Text: {
          auto t = TintaDe(item, *doc.fonts);
          textos.insert(textos.end(), t.begin(), t.end());
          break;
        }
        case LaidItem::Kind::Line:
          tracos.push_back({&item, Traco(item.p1, item.p2, item.penWidth)});
          break;
        case LaidItem::Kind::Rect:
          if (item.pen) {
            // The pen is taken to run inside the box, so its centre line is half a pen width in.
            // The four sides are entered separately because text inside a frame is no overlap,
            // while a barcode blocks its whole area.
            const QRectF b = item.box.adjusted(item.penWidth / 2, item.penWidth / 2, -item.penWidth / 2,
                                               -item.penWidth / 2);
            tracos.push_back({&item, Traco(b.topLeft(), b.topRight(), item.penWidth)});
            tracos.push_back({&item, Traco(b.bottomLeft(), b.bottomRight(), item.penWidth)});
            tracos.push_back({&item, Traco(b.topLeft(), b.bottomLeft(), item.penWidth)});
            tracos.push_back({&item, Traco(b.topRight(), b.bottomRight(), item.penWidth)});
          }
          break;
        case LaidItem::Kind::Barcode:
          tracos.push_back({&item, item.box});
          break;
        case LaidItem::Kind::Image:
          break;
      }
    }
    const QRectF folha(0, 0, page.width, page.height);
    for (std::size_t i = 0; i < textos.size(); ++i) {
      const Tinta& a = textos[i];
      const std::string nome = a.item->name + " \"" + a.linha + "\" " + Caixa(a.caixa);
      if (!Contem(folha, a.caixa)) problemas.push_back(pagina + nome + " sai da folha");
      // Across its lines a text may stand as far out as its font's line is taller than its box.
      const bool girado = a.item->rotation == 90;
      if (!Contem(a.item->box, a.caixa, girado ? kFolgaLinha : kFolga, girado ? kFolga : kFolgaLinha)) problemas.push_back(pagina + nome + " sai da sua caixa " + Caixa(a.item->box));
      if (carimbo(*a.item)) continue;
      // Starting after i reports each overlapping pair once. Lines of the same item are not
      // compared with each other.
      for (std::size_t k = i + 1; k < textos.size(); ++k) {
        const Tinta& b = textos[k];
        if (b.item == a.item || carimbo(*b.item)) continue;
        if (Sobrepoe(a.caixa, b.caixa))
          problemas.push_back(pagina + nome + " sobre " + b.item->name + " \"" + b.linha + "\" " + Caixa(b.caixa));
      }
      for (const auto& [item, area] : tracos)
        if (Sobrepoe(a.caixa, area)) problemas.push_back(pagina + nome + " sobre " + item->name + " " + Caixa(area));
      if (!a.item->madeSmallerToFit) continue;
      const Eixos c = NaLinha(a.caixa, girado);
      std::vector<Eixos> regras;
      for (const auto& [item, area] : tracos) {
        const Eixos r = NaLinha(area, girado);
        // Only what shares the text's own line counts here; a rule above or below it has no
        // bearing on the gap at its ends.
        if (Distancia(c.t0, c.t1, r.t0, r.t1) >= -kFolga) continue;
        // Kept whichever end it lies at, as the whole list must be ready before the search for a
        // rule between two texts.
        regras.push_back(r);
        if (NoLadoLivre(*a.item, c, r) && Distancia(c.a0, c.a1, r.a0, r.a1) < kFolgaReduzidoRegra)
          problemas.push_back(pagina + nome + " reduzido a menos de 0,4 mm de " + item->name + " " +
                              Caixa(area));
      }
      // Goes over all the texts again, not just the later ones: the gap is asked for by the text
      // that was made smaller, so the test is not the same seen from the other text.
      for (const Tinta& b : textos) {
        if (b.item == a.item || carimbo(*b.item)) continue;
        const Eixos d = NaLinha(b.caixa, girado);
        if (Distancia(c.t0, c.t1, d.t0, d.t1) >= -kFolga || !NoLadoLivre(*a.item, c, d)) continue;
        if (Distancia(c.a0, c.a1, d.a0, d.a1) >= kFolgaReduzidoTexto) continue;
        const bool regraEntre = std::any_of(regras.begin(), regras.end(), [&](const Eixos& r) {
          // The rule must begin after the end of the first text and finish before the start of the
          // second. For texts at 10 to 50 and 52 to 90, a rule at 50.5 to 51.5 lies between them,
          // as 50.5 >= 49.5 and 51.5 <= 52.5.
          return r.a0 >= std::min(c.a1, d.a1) - kFolga && r.a1 <= std::max(c.a0, d.a0) + kFolga;
        });
        if (!regraEntre)
          problemas.push_back(pagina + nome + " reduzido a menos de 1 mm de " + b.item->name +
                              " \"" + b.linha + "\" " + Caixa(b.caixa));
      }
    }
  }
  return problemas;
}

// Prints the texts of one page alone, so that the dark pixels later measured cannot belong to a
// rule, frame or barcode. A page that does not exist throws.
TintaDosTextos::TintaDosTextos(const LaidDocument& doc, std::size_t page, double dpi)
    : fonts_(doc.fonts), escala_(dpi / 96.0) {
  // A copy, because the other pages and items are removed from it while the caller's document must
  // stay whole.
  LaidDocument so = doc;
  so.pages = {doc.pages.at(page)};
  auto& itens = so.pages[0].items;
  itens.erase(std::remove_if(itens.begin(), itens.end(),
                             [](const LaidItem& i) { return i.kind != LaidItem::Kind::Text; }),
              itens.end());
  TempDir dir;
  PdfDocumentWriter::Write(so, dir / "textos.pdf");
  const std::string base = (dir / "textos").string();
  RunOrFail("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile " + ShellQuote((dir / "textos.pdf").string()) +
            " " + ShellQuote(base));
  // A page at 600 dpi passes Qt's default limit on the pictures it reads.
  QImageReader::setAllocationLimit(1024);
  if (!imagem_.load(QString::fromStdString(base + ".pgm"))) ADD_FAILURE() << "pdftoppm wrote no picture";
  // One byte per pixel, which De relies on when it reads the scan lines directly.
  imagem_ = imagem_.convertToFormat(QImage::Format_Grayscale8);
}

// The box of the pixels actually darkened by a text, in layout units, joined over its lines. It is
// tighter than the metric boxes of TintaDe, which include the full ascent and descent. A text
// without ink gives a null rectangle.
QRectF TintaDosTextos::De(const LaidItem& texto) const {
  QRectF tinta;
  ReportFonts& fonts = *fonts_;
  const double ascent = fonts.Ascent(texto.font), descent = fonts.Descent(texto.font);
  for (const PlacedLine& l : PlaceLines(texto, fonts)) {
    // Within the line's own place, a pixel longer at each end, where no other text stands
    // unless the two run over each other.
    QRectF area(l.x - 1, l.baseline - ascent, l.width + 2, ascent + descent);
    if (texto.rotation == 90)
      area = QRectF(texto.box.left() + l.baseline - ascent, texto.box.bottom() - l.x - l.width - 1,
                    ascent + descent, l.width + 2);
    // Rounded outwards to take in pixels that are partly covered, then cut to the picture so that
    // no scan line is read outside it.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.left() * escala_)));
    const int x1 = std::min(imagem_.width(), static_cast<int>(std::ceil(area.right() * escala_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.top() * escala_)));
    const int y1 = std::min(imagem_.height(), static_cast<int>(std::ceil(area.bottom() * escala_)));
    // The bounds start inside out, so the first dark pixel sets all four. If none is found within
    // the area, direita stays below esquerda and the line is skipped.
    int esquerda = x1, direita = x0 - 1, topo = y1, base = y0 - 1;
    for (int y = y0; y < y1; ++y) {
      const uchar* linha = imagem_.constScanLine(y);
      for (int x = x0; x < x1; ++x) {
        // Only pixels at least about half dark count; the paler fringe of smoothed edges is left
        // out.
        if (linha[x] >= 128) continue;
        esquerda = std::min(esquerda, x);
        direita = std::max(direita, x);
        topo = std::min(topo, y);
        base = std::max(base, y);
      }
    }
    if (direita < esquerda) continue;
    // The 1 is added because the last dark pixel reaches to its far edge. At 600 dpi the scale is
    // 6.25, so columns 625 to 1249 give 100 to 200.
    tinta |= QRectF(QPointF(esquerda / escala_, topo / escala_), QPointF((direita + 1) / escala_, (base + 1) / escala_));
  }
  return tinta;
}

// The distance from the ink to the nearest rule on each of its four sides. A side without a rule
// stays infinite, so a check for a minimum distance passes there; a rule that runs into the ink
// can give a negative value.
Folgas FolgasDasRegras(const LaidPage& p, const QRectF& tinta) {
  const double infinito = std::numeric_limits<double>::infinity();
  Folgas f{infinito, infinito, infinito, infinito};
  auto medir = [&](const QRectF& r) {
    const bool cruzaAltura = r.bottom() > tinta.top() + kFolga && r.top() < tinta.bottom() - kFolga;
    const bool cruzaLargura = r.right() > tinta.left() + kFolga && r.left() < tinta.right() - kFolga;
    // The longer side tells an upright rule from a level one, and the centres decide on which side
    // of the ink it lies. With ink starting at 20 and a rule from 9.5 to 10.5 on its left, the gap
    // is 9.5.
    if (cruzaAltura && r.width() < r.height()) {
      if (r.center().x() < tinta.center().x()) f.esquerda = std::min(f.esquerda, tinta.left() - r.right());
      else f.direita = std::min(f.direita, r.left() - tinta.right());
    }
    if (cruzaLargura && r.height() < r.width()) {
      if (r.center().y() < tinta.center().y()) f.acima = std::min(f.acima, tinta.top() - r.bottom());
      else f.abaixo = std::min(f.abaixo, r.top() - tinta.bottom());
    }
  };
  for (const LaidItem& item : p.items) {
    if (item.kind == LaidItem::Kind::Line) {
      medir(Traco(item.p1, item.p2, item.penWidth));
    } else if (item.kind == LaidItem::Kind::Rect && item.pen) {
      const double m = item.penWidth / 2;
      const QRectF b = item.box.adjusted(m, m, -m, -m);
      // A frame is measured side by side, so ink within it gets a distance to each of the sides
      // around it.
      for (const auto& [a, z] : {std::pair{b.topLeft(), b.topRight()}, {b.bottomLeft(), b.bottomRight()},
                                  {b.topLeft(), b.bottomLeft()}, {b.topRight(), b.bottomRight()}})
        medir(Traco(a, z, item.penWidth));
    }
  }
  return f;
}

std::filesystem::path PictureFolder() {
  const char* env = std::getenv("JOX_TEST_PICTURES");
  // Beside the test program, never in the source tree whatever folder the tests run from.
  std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                          : ProgramFolder() / "test-output" / "reports";
  std::filesystem::create_directories(dir);
  return dir;
}

// Saves a page as a PNG for looking at and returns its path. The name comes without extension, and
// a picture of the same name is replaced. If saving fails the test is marked as failed, but the
// path is still returned.
std::filesystem::path WritePagePicture(const LaidDocument& doc, std::size_t page,
                                       const std::string& name, double dpi) {
  std::filesystem::path file = PictureFolder() / (name + ".png");
  QImage img = PagePainter::Render(doc, page, dpi);
  if (!img.save(QString::fromStdString(file.string()))) ADD_FAILURE() << "cannot write " << file;
  return file;
}

// The marker for a missing item keeps it apart from one whose text is empty, and shows up readably
// in a failed comparison.
std::string TextoDoItem(const LaidPage& p, const std::string& nome) {
  const LaidItem* i = p.TextItem(nome);
  return i ? i->Text() : "<ausente>";
}

}  // namespace jox::test
