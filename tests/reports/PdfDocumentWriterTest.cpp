#include <gtest/gtest.h>

#include <QRawFont>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

#include "ReportsTestSupport.h"
#include "reports/engine/BandReport.h"
#include "reports/engine/BarcodeEncoder.h"
#include "reports/engine/PagePainter.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportBarcode.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLayouter.h"
#include "reports/engine/ReportShape.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

constexpr double kPt = 0.75;  // report pixels in PDF points

const test::PdfWord* FindWord(const std::vector<test::PdfWord>& words, const std::string& text) {
  for (const auto& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

TEST(PdfDocumentWriter, TextsLandWhereTheLayoutPutThem) {
  BandReport report;
  ReportBand& band = report.AddBody("banda", 300);
  auto& left = band.Add<ReportLabel>("esquerda", 100, 20, 200, 14);
  left.text = "ESQUERDA";
  left.font = {"Arial", 11, true};
  auto& right = band.Add<ReportLabel>("direita", 100, 60, 300, 14);
  right.text = "DIREITA";
  right.align = HAlign::Right;
  auto& center = band.Add<ReportLabel>("centro", 100, 100, 400, 14);
  center.text = "CENTRO";
  center.align = HAlign::Center;
  center.font = {"Times New Roman", 12};
  auto& rotated = band.Add<ReportLabel>("girado", 600, 20, 14, 200);
  rotated.text = "GIRADO";
  rotated.rotation = 90;
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  test::TempDir dir;
  auto pdf = dir / "texto.pdf";
  PdfDocumentWriter::Write(doc, pdf);
  auto words = test::PdfWords(pdf, 1);

  const test::PdfWord* w = FindWord(words, "ESQUERDA");
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->xMin, 100 * kPt, 0.5);
  EXPECT_NEAR(w->xMax, (100 + test::Fonts()->TextWidth(left.font, "ESQUERDA")) * kPt, 0.5);
  w = FindWord(words, "DIREITA");
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->xMax, 400 * kPt, 0.5);
  w = FindWord(words, "CENTRO");
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR((w->xMin + w->xMax) / 2, 300 * kPt, 0.5);

  // The rotated label reads upwards from the bottom of its box, inside it.
  const LaidItem* laid = doc.pages[0].Item("girado");
  ASSERT_NE(laid, nullptr);
  EXPECT_EQ(laid->box, QRectF(600, 20, 14, 200));
  w = FindWord(words, "GIRADO");
  ASSERT_NE(w, nullptr);
  EXPECT_GE(w->xMin, 600 * kPt - 0.5);
  EXPECT_LE(w->xMax, 614 * kPt + 0.5);
  EXPECT_NEAR(w->yMax, 220 * kPt, 0.5);
  EXPECT_NEAR(w->yMax - w->yMin, test::Fonts()->TextWidth(rotated.font, "GIRADO") * kPt, 0.5);
}

TEST(PdfDocumentWriter, DocumentInformationAccentsAndEmbeddedFonts) {
  BandReport report;
  report.title = "DANFE - Nota fiscal nº 000.001.234";
  report.keywords = "Número: 000.001.234; Valor total: 1.234,50";
  report.creator = "joxPlau";
  report.author = "Emitente Ltda";
  auto& l = report.AddBody("banda", 50).Add<ReportLabel>("texto", 10, 10, 500, 20);
  l.text = "NOTA FISCAL ELETRÔNICA – ÇÃO ª º";
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  test::TempDir dir;
  // Folders that do not exist yet are made.
  auto pdf = dir / "a" / "b" / "info.pdf";
  PdfDocumentWriter::Write(doc, pdf);
  EXPECT_EQ(test::PdfInfoField(pdf, "Title"), report.title);
  EXPECT_EQ(test::PdfInfoField(pdf, "Keywords"), report.keywords);
  EXPECT_EQ(test::PdfInfoField(pdf, "Creator"), "joxPlau");
  EXPECT_EQ(test::PdfInfoField(pdf, "Author"), "Emitente Ltda");
  EXPECT_EQ(test::PdfInfoField(pdf, "Page size"), "595.5 x 842.25 pts (A4)");
  EXPECT_NE(test::PdfText(pdf).find("NOTA FISCAL ELETRÔNICA – ÇÃO ª º"), std::string::npos);
  std::string fonts = test::RunOrFail("pdffonts " + test::ShellQuote(pdf.string()));
  EXPECT_NE(fonts.find("+LiberationSans "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos) << fonts;
  // Nothing but the PDF is left beside it: its temporary file took its name.
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(pdf.parent_path()))
    nomes.push_back(e.path().filename().string());
  EXPECT_EQ(nomes, std::vector<std::string>{"info.pdf"});
}

