/*
 * Checks the landscape invoice print by laying an invoice out in memory and, in some tests, by
 * also printing it to a PDF that is read back for its text, page size and barcodes. The fixture
 * holds one configured printer object, and each test changes its options or the invoice and then
 * lays out again, so settings carry over within a test but not from one test to the next. Expected
 * positions are worked out in pixels at 96 per inch from the page margin and fixed band widths,
 * and are mostly compared relative to a band so that they hold wherever the band stands.
 */
#include "reports/TfrlDANFeRLPaisagem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "model/DateTime.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "support/RecordingPrintSink.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Used in two ways: as the content the printed barcode must give when read, and as the stem of the
// PDF's file name, followed by "-nfe.pdf".
const std::string kChavePaisagem = test::kChaveBase55;

// The member order matters: danfe is given the sink's address and the folder's path, and as the
// last member declared it is destroyed first, while both still exist.
class DanfePaisagem : public ::testing::Test {
 protected:
  DanfePaisagem() : danfe(test::Fonts()) {
    danfe.SetPathPDF(dir.path().string());
    danfe.MostraPreview = false;
    danfe.SetImpressora(&sink);
    danfe.SetTipoDANFE(tiPaisagem);
  }

  // Takes a reference so that a test can pass a freshly built invoice. Such a temporary ends with
  // the caller's statement, so the layout returned has to be complete by then.
  LaidDocument Preparar(const TNFe& nfe) { return danfe.Preparar(&nfe); }

  // A missing item gives a marker text instead of a null dereference, so the comparison fails with
  // a readable message and the test goes on.
  static std::string Texto(const LaidPage& p, const std::string& nome) {
    const LaidItem* i = p.TextItem(nome);
    return i ? i->Text() : "<ausente>";
  }

  test::TempDir dir;
  test::RecordingPrintSink sink;
  TZeltNFeDANFeRL danfe;
};

// Left edge of an element's first drawing relative to its band on that page.
double XNaBanda(const LaidPage& p, const std::string& item, const std::string& banda) {
  // Both names must exist on the page, as the pointers are used unchecked. Subtracting the band's
  // left edge removes the band's own shift between page 1 and page 2, leaving only the item's
  // movement inside it.
  return p.Item(item)->box.left() - p.Band(banda)->box.left();
}

// Covers the same invoice twice: first the finished PDF, then a new layout whose items can be
// measured one by one.
TEST_F(DanfePaisagem, OnePageWithItsSideStub) {
  TNFe nfe = test::NFeAutorizada();
  danfe.ImprimirDANFEPDF(&nfe);
  const auto pdf = dir / (kChavePaisagem + "-nfe.pdf");
  // An ASSERT, because every PDF check after it reads this file.
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  // 1123 x 794 px at 96 per inch: A4 turned.
  EXPECT_THAT(test::PdfInfoField(pdf, "Page size"), ::testing::MatchesRegex("842(\\.[0-9]+)? x 595(\\.[0-9]+)? pts \\(A4\\)"));
  EXPECT_EQ(test::PdfInfoField(pdf, "Title"), "DANFE - Nota fiscal nº 000.001.234");
  const std::string texto = test::PdfText(pdf);
  for (const char* esperado : {"RECEBEMOS DE", "Nº 000.001.234", "SÉRIE 1", "DANFE", "FL. 1/1", "CNPJ",
                               "VENDA DE MERCADORIA", "LOJA DESTINO LTDA", "PRODUTO NUMERO 4",
                               "135240000012345 10/05/2024 10:31:05", "BASE DE CÁLCULO DO ICMS",
                               "www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora"})
    EXPECT_THAT(texto, HasSubstr(esperado));
  // The reader returns a list of codes, so the key is searched for and not expected at a certain
  // place in it.
  auto codigos = test::PdfBarcodes(pdf, 1);
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), kChavePaisagem), codigos.end());

  // Stub and strip at the page's left, the bands right of them (57 + 16 px).
  const LaidPage p = Preparar(nfe).pages.at(0);
  // The margin is in millimetres and the layout in pixels, hence 96 / 25.4: a margin of 10 mm
  // would be about 37.8 px.
  const double margem = danfe.MargemEsquerda * 96 / 25.4;
  EXPECT_NEAR(p.Band("pnlCanhoto")->box.left(), margem, 1e-6);
  // The stub takes 57 px and the strip 16, so the strip starts at 57 and the content bands at 57 +
  // 16 = 73 px from the margin.
  EXPECT_NEAR(p.Band("pnlDivisao")->box.left(), margem + 57, 1e-6);
  EXPECT_NEAR(p.Band("rlbEmitente")->box.left(), margem + 73, 1e-6);
  EXPECT_EQ(p.TextItem("rllCanhotoNumero")->rotation, 90);
  EXPECT_EQ(Texto(p, "rllCanhotoNumero"), "Nº 000.001.234");
  EXPECT_EQ(Texto(p, "rllRecebemoDe"),
            "RECEBEMOS DE JOX COMERCIO DE ROUPAS LTDA OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO "
            "LADO");
  EXPECT_EQ(Texto(p, "rllEmitCNPJLegenda"), "CNPJ");
  // The first 66 characters end just after "TEL: ", so the address and the line break are compared
  // but the telephone number is not.
  EXPECT_EQ(Texto(p, "rlmEndereco").substr(0, 66), "RUA DAS FLORES, 120  - CENTRO CEP:01001-000 - SAO PAULO - SP\nTEL: ");
  // Each block's title is turned upwards in its column.
  EXPECT_EQ(Texto(p, "rllTituloDestinatario1"), "DESTINATÁRIO");
  EXPECT_EQ(Texto(p, "rllTituloDestinatario2"), "/ REMETENTE");
  EXPECT_EQ(p.TextItem("rllTituloImposto1")->rotation, 90);
}

// Forty items are enough for exactly two pages, which lets the same bands and items be compared
// with the stub and without it.
TEST_F(DanfePaisagem, FromPageTwoTheStubsWidthGoesToTheContent) {
  TNFe nfe = test::NFeComItens(40);
  LaidDocument doc = Preparar(nfe);
  // Both pages are indexed below, so a different count has to stop the test here.
  ASSERT_EQ(doc.pages.size(), 2u);
  // The homologation notice of page 1 is a stamp across the additional data.
  EXPECT_THAT(test::LayoutProblems(doc, {"rllHomologacao"}), ::testing::IsEmpty());
  const LaidPage& p1 = doc.pages[0];
  const LaidPage& p2 = doc.pages[1];
  EXPECT_NE(p1.Band("pnlCanhoto"), nullptr);
  EXPECT_EQ(p2.Band("pnlCanhoto"), nullptr);
  EXPECT_EQ(p2.Band("pnlDivisao"), nullptr);
  EXPECT_EQ(p2.Item("rllRecebemoDe"), nullptr);
  const double margem = danfe.MargemEsquerda * 96 / 25.4;
  EXPECT_NEAR(p2.Band("rlbEmitente")->box.left(), margem, 1e-6);
  // The band grows from 998 to 1071 px by the 57 + 16 px of stub and strip. Half of 73 counts as
  // 36 whole pixels, not 36.5, which is the shift expected of the portal lines below.
  EXPECT_DOUBLE_EQ(p2.Band("rlbEmitente")->box.width(), 998 + 73);
  // The portal lines and the mark move by half the freed 73 px; the key box, its barcode and
  // the item frame widen by all of it; the right item panel moves by all of it.
  for (const char* nome : {"rllConsulta1", "rllConsulta2"})
    EXPECT_DOUBLE_EQ(XNaBanda(p2, nome, "rlbEmitente") - XNaBanda(p1, nome, "rlbEmitente"), 36) << nome;
  // The key's 277 modules and ten white ones at each end fill the key box inside its edges:
  // 359 px on page 1, 359 + 73 on page 2.
  for (const auto& [pagina, largura] : {std::pair{&p1, 359.0}, std::pair{&p2, 432.0}}) {
    // 277 + 2 * 10 = 297 modules share the box. On page 1 one is 359 / 297 = 1.209 px, so the bars
    // start at 637 + 12.09 and are 334.8 px wide; on page 2 one is 432 / 297 = 1.455 px, giving
    // 637 + 14.55 and 402.9 px.
    const double modulo = largura / 297;
    EXPECT_NEAR(XNaBanda(*pagina, "rlbCodigoBarras", "rlbEmitente"), 637 + 10 * modulo, 1e-9);
    EXPECT_NEAR(pagina->Item("rlbCodigoBarras")->box.width(), 277 * modulo, 1e-9);
  }
  EXPECT_DOUBLE_EQ(p2.Item("rlsQuadroChave")->box.width() - p1.Item("rlsQuadroChave")->box.width(), 73);
  EXPECT_DOUBLE_EQ(p2.Item("rllborda")->box.width() - p1.Item("rllborda")->box.width(), 73);
  EXPECT_DOUBLE_EQ(XNaBanda(p2, "rllCabNCM", "rlbCabecalhoItens") - XNaBanda(p1, "rllCabNCM", "rlbCabecalhoItens"),
                   73);
  // The column's first value on page 2 must line up with its heading, so the item rows have to
  // move by the same 73 px as the header band.
  EXPECT_DOUBLE_EQ(p2.Items("txtNCM")[0]->box.left() - p2.Band("rlbEmitente")->box.left(),
                   p2.Item("rllCabNCM")->box.left() - p2.Band("rlbEmitente")->box.left());
  EXPECT_EQ(Texto(p2, "rllTituloItens"), "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
  EXPECT_EQ(Texto(p2, "rllPageNumber"), "FL. 2/" + std::to_string(doc.pages.size()));

  // Printing must break the pages just as the layout above did, so the PDF's page count is
  // compared with that document's.
  danfe.ImprimirDANFEPDF(&nfe);
  const auto pdf = dir / (kChavePaisagem + "-nfe.pdf");
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), std::to_string(doc.pages.size()));
  EXPECT_THAT(test::PdfText(pdf, 1), HasSubstr("RECEBEMOS DE"));
  EXPECT_THAT(test::PdfText(pdf, 2), Not(HasSubstr("RECEBEMOS DE")));
  // The key reads on every page at 300 dpi and at an office scanner's 150.
  for (std::size_t i = 1; i <= doc.pages.size(); ++i) {
    for (int dpi : {150, 300}) {
      auto codigos = test::PdfBarcodes(pdf, static_cast<int>(i), dpi);
      EXPECT_NE(std::find(codigos.begin(), codigos.end(), kChavePaisagem), codigos.end()) << "page " << i << " " << dpi;
    }
  }
}