TEST(PdfDocumentWriter, CharactersTheFontLacksComeFromDejaVuOrPrintAsAQuestionMark) {
  // fc-list ':charset=...' finds 😀 (U+1F600), ✓ (U+2713) and ❤ (U+2764) in DejaVu Sans and in
  // no Liberation font, and 👍 (U+1F44D) in neither.
  BandReport report;
  auto& l = report.AddBody("banda", 50).Add<ReportLabel>("texto", 10, 10, 500, 20);
  l.text = "CLIENTE 😀 ✓ ❤ 👍 FIM";
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  test::TempDir dir;
  auto pdf = dir / "emoji.pdf";
  PdfDocumentWriter::Write(doc, pdf);
  EXPECT_NE(test::PdfText(pdf).find("CLIENTE 😀 ✓ ❤ ? FIM"), std::string::npos) << test::PdfText(pdf);
  std::string fonts = test::RunOrFail("pdffonts " + test::ShellQuote(pdf.string()));
  EXPECT_NE(fonts.find("+LiberationSans "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("+DejaVuSans "), std::string::npos) << fonts;
  // Measured as drawn: the fallback's glyph with its own width, as Qt's font engine reads it
  // from the DejaVu file; the "?" standing for 👍 with its own.
  const FontSpec f{"Arial", 2048};
  auto* fonte = test::Fonts().get();
  QRawFont dejavu(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 2048, QFont::PreferNoHinting);
  ASSERT_TRUE(dejavu.isValid());
  const auto glifos = dejavu.glyphIndexesForString(QString::fromUtf8("😀"));
  ASSERT_EQ(glifos.size(), 1);
  ASSERT_NE(glifos[0], 0u);
  EXPECT_NEAR(fonte->TextWidth(f, "😀"), dejavu.advancesForGlyphIndexes(glifos)[0].x(), 0.5);
  EXPECT_DOUBLE_EQ(fonte->TextWidth(f, "👍"), fonte->TextWidth(f, "?"));
  test::WritePagePicture(doc, 0, "emoji", 300);
}

// One line of text on a page, laid with the given fonts.
LaidDocument UmaLinha(const std::shared_ptr<ReportFonts>& fonts, const std::string& texto) {
  BandReport report;
  auto& l = report.AddBody("banda", 50).Add<ReportLabel>("texto", 10, 10, 500, 20);
  l.text = texto;
  return ReportLayouter(fonts).Prepare(report);
}

// Two fonts drawn in one order and then in the other: each file names and writes its fonts in
// the order its page first uses them, never in an order of where they lie in memory.
TEST(PdfDocumentWriter, FontsAreWrittenInTheOrderThePageFirstUsesThem) {
  const auto arquivo = [](bool negritoPrimeiro) {
    BandReport report;
    auto& banda = report.AddBody("banda", 80);
    auto& primeiro = banda.Add<ReportLabel>("primeiro", 10, 10, 300, 20);
    auto& segundo = banda.Add<ReportLabel>("segundo", 10, 40, 300, 20);
    primeiro.text = "PRIMEIRO";
    segundo.text = "SEGUNDO";
    primeiro.font.bold = negritoPrimeiro;
    segundo.font.bold = !negritoPrimeiro;
    return PdfDocumentWriter::ToBytes(ReportLayouter(test::Fonts()).Prepare(report));
  };
  for (const bool negritoPrimeiro : {false, true}) {
    SCOPED_TRACE(negritoPrimeiro);
    const std::string pdf = arquivo(negritoPrimeiro);
    // The font program's name, as its descriptor and its two font objects carry it.
    const std::size_t normal = pdf.find("+LiberationSans /");
    const std::size_t negrito = pdf.find("+LiberationSans-Bold /");
    ASSERT_NE(normal, std::string::npos);
    ASSERT_NE(negrito, std::string::npos);
    EXPECT_EQ(negrito < normal, negritoPrimeiro);
    // The page's resources list F1, the first drawn, before F2.
    EXPECT_NE(pdf.find("/Font << /F1 "), std::string::npos);
  }
}

// A glyph's number is written as two bytes of a literal string: a byte that is a parenthesis, the
// backslash or a line end must be escaped, as the first byte as well as the second, or the
// text reads otherwise (a bare carriage return reads as a line feed) or the page breaks.
TEST(PdfDocumentWriter, GlyphNumbersWithBytesToEscapeReadAsWritten) {
  QRawFont sans(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"), 12,
                QFont::PreferNoHinting);
  QRawFont dejavu(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 12, QFont::PreferNoHinting);
  ASSERT_TRUE(sans.isValid());
  ASSERT_TRUE(dejavu.isValid());
  const std::string escapados = "()\\\r\n";
  // Characters of the first plane drawn by Liberation Sans or, lacking there, by DejaVu Sans,
  // that a reader gives back as they are (no marks, spaces or controls, nothing read right to
  // left, no ligatures): for each byte to escape, one whose glyph has it first and one whose
  // glyph has it second, where the fonts have such.
  std::map<std::pair<bool, char>, std::string> letras;
  for (char32_t c = 0xA1; c < 0xFB00; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const QString letra = QString::fromUcs4(&c, 1);
    const QChar ch = letra.at(0);
    const QChar::Category tipo = ch.category();
    if (ch.isMark() || (tipo >= QChar::Separator_Space && tipo <= QChar::Other_NotAssigned)) continue;
    if (ch.direction() == QChar::DirR || ch.direction() == QChar::DirAL) continue;
    auto glifos = sans.glyphIndexesForString(letra);
    if (glifos.size() != 1) continue;
    if (glifos[0] == 0) glifos = dejavu.glyphIndexesForString(letra);
    if (glifos.size() != 1 || glifos[0] == 0) continue;
    const auto primeiro = static_cast<char>(glifos[0] >> 8);
    const auto segundo = static_cast<char>(glifos[0] & 0xFF);
    if (primeiro != 0 && escapados.find(primeiro) != std::string::npos)
      letras.emplace(std::pair{true, primeiro}, letra.toStdString());
    else if (escapados.find(segundo) != std::string::npos)
      letras.emplace(std::pair{false, segundo}, letra.toStdString());
  }
  // The fonts' glyphs reach 0x0Dxx but not 0x28xx: a carriage return is the first byte to try.
  ASSERT_EQ(letras.count({true, '\r'}), 1u);
  for (const char b : escapados) ASSERT_EQ(letras.count({false, b}), 1u) << static_cast<int>(b);
  std::string texto = "A";
  for (const auto& [bytes, letra] : letras) texto += letra + "B";
  texto += " (C) D\\E";
  test::TempDir dir;
  const auto pdf = dir / "escapados.pdf";
  PdfDocumentWriter::Write(UmaLinha(test::Fonts(), texto), pdf);
  EXPECT_NE(test::PdfText(pdf).find(texto), std::string::npos) << texto << " / " << test::PdfText(pdf);
  // Ghostscript reads a bare line end in a string as a line feed, as the format has it, where
  // poppler keeps the byte: only there does a first byte left bare show.
  const std::string gs =
      test::RunOrFail("gs -q -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- " + test::ShellQuote(pdf.string()));
  EXPECT_NE(gs.find(texto), std::string::npos) << texto << " / " << gs;
}

TEST(PdfDocumentWriter, EveryFileReadsAsItsOwnTextAfterOtherFiles) {
  // Fonts of this test alone, so nothing another test wrote with them went before.
  auto fonts = std::make_shared<ReportFonts>();
  // Qt's font engine finds the semicolon and the Greek question mark (U+037E) drawn by one
  // glyph of Liberation Sans: a file with the one after a file with the other must still read
  // as written.
  QRawFont sans(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"), 12,
                QFont::PreferNoHinting);
  ASSERT_TRUE(sans.isValid());
  const auto latino = sans.glyphIndexesForString(QString::fromUtf8(";"));
  const auto grego = sans.glyphIndexesForString(QString::fromUtf8("\u037E"));
  ASSERT_EQ(latino.size(), 1);
  ASSERT_EQ(grego.size(), 1);
  ASSERT_NE(latino[0], 0u);
  ASSERT_EQ(latino[0], grego[0]);
  // In order: a first file, one that adds glyphs, the glyph read one way, then the other way,
  // then the first way again; then the first file's text once more.
  const std::string textos[] = {"PRIMEIRO ABC 123", "SEGUNDO ÿ Ω ŧ XYZ", "LATINO A;B",
                                "GREGO A\u037EB",   "LATINO C;D",        "PRIMEIRO ABC 123"};
  test::TempDir dir;
  int n = 0;
  for (const std::string& texto : textos) {
    SCOPED_TRACE(texto);
    const auto pdf = dir / (std::to_string(++n) + ".pdf");
    PdfDocumentWriter::Write(UmaLinha(fonts, texto), pdf);
    EXPECT_EQ(test::PdfText(pdf).substr(0, texto.size()), texto) << test::PdfText(pdf);
    EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  }
}

TEST(PdfDocumentWriter, ReplacesAFileWholeAndFailsWithoutLeavingAnything) {
  test::TempDir dir;
  const auto pdf = dir / "nota.pdf";
  PdfDocumentWriter::Write(UmaLinha(test::Fonts(), "PRIMEIRA VERSAO"), pdf);
  PdfDocumentWriter::Write(UmaLinha(test::Fonts(), "SEGUNDA"), pdf);
  EXPECT_EQ(test::PdfText(pdf).substr(0, 7), "SEGUNDA");
  EXPECT_EQ(test::PdfText(pdf).find("PRIMEIRA"), std::string::npos);
  // A folder under the file's name: nothing takes it, the reason is told, no temporary file
  // stays behind.
  const auto ocupado = dir / "ocupado.pdf";
  std::filesystem::create_directory(ocupado);
  try {
    PdfDocumentWriter::Write(UmaLinha(test::Fonts(), "TERCEIRA"), ocupado);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Não foi possível gravar o arquivo " + ocupado.string() + ": " + std::strerror(EISDIR));
  }
  EXPECT_TRUE(std::filesystem::is_directory(ocupado));
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  EXPECT_EQ(nomes, (std::vector<std::string>{"nota.pdf", "ocupado.pdf"}));
  EXPECT_EQ(test::PdfText(pdf).substr(0, 7), "SEGUNDA");
}

TEST(PdfDocumentWriter, MakesTheFileFolderWhenMissingAndTellsWhyItCannot) {
  test::TempDir dir;
  const auto pdf = dir / "novo" / "sub" / "nota.pdf";
  PdfDocumentWriter::Write(UmaLinha(test::Fonts(), "NA PASTA NOVA"), pdf);
  EXPECT_EQ(test::PdfText(pdf).substr(0, 13), "NA PASTA NOVA");
  // A folder under a plain file cannot be made: the write's own failure is told.
  test::WriteFile(dir / "arquivo", "x");
  const auto sob = dir / "arquivo" / "sub" / "nota.pdf";
  try {
    PdfDocumentWriter::Write(UmaLinha(test::Fonts(), "NADA"), sob);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Não foi possível gravar o arquivo " + sob.string() + ": " + std::strerror(ENOTDIR));
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "arquivo"));
}