// In landscape the foot position means the right edge: the content starts at the margin, followed
// by the strip at 998 px and the stub at 998 + 16 = 1014 px.
TEST_F(DanfePaisagem, StubAtTheRightEdgeAtTheFoot) {
  danfe.PosCanhoto = prRodape;
  danfe.ExibeResumoCanhoto = false;
  const LaidDocument doc = Preparar(test::NFeAutorizada());
  const LaidPage& p = doc.pages.at(0);
  test::WritePagePicture(doc, 0, "danfe-paisagem-canhoto-direita");
  const double margem = danfe.MargemEsquerda * 96 / 25.4;
  EXPECT_NEAR(p.Band("rlbEmitente")->box.left(), margem, 1e-6);
  EXPECT_NEAR(p.Band("pnlDivisao")->box.left(), margem + 998, 1e-6);
  EXPECT_NEAR(p.Band("pnlCanhoto")->box.left(), margem + 998 + 16, 1e-6);
  // 1123 px is the page width; the stub must end before the right margin, with a tiny allowance
  // for rounding.
  EXPECT_LE(p.Band("pnlCanhoto")->box.right(), 1123 - danfe.MargemDireita * 96 / 25.4 + 1e-6);
  // Without the summary the signing fields start 15 px into the stub.
  EXPECT_EQ(p.Item("rllResumo"), nullptr);
  // A rule's end point lies half a pixel past its whole-pixel position, so 15 reads as 15.5. The
  // tax row test below subtracts the same half.
  EXPECT_NEAR(p.Item("rldCanhotoDivisor")->p1.x() - p.Band("pnlCanhoto")->box.left(), 15.5, 1e-6);
}