TEST(PdfDocumentWriter, Code128AndQrDecodeFromThePrintedPage) {
  const std::string key = "35240511222333000181550010000012341123456789";
  const std::string url = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + key + "|2|2|1|ABCDEF";
  BandReport report;
  ReportBand& band = report.AddBody("banda", 400);
  // The size of the key barcode of the DANFE: 132 × 40 px.
  band.Add<ReportBarcode>("chave", 520, 5, 132, 40).data = key;
  BarcodeModules qr = BarcodeEncoder::QrCode(url);
  auto img = std::make_shared<QImage>(qr.columns + 2, qr.rows + 2, QImage::Format_RGB32);
  img->fill(Qt::white);
  for (int r = 0; r < qr.rows; ++r)
    for (int c = 0; c < qr.columns; ++c)
      if (qr.Dark(r, c)) img->setPixel(c + 1, r + 1, qRgb(0, 0, 0));
  auto& image = band.Add<ReportImage>("qr", 10, 100, 137, 137);
  image.image = img;
  image.pixelated = true;
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  test::TempDir dir;
  auto pdf = dir / "codigos.pdf";
  PdfDocumentWriter::Write(doc, pdf);
  auto codes = test::PdfBarcodes(pdf, 1, 300);
  EXPECT_NE(std::find(codes.begin(), codes.end(), key), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), url), codes.end());
}