TEST_F(DanfePaisagem, WatermarkAndPrePrintedPaper) {
  // At 100 x 60 the picture does not have the box's proportions: fitted into 327 x 234 it is 327
  // px wide but only about 196 high. That is why the checks below use its centre and not its top
  // edge.
  QImage img(100, 60, QImage::Format_RGB32);
  img.fill(Qt::blue);
  const std::string marca = (dir / "marca.png").string();
  ASSERT_TRUE(img.save(QString::fromStdString(marca)));
  danfe.MarcadAgua = marca;
  LaidDocument doc = Preparar(test::NFeComItens(40));
  ASSERT_EQ(doc.pages.size(), 2u);
  // Behind everything, centred over the items; its box starts at 427 on page 1 and at 300
  // after it (the picture keeps its proportions inside the 327 x 234 box).
  for (std::size_t i = 0; i < 2; ++i) {
    const LaidPage& p = doc.pages[i];
    // Items are drawn in list order, so being the first one is what puts the mark behind
    // everything else.
    ASSERT_EQ(p.items.front().name, "rliMarcaDagua1");
    // The expected centres are 427 + 117 = 544 px on page 1 and 300 + 117 = 417 px on page 2.
    EXPECT_NEAR(p.items.front().box.center().y(), (i == 0 ? 427 : 300) + 234 / 2.0, 1e-6);
    EXPECT_NEAR(p.items.front().box.center().x(), p.Band("rlbCabecalhoItens")->box.center().x(), 1e-6);
  }
  // With pre-printed paper the fixed captions, frames and rules must be left out, while the
  // invoice's own data, such as key, barcode, number and recipient, still print.
  danfe.FormularioContinuo = true;
  const LaidPage p = Preparar(test::NFeAutorizada()).pages.at(0);
  for (const char* estatico : {"rllDANFE", "rllTituloChave", "rlmEmitente", "rllRecebemoDe", "rldDivisao",
                               "rlsCanhoto", "rlsQuadroChave"})
    EXPECT_EQ(p.Item(estatico), nullptr) << estatico;
  for (const char* variavel : {"rllChave", "rlbCodigoBarras", "rllNumNF", "rllCanhotoNumero", "rllDestNome"})
    EXPECT_NE(p.Item(variavel), nullptr) << variavel;
}

TEST_F(DanfePaisagem, TaxRowFollowsTheApproximateTaxes) {
  TNFe nfe = test::NFeAutorizada();
  // Collects the row's dividers by name prefix, in drawing order, as whole pixels from the band's
  // left edge. The half pixel of a rule's end point is taken off before rounding.
  auto divisores = [](const LaidPage& p) {
    std::vector<double> xs;
    for (const auto& i : p.items)
      if (i.name.rfind("rldImposto1_", 0) == 0)
        xs.push_back(std::round(i.p1.x() - p.Band("rlbImposto")->box.left() - 0.5));
    return xs;
  };
  LaidPage p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(divisores(p), (std::vector<double>{219, 409, 599, 789}));
  EXPECT_EQ(p.Item("rllTotalTributosLegenda"), nullptr);
  EXPECT_EQ(Texto(p, "rllBaseICMSSTLegenda"), "BASE CÁLC. ICMS SUBSTITUIÇÃO");
  // A non-zero total brings in one more cell. The dividers before the last close up from 190 px
  // apart to 152, while the last stays at 789, so the cell after it keeps its place.
  nfe.Total.ICMSTot.vTotTrib = Decimal4::Parse("12.34");
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(divisores(p), (std::vector<double>{182, 334, 486, 638, 789}));
  EXPECT_EQ(Texto(p, "rllTotalTributosLegenda"), "VALOR APROXIMADO DOS TRIBUTOS");
  EXPECT_EQ(Texto(p, "rllTotalTributos"), "12,34");
}

// The counts give one, three and four rows. The frame is 15 px plus 12 per row: 27, 51 and 63. A
// single row has the short title, the taller frames the full word.
TEST_F(DanfePaisagem, InstalmentsInRowsOfFive) {
  struct Caso {
    int quantidade;
    std::string titulo;
    double moldura;
  };
  for (const Caso& c : {Caso{4, "DUPL", 27}, Caso{12, "DUPLICATA", 51}, Caso{16, "DUPLICATA", 63}}) {
    SCOPED_TRACE(c.quantidade);
    TNFe nfe = test::NFeAutorizada();
    for (int i = 1; i <= c.quantidade; ++i) {
      auto& d = nfe.Cobr.Dup.New();
      d.nDup = std::to_string(i);
      // Adding a whole number to the date moves it by days, so each instalment gets its own due
      // date.
      d.dVenc = EncodeDate(2024, 6, 1) + i;
      d.vDup = Decimal4(i);
    }
    const LaidPage p = Preparar(nfe).pages.at(0);
    EXPECT_EQ(Texto(p, "rllTituloDuplicatas1"), c.titulo);
    EXPECT_DOUBLE_EQ(p.Item("rlsQuadroDuplicatas")->box.height(), c.moldura);
    EXPECT_DOUBLE_EQ(p.Band("rlbFatura")->box.height(), c.moldura + 1);
    const std::string n = std::to_string(c.quantidade);
    EXPECT_EQ(Texto(p, "rllFatNum" + n), n);
    EXPECT_EQ(Texto(p, "rllFatValor" + n), n + ",00");
    // Groups of five, 193 px apart, rows 12 px apart.
    const LaidItem* ultimo = p.TextItem("rllFatNum" + n);
    const double x0 = p.Band("rlbFatura")->box.left();
    // Instalment 12 has index 11: column 11 % 5 = 1 gives 35 + 193 = 228 px, and row 11 / 5 = 2
    // gives 15 + 24 = 39 px. Instalment 16 opens the fourth row, back at 35 px and 51 px down.
    EXPECT_DOUBLE_EQ(ultimo->box.left() - x0, 35 + 193 * ((c.quantidade - 1) % 5));
    EXPECT_DOUBLE_EQ(ultimo->box.top() - p.Band("rlbFatura")->box.top(), 15 + 12 * ((c.quantidade - 1) / 5));
  }
}

// Puts the widest values into all fifteen places, three rows of five, and checks the gaps twice:
// from the layout's font measurements and from the words found in the PDF.
TEST_F(DanfePaisagem, TheLargestInstalmentsKeepClearOfTheirDueDatesAndRules) {
  TNFe nfe = test::NFeValoresMaximos();
  const LaidDocument doc = danfe.Preparar(&nfe, true);
  EXPECT_THAT(test::LayoutProblems(doc, {"rllHomologacao"}), ::testing::IsEmpty());
  const LaidPage& p = doc.pages.at(0);
  const double milimetro = 96 / 25.4;
  for (int i = 1; i <= 15; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    const LaidItem* valor = p.TextItem("rllFatValor" + n);
    const LaidItem* data = p.TextItem("rllFatData" + n);
    ASSERT_NE(valor, nullptr);
    ASSERT_NE(data, nullptr);
    // Comparing the whole list of lines also proves that the value was neither wrapped nor cut.
    EXPECT_EQ(valor->lines, std::vector<std::string>{test::kDuplicataMaxima});
    EXPECT_EQ(data->lines, std::vector<std::string>{test::kVencimento});
    // Both right-aligned: the value's ink starts its width before its box's end, the date's
    // ends at its box's end; the value ends 0.4 mm short of the group's rule (the next
    // divider, or the frame's edge for the last group).
    const double inicioValor =
        valor->box.right() - doc.fonts->TextWidth(valor->font, test::kDuplicataMaxima);
    EXPECT_GE(inicioValor - data->box.right(), milimetro);
    // Four dividers separate five groups, so the fifth has none to its right and is measured
    // against the frame's inner edge, 1 px before its outer one.
    const int coluna = (i - 1) % 5;
    const double regra = coluna < 4
                             ? p.Item("rldDupDivisor" + std::to_string(coluna + 1))->box.left()
                             : p.Item("rlsQuadroDuplicatas")->box.right() - 1;
    EXPECT_LE(valor->box.right(), regra - 0.4 * milimetro);
  }
  // In the PDF each value is a word of its own, 1 mm or more right of its due date.
  danfe.ImprimirDANFEPDF(&nfe);
  const auto palavras = test::PdfWords(dir / (kChavePaisagem + "-nfe.pdf"), 1);
  int valores = 0;
  for (const test::PdfWord& v : palavras) {
    if (v.text != test::kDuplicataMaxima) continue;
    ++valores;
    // Finds the due date belonging to this value: on the same line, within one point at the
    // bottom, ending left of the value, and the nearest such one. Without the nearest rule a date
    // of another group in the row could be taken.
    const test::PdfWord* data = nullptr;
    for (const test::PdfWord& d : palavras)
      if (d.text == test::kVencimento && std::abs(d.yMax - v.yMax) < 1 && d.xMax <= v.xMin &&
          (!data || d.xMax > data->xMax))
        data = &d;
    ASSERT_NE(data, nullptr) << v.xMin << "," << v.yMin;
    // PDF positions are in points, 72 per inch, so 1 mm is about 2.83.
    EXPECT_GE(v.xMin - data->xMax, 72 / 25.4) << v.xMin << "," << v.yMin;
  }
  // Without this count the loop would pass even if no value had been found as a single word.
  EXPECT_EQ(valores, 15);
  test::WritePagePicture(doc, 0, "danfe-paisagem-duplicatas-maximas", 150);
}