TEST(PdfDocumentWriter, PicturesKeepTheirProportionsInTheirBox) {
  BandReport report;
  ReportBand& band = report.AddBody("banda", 300);
  auto img = std::make_shared<QImage>(200, 100, QImage::Format_RGB32);
  img->fill(qRgb(255, 0, 0));
  auto& scaled = band.Add<ReportImage>("logo", 10, 10, 100, 100);
  scaled.image = img;
  auto& stretched = band.Add<ReportImage>("esticado", 200, 10, 100, 100);
  stretched.image = img;
  stretched.stretch = true;
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  // 200 × 100 in a 100 × 100 box: 100 × 50, centred vertically.
  EXPECT_EQ(doc.pages[0].Item("logo")->box, QRectF(10, 35, 100, 50));
  EXPECT_EQ(doc.pages[0].Item("esticado")->box, QRectF(200, 10, 100, 100));
  test::TempDir dir;
  auto pdf = dir / "imagem.pdf";
  PdfDocumentWriter::Write(doc, pdf);
  std::string list = test::RunOrFail("pdfimages -list " + test::ShellQuote(pdf.string()));
  // One picture object drawn twice.
  EXPECT_NE(list.find("200   100  rgb"), std::string::npos) << list;
}

namespace {

// The first pixel of the document's only picture, as pdfimages takes it out of the file.
QRgb PrimeiroPixel(const std::filesystem::path& pdf, const test::TempDir& dir) {
  const std::string prefixo = (dir / "px").string();
  test::RunOrFail("pdfimages " + test::ShellQuote(pdf.string()) + " " + test::ShellQuote(prefixo));
  QImage img(QString::fromStdString(prefixo + "-000.ppm"));
  std::filesystem::remove(prefixo + "-000.ppm");
  return img.isNull() ? 0 : img.pixel(0, 0) & 0xFFFFFF;
}

}  // namespace