// The expected heights are written as a number of common lines plus a fixed part, so they show
// what grows with AltLinhaComun: the recipient band, for example, is 3 * 20 + 3 = 63 px.
TEST_F(DanfePaisagem, BlocksByCommonLineHeight) {
  TNFe nfe = test::NFeAutorizada();
  nfe.Cobr.Fat.nFat = "FAT-1";
  nfe.Retirada.xLgr = "RUA DA RETIRADA";
  nfe.Entrega.xLgr = "RUA DA ENTREGA";
  // A house number of "0" must not appear in the printed address, which is expected below as the
  // bare street name.
  nfe.Entrega.nro = "0";
  for (int i = 1; i <= 2; ++i) nfe.Transp.Vol.New().qVol = i;
  danfe.AltLinhaComun = 20;
  const LaidPage p = Preparar(nfe).pages.at(0);
  EXPECT_DOUBLE_EQ(p.Band("rlbEmitente")->box.height(), 2 * 20 + 108);
  EXPECT_DOUBLE_EQ(p.Band("rlbDestinatario")->box.height(), 3 * 20 + 3);
  EXPECT_DOUBLE_EQ(p.Band("RLBFaturaReal")->box.height(), 20 + 6);
  EXPECT_DOUBLE_EQ(p.Band("rlbImposto")->box.height(), 2 * 20 + 2);
  EXPECT_DOUBLE_EQ(p.Item("rlsQuadroTransporte")->box.height(), 3 * 20 + 2 + 14);
  EXPECT_DOUBLE_EQ(p.Band("rlbTransp")->box.height(), 3 * 20 + 2 + 14 + 2);
  // The places print in full, pick-up above delivery.
  EXPECT_DOUBLE_EQ(p.Band("rlbQuandoRetirada")->box.height(), 66);
  EXPECT_LT(p.Band("rlbQuandoRetirada")->box.top(), p.Band("rlbQuandoEntrega")->box.top());
  EXPECT_EQ(Texto(p, "rllEntregaEndereco"), "RUA DA ENTREGA");
  EXPECT_EQ(Texto(p, "rllEntregaTitulo2"), "DE ENTREGA");
  // Each turned title follows its frame: 1 px under its top, 3 px shorter.
  const LaidItem* titulo = p.TextItem("rllTituloDestinatario1");
  EXPECT_DOUBLE_EQ(titulo->box.top() - p.Band("rlbDestinatario")->box.top(), 1);
  // The recipient's frame is 3 * 20 + 1 = 61 px high, so its title is 58.
  EXPECT_DOUBLE_EQ(titulo->box.height(), 3 * 20 + 1 - 3);
}