// A picture drawn in file after file is compressed once and serves them all, and one whose
// pixels changed is drawn as it is now.
TEST(PdfDocumentWriter, APictureDrawnInManyFilesIsDrawnAsItIsInEach) {
  auto img = std::make_shared<QImage>(40, 20, QImage::Format_RGB32);
  img->fill(qRgb(255, 0, 0));
  const auto documento = [&] {
    BandReport report;
    report.AddBody("banda", 100).Add<ReportImage>("logo", 10, 10, 40, 20).image = img;
    return ReportLayouter(test::Fonts()).Prepare(report);
  };
  test::TempDir dir;
  const struct {
    QRgb cor;
    QRgb esperada;
  } casos[] = {{qRgb(255, 0, 0), 0xFF0000}, {qRgb(255, 0, 0), 0xFF0000}, {qRgb(0, 0, 255), 0x0000FF},
               {qRgb(0, 0, 255), 0x0000FF}, {qRgb(0, 255, 0), 0x00FF00}};
  int n = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(++n);
    if ((img->pixel(0, 0) & 0xFFFFFF) != (caso.cor & 0xFFFFFF)) img->fill(caso.cor);
    const auto pdf = dir / (std::to_string(n) + ".pdf");
    PdfDocumentWriter::Write(documento(), pdf);
    EXPECT_EQ(PrimeiroPixel(pdf, dir), caso.esperada);
  }
}

// A picture file decoded once serves every form that loads it while the file stays the same;
// changed on the disk, it is decoded again.
TEST(ReportImage, AFileDecodedOnceUntilItChanges) {
  test::TempDir dir;
  const std::string arquivo = (dir / "logo.png").string();
  QImage vermelha(30, 10, QImage::Format_RGB32);
  vermelha.fill(qRgb(255, 0, 0));
  ASSERT_TRUE(vermelha.save(QString::fromStdString(arquivo)));
  ReportImage a("a"), b("b");
  ASSERT_TRUE(a.LoadFromFile(arquivo));
  ASSERT_TRUE(b.LoadFromFile(arquivo));
  EXPECT_EQ(a.image.get(), b.image.get());
  EXPECT_EQ(a.image->pixel(0, 0) & 0xFFFFFF, 0xFF0000u);

  QImage azul(30, 10, QImage::Format_RGB32);
  azul.fill(qRgb(0, 0, 255));
  const auto antes = std::filesystem::last_write_time(arquivo);
  ASSERT_TRUE(azul.save(QString::fromStdString(arquivo)));
  std::filesystem::last_write_time(arquivo, antes + std::chrono::seconds(1));
  ReportImage c("c");
  ASSERT_TRUE(c.LoadFromFile(arquivo));
  EXPECT_EQ(c.image->pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(a.image->pixel(0, 0) & 0xFFFFFF, 0xFF0000u);

  // Gone from the disk: nothing is drawn from what was kept.
  std::filesystem::remove(arquivo);
  ReportImage d("d");
  EXPECT_FALSE(d.LoadFromFile(arquivo));
  EXPECT_TRUE(d.Empty());
}

TEST(PagePainter, DrawsThePageAsLaidOut) {
  BandReport report;
  ReportBand& band = report.AddBody("banda", 200);
  auto& box = band.Add<ReportShape>("caixa", 10, 10, 100, 50);
  box.fill = 0x000000;
  auto& l = band.Add<ReportLabel>("texto", 10, 100, 300, 20);
  l.text = "IDENTIFICAÇÃO DO EMITENTE";
  l.font = {"Arial", 14, true};
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  QImage img = PagePainter::Render(doc, 0, 96);
  EXPECT_EQ(img.width(), 794);
  EXPECT_EQ(img.height(), 1123);
  EXPECT_EQ(qGray(img.pixel(60, 35)), 0);
  EXPECT_EQ(qGray(img.pixel(200, 35)), 255);
  // Ink in the text's line and none right of its measured end.
  double end = 10 + test::Fonts()->TextWidth(l.font, l.text);
  int ink = 0, beyond = 0;
  for (int y = 100; y < 117; ++y) {
    for (int x = 10; x < static_cast<int>(end); ++x) ink += qGray(img.pixel(x, y)) < 128;
    for (int x = static_cast<int>(end) + 2; x < 400; ++x) beyond += qGray(img.pixel(x, y)) < 128;
  }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(beyond, 0);
}

}  // namespace
}  // namespace jox