TEST_F(DanfePaisagem, ItemColumnsAndFonts) {
  TNFe nfe = test::NFeAutorizada();
  // The code is filled in from the start, so the missing column in the first layout comes from the
  // option and not from missing data.
  nfe.Det.Items(0).Prod.cEAN = "7891234567895";
  nfe.Det.Items(0).Imposto.ICMS.vBCST = Decimal4::Parse("12.5");
  LaidPage p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(p.Item("txtEAN"), nullptr);
  EXPECT_EQ(p.Items("txtBaseICMSST")[0]->Text(), "12,50");
  EXPECT_EQ(Texto(p, "rllCabQuantidade"), "QUANTIDADE");
  EXPECT_DOUBLE_EQ(p.Band("rlbItens")->box.height(), 11);
  // The item code is the product code; the GTIN column shows with ExibeEAN.
  danfe.SetExibeEAN(true);
  danfe.ImprimeCodigoEan = true;
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(p.Items("txtCodigo")[0]->Text(), "CAM-001");
  EXPECT_EQ(p.Items("txtEAN")[0]->Text(), "7891234567895");
  EXPECT_EQ(Texto(p, "rllCabEAN"), "EAN");
  // Values one point above the other fields' size; Courier New rows 10 px, the number two
  // points smaller.
  EXPECT_EQ(p.TextItem("rllNatOperacao")->font, (FontSpec{"Times New Roman", FontSpec::PointsToPixels(9), false, false}));
  danfe.Fonte().Nome = nfCourierNew;
  p = Preparar(nfe).pages.at(0);
  EXPECT_DOUBLE_EQ(p.Band("rlbItens")->box.height(), 10);
  EXPECT_EQ(p.TextItem("rllNatOperacao")->font.family, "Courier New");
  // Designed bold 13 px (10 points): a point less as every untagged text, two more as the number.
  EXPECT_DOUBLE_EQ(p.TextItem("rllNumNF")->font.size, FontSpec::PointsToPixels(7));
  // The chosen font does not reach the item rows' text, although it does change their height from
  // 11 to 10 px.
  EXPECT_EQ(p.TextItem("txtCodigo")->font.family, "Arial");
}

// Fills many blocks at once to give pictures for looking at; only the existence of the two files
// is checked, not what they show.
TEST_F(DanfePaisagem, PicturesOfTwoPages) {
  TNFe nfe = test::NFeComItens(80);
  nfe.InfAdic.infCpl = "PEDIDO 4512;ENTREGA NO PERIODO DA MANHA;VOLUMES CONFERIDOS NA EXPEDICAO";
  for (int i = 1; i <= 7; ++i) {
    auto& d = nfe.Cobr.Dup.New();
    d.nDup = "00" + std::to_string(i);
    d.dVenc = EncodeDate(2024, 6, 10) + 30 * (i - 1);
    d.vDup = Decimal4::Parse("1210.00");
  }
  nfe.Cobr.Fat.nFat = "4512";
  nfe.Cobr.Fat.vOrig = Decimal4::Parse("7260.00");
  nfe.Cobr.Fat.vLiq = Decimal4::Parse("7260.00");
  nfe.Retirada.xLgr = "RUA DA RETIRADA";
  nfe.Retirada.nro = "10";
  nfe.Retirada.xNome = "DEPOSITO CENTRAL";
  LaidDocument doc = Preparar(nfe);
  // At least two pages are needed because the second is drawn by its index; further ones are
  // allowed.
  ASSERT_GE(doc.pages.size(), 2u);
  auto f1 = test::WritePagePicture(doc, 0, "danfe-paisagem-pagina1");
  auto f2 = test::WritePagePicture(doc, 1, "danfe-paisagem-pagina2");
  EXPECT_TRUE(std::filesystem::exists(f1));
  EXPECT_TRUE(std::filesystem::exists(f2));
}

}  // namespace
}  // namespace jox
