/*
 * Checks the printed form at two levels: the laid-out pages in memory, with their named bands and
 * items, and the finished PDF read back through external tools. Preparar gives the pages without
 * writing a file, while the ImprimirDANFE calls write a PDF into a temporary directory or hand a
 * job to a recording sink. Many tests compare a reused component with a fresh one, because forms
 * and fonts are kept between documents and must leave no trace. Positions are in pixels at 96 to
 * the inch and are mostly measured from the band that holds the item. Settings persist in the
 * component, so the order of assignments within a test matters.
 */
#include "reports/TZeltNFeDANFeRL.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "component/TZeltNFe.h"
#include "model/DateTime.h"
#include "model/EZeltNFeException.h"
#include "model/TextUtils.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "support/RecordingPrintSink.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "tests/factory/NFeTestUtil.h"
#include "xml/TNFeR.h"

namespace jox {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The key of the base document. It also gives the name of the PDF, key plus "-nfe.pdf", so
// documents sharing it overwrite each other's file in one directory.
const std::string kChaveDanfe = test::kChaveBase55;

// Nine instalments of one value, due on the issue date.
void NoveDuplicatas(TNFe& n, const char* valor) {
  // Labels run from "001" to "009", and each instalment carries the same amount, parsed from text
  // so that no binary rounding enters.
  for (int i = 1; i <= 9; ++i) {
    auto& dup = n.Cobr.Dup.New();
    dup.nDup = "00" + std::to_string(i);
    dup.dVenc = n.Ide.dEmi;
    dup.vDup = Decimal4::Parse(valor);
  }
}

// Fixture with one component that writes to a directory of its own and prints to a recorder. The
// component is declared last and so destroyed first, while the sink it points to still exists.
class DANFe : public ::testing::Test {
 protected:
  DANFe() : danfe(test::Fonts()) {
    danfe.SetPathPDF(dir.path().string());
    // Jobs go to the printer side by default; the test of the preview turns this on itself.
    danfe.MostraPreview = false;
    danfe.SetImpressora(&sink);
  }

  // Lays out with the default second argument. Tests that need the pages as the PDF has them call
  // the component with true, which narrows some value fields.
  LaidDocument Preparar(const TNFe& nfe) { return danfe.Preparar(&nfe); }

  // Gives a visible marker for a text that is not on the page, so a table of cases can expect
  // absence and an empty text is not mistaken for it.
  static std::string Texto(const LaidPage& p, const std::string& nome) {
    const LaidItem* i = p.TextItem(nome);
    return i ? i->Text() : "<ausente>";
  }
  // Looks for items of any kind, lines and pictures included, where Texto finds text items alone.
  static bool Mostra(const LaidPage& p, const std::string& nome) { return p.Item(nome) != nullptr; }

  test::TempDir dir;
  test::RecordingPrintSink sink;
  TZeltNFeDANFeRL danfe;
};

TEST_F(DANFe, PdfOfAnAuthorisedDocument) {
  TNFe nfe = test::NFeAutorizada();
  danfe.ImprimirDANFEPDF(&nfe);
  const auto pdf = dir / (kChaveDanfe + "-nfe.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(danfe.ArquivoPDF(), pdf.string());
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  EXPECT_THAT(test::PdfInfoField(pdf, "Page size"), HasSubstr("(A4)"));
  // The number is padded to nine digits and grouped by dots in the title and keywords: 1234
  // becomes 000.001.234. On the page itself it prints ungrouped, as "Nº 000001234".
  EXPECT_EQ(test::PdfInfoField(pdf, "Title"), "DANFE - Nota fiscal nº 000.001.234");
  EXPECT_EQ(test::PdfInfoField(pdf, "Keywords"),
            "Número:000.001.234; Data de emissão: 10/05/2024; Destinatário: LOJA DESTINO LTDA; "
            "CNPJ: 45997418000153; Valor total: 110,00");
  // The page may carry further barcodes, so the key is searched for among those read instead of
  // being expected alone.
  auto codigos = test::PdfBarcodes(pdf, 1);
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), kChaveDanfe), codigos.end());
  const std::string texto = test::PdfText(pdf);
  for (const char* esperado :
       {"135240000012345 10/05/2024 10:31:05", "JOX COMERCIO DE ROUPAS LTDA", "11.222.333/0001-81",
        "LOJA DESTINO LTDA", "45.997.418/0001-53", "AVENIDA PAULISTA, 1000 SALA 12", "CAMISETA DE ALGODAO",
        "PRODUTO NUMERO 4", "110,00", "3524 0511 2223 3300 0181 5500 1000 0012 3411 2345 6789",
        "Nº 000001234", "SÉRIE 001", "FL. 1/1", "VENDA DE MERCADORIA"})
    EXPECT_THAT(texto, HasSubstr(esperado));
}

TEST_F(DANFe, TheKeysBarcodeFillsItsBoxAndReadsAtFaxResolutions) {
  TNFe nfe = test::NFeAutorizada();
  const LaidPage p = Preparar(nfe).pages.at(0);
  // Code 128 set C of 44 digits: start, 22 pairs, check (11 modules each) and stop (13): 277
  // modules. With ten white ones at each end they fill the key box inside its edges, 309 px:
  // a module of 309 / 297 px, 0.275 mm.
  const LaidItem* barras = p.Item("rlbCodigoBarras");
  ASSERT_NE(barras, nullptr);
  ASSERT_EQ(barras->bars->columns, 277);
  const double modulo = 309.0 / 297;
  // One module is 309 / 297 = 1.0404 px, so the ten white ones put the first bar about 10.4 px
  // right of the box edge at 430, and the 277 modules take about 288.2 px.
  EXPECT_NEAR(barras->box.left() - p.Band("rlbEmitente")->box.left(), 430 + 10 * modulo, 1e-9);
  EXPECT_NEAR(barras->box.width(), 277 * modulo, 1e-9);
  danfe.ImprimirDANFEPDF(&nfe);
  const auto pdf = dir / (kChaveDanfe + "-nfe.pdf");
  // Office scans, fax and thermal printers.
  for (int dpi : {150, 203}) EXPECT_THAT(test::PdfBarcodes(pdf, 1, dpi), ::testing::Contains(kChaveDanfe)) << dpi;

  // The bar-form stub's barcode takes the width right of its divider, and reads as well.
  danfe.PosCanhotoLayout = prlBarra;
  // The new stub form shows only in pages laid out after the setting, hence a second preparation
  // and a second PDF, which replaces the first.
  const LaidPage b = Preparar(nfe).pages.at(0);
  const LaidItem* canhoto = b.Item("rlbCodigoBarrasCanhoto");
  ASSERT_NE(canhoto, nullptr);
  // Here the room is 291 px for the same 297 modules, so the bars take about 271.4 px.
  EXPECT_NEAR(canhoto->box.width(), 277 * 291.0 / 297, 1e-9);
  danfe.ImprimirDANFEPDF(&nfe);
  // Reading only the stub's area keeps the main barcode out. ElementsAre then proves that exactly
  // one code, the key, is found there.
  const QRectF stub = b.Band("rlbReciboHeaderBarra")->box;
  EXPECT_THAT(test::PdfBarcodesIn(pdf, 1, 150, stub.left(), stub.top(), stub.width(), stub.height()),
              ::testing::ElementsAre(kChaveDanfe));
}

// The text without its blanks and line breaks: lines wrapped at blanks give it back whole.
std::string SemBrancos(const std::string& texto) {
  // Blanks and line breaks are dropped from both sides of a comparison, so it does not depend on
  // where the lines were wrapped.
  std::string out;
  for (char c : texto)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

TEST_F(DANFe, BigFiguresAndWideNamesStayWholeInTheirBoxes) {
  // The factory fills in figures of extreme size, so a box that is too small shows up as an
  // overlap or a broken number.
  TNFe nfe = test::NFeValoresGrandes();
  // A document of layout 3.10 paid in instalments: its invoice band names the payment beside
  // the invoice number.
  nfe.infNFe.SetVersao(3.10);
  nfe.Ide.indPag = ipPrazo;
  nfe.Cobr.Fat.nFat = "2024000123";
  danfe.ImprimeDescAcrescItem = idaiSempre;
  const auto pdf = dir / (kChaveDanfe + "-nfe.pdf");
  // Sixty capitals W, among the widest letters, make the name hard to fit on one line.
  const std::string nome(60, 'W');
  // Drawn on purpose across the additional data, as a stamp.
  const std::vector<std::string> carimbos = {"rllHomologacao"};
  struct Caso {
    TkdwTipoImpressao tipo;
    const char* nome;
  };
  // The three layouts run through the same component, so each pass also starts from what the pass
  // before left in it.
  for (const Caso& k : {Caso{tiRetrato, "retrato"}, Caso{tiPaisagem, "paisagem"}, Caso{tiSimplificado, "simplificado"}}) {
    SCOPED_TRACE(k.nome);
    danfe.SetTipoDANFE(k.tipo);
    // Prepared with true, as the PDF is, because the words counted here are compared with the
    // words read from the file.
    const LaidDocument doc = danfe.Preparar(&nfe, true);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_THAT(test::LayoutProblems(doc, carimbos), ::testing::IsEmpty());
    // Every figure whole: a cell too narrow for it even at 5 points breaks it after a thousands
    // separator, never inside a group of digits.
    int valoresInteiros = 0, quantidades = 0;
    // Counts the whole figures in the layout: a value counts as a blank-separated word, since it
    // may stand beside other text, while the quantity must be a line by itself.
    for (const LaidItem& i : doc.pages[0].items) {
      if (i.kind != LaidItem::Kind::Text) continue;
      for (const auto& l : i.lines) {
        std::istringstream palavras(l);
        for (std::string p; palavras >> p;) valoresInteiros += p == test::kValorGrande;
        quantidades += l == test::kQuantidadeGrande;
      }
      // Joins the lines of an item to recognise a figure that was broken over several of them;
      // other texts are skipped.
      std::string junto;
      for (const auto& l : i.lines) junto += l;
      if (junto != test::kValorGrande && junto != test::kQuantidadeGrande) continue;
      // Each line but the last must end in a dot, so 1.234.567,89 may break after "1." or "234."
      // but not within "234". Comparing l + 1 with the size keeps the loop from running on an item
      // of one line.
      for (std::size_t l = 0; l + 1 < i.lines.size(); ++l) EXPECT_EQ(i.lines[l].back(), '.') << i.name;
      // Five points are 5 x 96 / 72 = 6.67 px, the smallest size a figure may shrink to before it
      // has to break.
      EXPECT_GE(i.font.size, 5 * 96.0 / 72 - 1e-9) << i.name;
    }
    EXPECT_EQ(quantidades, 1);
    EXPECT_GE(valoresInteiros, 3);
    // The PDF holds each of them as a word of its own, beside its neighbours, not run into them.
    danfe.ImprimirDANFEPDF(&nfe);
    int palavrasValor = 0, palavrasQuantidade = 0, palavrasNome = 0;
    for (const test::PdfWord& w : test::PdfWords(pdf, 1)) {
      palavrasValor += w.text == test::kValorGrande;
      palavrasQuantidade += w.text == test::kQuantidadeGrande;
      palavrasNome += w.text == nome;
    }
    // As many whole values in the file as in the layout: one joined to its neighbour or split in
    // two would lower the count.
    EXPECT_EQ(palavrasValor, valoresInteiros);
    EXPECT_EQ(palavrasQuantidade, 1);
    // The recipient's whole name on one line beside its CNPJ (the simplified form wraps it in
    // its recipient block).
    if (k.tipo != tiSimplificado) {
      EXPECT_GE(palavrasNome, 1);
    } else {
      // The simplified block is wrapped, so its lines are joined before the name is looked for at
      // the start.
      std::string bloco;
      for (const auto& l : doc.pages[0].TextItem("RLmDestinatario")->lines) bloco += l;
      EXPECT_THAT(bloco, ::testing::StartsWith(nome));
    }
    const std::string texto = test::PdfText(pdf, 1);
    EXPECT_THAT(texto, HasSubstr("45.997.418/0001-53"));
    EXPECT_THAT(texto, HasSubstr("PAGAMENTO A PRAZO"));
    EXPECT_THAT(texto, HasSubstr("2024000123"));
    if (k.tipo == tiPaisagem) {
      // The side stub's sentence, too long for its line even at 5 points, says that it goes on.
      const LaidItem* frase = doc.pages[0].TextItem("rllRecebemoDe");
      ASSERT_NE(frase, nullptr);
      // Only the beginning is fixed, as the place of the cut depends on the widths of the letters;
      // the ellipsis has to close the text.
      EXPECT_THAT(frase->Text(), ::testing::StartsWith("RECEBEMOS DE WWW"));
      EXPECT_THAT(frase->Text(), ::testing::EndsWith("…"));
    } else if (k.tipo == tiRetrato) {
      // The portrait stub grows to hold it whole.
      const LaidItem* frase = doc.pages[0].TextItem("rllRecebemoDe");
      ASSERT_NE(frase, nullptr);
      EXPECT_EQ(SemBrancos(frase->Text()),
                SemBrancos("RECEBEMOS DE " + nome +
                           " OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO"));
    }
    test::WritePagePicture(doc, 0, std::string("danfe-valores-grandes-") + k.nome);
  }
}

TEST_F(DANFe, TheReceiptStubGrowsToHoldItsSentenceAndSummaryWhole) {
  // Names of 60 wide capitals, the largest a name may be: the issuer's in the sentence, the
  // recipient's in the summary.
  TNFe nfe = test::NFeValoresGrandes();
  // The two names use different letters, so a text holding the wrong party's name fails the
  // comparison.
  const std::string emitente(60, 'W'), destinatario(60, 'M');
  nfe.Dest.xNome = destinatario;
  const std::string frase = "RECEBEMOS DE " + emitente +
                            " OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO";
  const std::string resumo = "EMISSÃO: 10/05/2024  -  DEST. / REM.: " + destinatario +
                             "  -  VALOR TOTAL: R$ " + test::kValorGrande;
  // One form of the stub: its settings, and the names of the band, frame and two texts, which
  // differ between the standard and the bar form.
  struct Caso {
    const char* nome;
    TPosReciboLayout layout;
    TPosRecibo posicao;
    const char* banda;
    const char* caixa;
    const char* frase;
    const char* resumo;
    double altura;  // as designed, with the summary
  };
  const Caso casos[] = {
      {"padrao", prlPadrao, prCabecalho, "rlbReciboHeader", "rlsCanhoto", "rllRecebemoDe",
       "rllResumo", 57},
      {"rodape", prlPadrao, prRodape, "rlbReciboHeader", "rlsCanhoto", "rllRecebemoDe", "rllResumo",
       57},
      {"barra", prlBarra, prCabecalho, "rlbReciboHeaderBarra", "rlsCanhotoBarra",
       "rlmRecebemoDeBarra", "rlmResumoBarra", 85},
  };
  const auto pdf = dir / (kChaveDanfe + "-nfe.pdf");
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // A component of its own for each case, so that the place and form of the stub do not carry
    // over from the case before.
    TZeltNFeDANFeRL d(test::Fonts());
    d.SetPathPDF(dir.path().string());
    d.PosCanhotoLayout = k.layout;
    d.PosCanhoto = k.posicao;
    const LaidDocument doc = d.Preparar(&nfe, true);
    const LaidPage& p = doc.pages.at(0);
    // The homologation notice is left out of the check because it is meant to lie across other
    // texts.
    EXPECT_THAT(test::LayoutProblems(doc, {"rllHomologacao"}), ::testing::IsEmpty());
    // Both whole, on as many lines as they need, none cut short.
    ASSERT_NE(p.TextItem(k.frase), nullptr);
    ASSERT_NE(p.TextItem(k.resumo), nullptr);
    EXPECT_EQ(SemBrancos(p.TextItem(k.frase)->Text()), SemBrancos(frase));
    EXPECT_EQ(SemBrancos(p.TextItem(k.resumo)->Text()), SemBrancos(resumo));
    // Proof that the sentence really needed more than one line; if it fitted on one, the growth
    // checked below would show nothing.
    EXPECT_GT(p.TextItem(k.frase)->lines.size(), 1u);
    // The stub grew, its box with it, and the cutting line keeps to its edge.
    const LaidBand* stub = p.Band(k.banda);
    const LaidBand* corte = p.Band("rlbDivisaoRecibo");
    ASSERT_NE(stub, nullptr);
    ASSERT_NE(corte, nullptr);
    // The designed height is 57 px for the standard stub and 85 px for the bar form. The frame is
    // compared with the band because it has to stretch by the same amount.
    EXPECT_GT(stub->box.height(), k.altura);
    EXPECT_DOUBLE_EQ(p.Item(k.caixa)->box.height(), stub->box.height());
    // At the foot the order is additional data, cutting line, stub, so the stub starts where the
    // line's band ends. At the top the line follows the stub, and its top meets the stub's bottom.
    if (k.posicao == prRodape) {
      EXPECT_DOUBLE_EQ(stub->box.top(), corte->box.bottom());
      EXPECT_GE(corte->box.top(), p.Band("rlbDadosAdicionais")->box.bottom() - 1e-9);
    } else {
      EXPECT_DOUBLE_EQ(corte->box.top(), stub->box.bottom());
    }
    test::WritePagePicture(doc, 0, std::string("danfe-canhoto-") + k.nome);
    // pdftotext finds the end of each, and nothing on the page is cut short.
    d.ImprimirDANFEPDF(&nfe);
    // The file is read as well, since a sentence whole in the layout could still be cut when
    // drawn.
    const std::string texto = test::PdfText(pdf, 1);
    EXPECT_THAT(texto, HasSubstr("AO LADO"));
    EXPECT_THAT(texto, HasSubstr(std::string("R$ ") + test::kValorGrande));
    EXPECT_THAT(texto, Not(HasSubstr("…")));
  }
}

TEST_F(DANFe, NoTextRunsOverAnotherWhateverTheSettings) {
  // Each layout in each family, with the largest figures and widest names, and the settings
  // and contents that move or fill the boxes most.
  const std::vector<std::function<void(TZeltNFeDANFeRL&, TNFe&)>> variantes = {
      [](TZeltNFeDANFeRL&, TNFe&) {},
      [](TZeltNFeDANFeRL&, TNFe& n) {
        // Emission type, time and reason are set together, so the contingency notice has its full
        // text to place.
        n.Ide.tpEmis = teFSDA;
        n.Ide.dhCont = n.Ide.dEmi;
        n.Ide.xJust = "FALHA NA INTERNET DO EMITENTE";
      },
      [](TZeltNFeDANFeRL& d, TNFe&) {
        // The cancelled mark together with the bar-form stub.
        d.SetCancelada(true);
        d.PosCanhotoLayout = prlBarra;
      },
      [](TZeltNFeDANFeRL&, TNFe& n) {
        // Nine large instalments need three rows of four, which pushes down what stands below
        // them, and the invoice adds a band of its own.
        NoveDuplicatas(n, "1234567.89");
        n.Cobr.Fat.nFat = "123";
        n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = Decimal4::Parse("1234567.89");
      },
      [](TZeltNFeDANFeRL& d, TNFe& n) {
        // Two volume lines, a carrier name of full width and the approximate taxes, which narrow
        // the cells of the tax row, along with the logo setting and the ISSQN block.
        auto& v = n.Transp.Vol.New();
        v.qVol = 1234567;
        v.esp = "CAIXAS";
        v.pesoB = v.pesoL = Decimal4::Parse("1234567.891");
        n.Transp.Vol.New().qVol = 3;
        n.Transp.Transporta.xNome = std::string(60, 'W');
        n.Total.ICMSTot.vTotTrib = Decimal4::Parse("1234567.89");
        d.LogoemCima = true;
        d.ExibeDadosISSQN = true;
      },
      [](TZeltNFeDANFeRL& d, TNFe& n) {
        // Text without blanks cannot wrap at a word. With it come bold type, lower rows, and a
        // second unit that differs from the first so that both have to be shown in the item row.
        n.InfAdic.infCpl = std::string(3000, 'A') + " FIM";
        n.procNFe.xMsg = std::string(2000, 'B');
        d.Fonte().Negrito = true;
        d.AltLinhaComun = 20;
        d.ImprimeValor = iuComercialETributavel;
        n.Det.Items(1).Prod.uTrib = "KG";
      },
      // The largest instalments and volume count, the stub at the foot or in bar form.
      [](TZeltNFeDANFeRL& d, TNFe& n) {
        // Replaces the whole document through the reference, so nothing of the one prepared by the
        // loop remains; only the component's layout and font carry on.
        n = test::NFeValoresMaximos();
        d.PosCanhoto = prRodape;
      },
      [](TZeltNFeDANFeRL& d, TNFe& n) {
        n = test::NFeValoresMaximos();
        n.Dest.xNome = std::string(60, 'M');
        d.PosCanhotoLayout = prlBarra;
      },
  };
  // The homologation notice and the status mark are stamps over other texts by design.
  const std::vector<std::string> carimbos = {"rllHomologacao", "rllXmotivo"};
  // Two layouts, three font families and eight variants make 48 preparations. The trace message
  // names the combination, since one failure text would look like another.
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem})
    for (TNomeFonte fonte : {nfTimesNewRoman, nfArial, nfCourierNew})
      for (std::size_t v = 0; v < variantes.size(); ++v) {
        SCOPED_TRACE(::testing::Message() << "layout " << tipo << " font " << fonte << " case " << v);
        TZeltNFeDANFeRL d(test::Fonts());
        d.SetTipoDANFE(tipo);
        d.Fonte().Nome = fonte;
        TNFe nfe = test::NFeValoresGrandes();
        // Runs after the layout and font are set and before the preparation, so a variant's
        // settings are in force when the pages are laid out.
        variantes[v](d, nfe);
        EXPECT_THAT(test::LayoutProblems(d.Preparar(&nfe, true), carimbos), ::testing::IsEmpty());
      }
}

// The largest number the official schema takes in the first element of that name in the
// layout: from its pattern (its own or its named type's), the largest digit of each part at
// its longest repetition, the longest alternative.
std::string MaximoDoSchema(const std::string& elemento) {
  // Owns a parsed schema and frees it when destroyed. The two objects below are static, so each
  // file is parsed once for the many calls and freed at the end of the program.
  struct Documento {
    xmlDocPtr doc;
    explicit Documento(const std::filesystem::path& p)
        : doc(xmlReadFile(p.string().c_str(), nullptr, 0)) {}
    ~Documento() { xmlFreeDoc(doc); }
  };
  static const Documento leiaute(test::SchemasDir() / "leiauteNFe_v4.00.xsd");
  static const Documento tipos(test::SchemasDir() / "tiposBasico_v4.00.xsd");
  // Runs an XPath query and returns the text of each node found, or nothing when the query fails.
  // The content of a node comes back as a copy that the caller must free, as must the result and
  // the context.
  auto valores = [](xmlDocPtr doc, const std::string& caminho) {
    std::vector<std::string> out;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    // The expressions use the prefix xs, which XPath knows only after it has been bound to the
    // schema namespace in this context.
    xmlXPathRegisterNs(ctx, BAD_CAST "xs", BAD_CAST "http://www.w3.org/2001/XMLSchema");
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST caminho.c_str(), ctx);
    for (int i = 0; r && r->nodesetval && i < r->nodesetval->nodeNr; ++i) {
      xmlChar* v = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
      out.emplace_back(reinterpret_cast<const char*>(v));
      xmlFree(v);
    }
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return out;
  };
  // The parentheses matter: they take the first match in the whole document, where a bare [1]
  // would take the first under each parent.
  const std::string el = "(//xs:element[@name='" + elemento + "'])[1]";
  std::vector<std::string> padroes =
      valores(leiaute.doc, el + "/xs:simpleType/xs:restriction/xs:pattern/@value");
  // No pattern written inside the element means that it names a type. That type is looked up in
  // the layout file first and in the basic types when the layout does not define it.
  if (padroes.empty()) {
    const std::vector<std::string> tipo = valores(leiaute.doc, el + "/@type");
    // Neither a pattern nor a type gives an empty string, which the caller has to check before it
    // converts the result to a number.
    if (tipo.empty()) return "";
    const std::string t =
        "//xs:simpleType[@name='" + tipo[0] + "']/xs:restriction/xs:pattern/@value";
    padroes = valores(leiaute.doc, t);
    if (padroes.empty()) padroes = valores(tipos.doc, t);
  }
  std::string maior;
  // A type may have several patterns, and each may hold alternatives divided by a bar; every one
  // is turned into its largest number and the greatest is kept.
  for (const std::string& padrao : padroes) {
    std::istringstream alternativas(padrao);
    for (std::string a; std::getline(alternativas, a, '|');) {
      std::string numero;
      // Each turn takes one character or bracketed class and the repetition after it. For example
      // "[1-9]{1}[0-9]{0,8}" gives one 9 and then eight, 999999999.
      for (std::size_t i = 0; i < a.size();) {
        char digito = a[i];
        if (a[i] == '[') {
          const std::size_t fim = a.find(']', i);
          // The largest character between the brackets stands for the class. The hyphen of a range
          // sorts below the digits, so "1-9" gives 9.
          digito = *std::max_element(a.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                     a.begin() + static_cast<std::ptrdiff_t>(fim));
          i = fim + 1;
        } else {
          ++i;
        }
        // A part without braces counts once.
        int vezes = 1;
        if (i < a.size() && a[i] == '{') {
          const std::size_t fim = a.find('}', i);
          const std::string q = a.substr(i + 1, fim - i - 1);
          // Takes what follows the comma, the longest repetition: 8 from "0,8". Without a comma
          // the whole text is the count, as in "3".
          vezes = std::stoi(q.substr(q.find(',') == std::string::npos ? 0 : q.find(',') + 1));
          i = fim + 1;
        }
        numero.append(static_cast<std::size_t>(vezes), digito);
      }
      // More digits win. At equal length the comparison of strings orders digits as numbers, so no
      // conversion that might overflow is needed.
      if (numero.size() > maior.size() || (numero.size() == maior.size() && numero > maior))
        maior = numero;
    }
  }
  return maior;
}

TEST_F(DANFe, EveryIntegerFieldAtItsSchemaMaximumIsWrittenReadAndPrintedWhole) {
  // One field under test: the schema name, the document to put it in, how to write and read it,
  // and the printed form. Reading through a second function makes the check cover the XML both
  // ways.
  struct Campo {
    const char* tag;
    TNFe (*base)();
    std::function<void(TNFe&, long long)> gravar;
    std::function<long long(const TNFe&)> ler;
    // What the DANFE prints of the number, when it prints it.
    std::function<std::string(const std::string&)> impresso;
  };
  // Shorthands for the first item, one for writing and one for reading a const document. The
  // table's functions hold them by reference, so they must live as long as the table.
  auto item = [](TNFe& n) -> TDetCollectionItem& { return n.Det.Items(0); };
  auto itemc = [](const TNFe& n) -> const TDetCollectionItem& { return n.Det.Items(0); };
  // Eight digits print as five, a hyphen and three: 99999999 becomes 99999-999.
  const auto cep = [](const std::string& m) { return m.substr(0, 5) + "-" + m.substr(5); };
  // CEP is listed twice because the issuer and the recipient hold it in different fields under the
  // same element name. Values travel as long long; qVol and qSelo receive them without narrowing,
  // the others through a cast to int.
  const Campo campos[] = {
      {"nNF", test::NFeBase55, [](TNFe& n, long long v) { n.Ide.nNF = static_cast<int>(v); },
       [](const TNFe& n) -> long long { return n.Ide.nNF; },
       [](const std::string& m) { return "Nº " + m; }},
      {"serie", test::NFeBase55, [](TNFe& n, long long v) { n.Ide.serie = static_cast<int>(v); },
       [](const TNFe& n) -> long long { return n.Ide.serie; },
       [](const std::string& m) { return "SÉRIE " + m; }},
      {"CEP", test::NFeBase55,
       [](TNFe& n, long long v) { n.Emit.EnderEmit.CEP = static_cast<int>(v); },
       [](const TNFe& n) -> long long { return n.Emit.EnderEmit.CEP; }, cep},
      {"CEP", test::NFeBase55,
       [](TNFe& n, long long v) { n.Dest.EnderDest.CEP = static_cast<int>(v); },
       [](const TNFe& n) -> long long { return n.Dest.EnderDest.CEP; }, cep},
      {"qVol", test::NFeBase55,
       [](TNFe& n, long long v) {
         // The volume is created only when there is none, so that writing to item 0 is valid.
         if (n.Transp.Vol.Count() == 0) n.Transp.Vol.New().esp = "CAIXAS";
         n.Transp.Vol.Items(0).qVol = v;
       },
       [](const TNFe& n) -> long long { return n.Transp.Vol.Items(0).qVol; },
       [](const std::string& m) { return m; }},
      {"qSelo", test::NFeItensIPI, [&](TNFe& n, long long v) { item(n).Imposto.IPI.qSelo = v; },
       [&](const TNFe& n) -> long long { return itemc(n).Imposto.IPI.qSelo; }, nullptr},
      {"nAdicao", test::NFeItensImportacao,
       [&](TNFe& n, long long v) {
         item(n).Prod.DI.Items(0).adi.Items(0).nAdicao = static_cast<int>(v);
       },
       [&](const TNFe& n) -> long long { return itemc(n).Prod.DI.Items(0).adi.Items(0).nAdicao; },
       nullptr},
      {"cProdANP", test::NFeItensCombustivel,
       [&](TNFe& n, long long v) { item(n).Prod.comb.cProdANP = static_cast<int>(v); },
       [&](const TNFe& n) -> long long { return itemc(n).Prod.comb.cProdANP; }, nullptr},
      {"nBico", test::NFeItensCombustivel,
       [&](TNFe& n, long long v) { item(n).Prod.comb.encerrante.nBico = static_cast<int>(v); },
       [&](const TNFe& n) -> long long { return itemc(n).Prod.comb.encerrante.nBico; }, nullptr},
      {"anoMod", test::NFeItensVeiculo,
       [&](TNFe& n, long long v) { item(n).Prod.veicProd.anoMod = static_cast<int>(v); },
       [&](const TNFe& n) -> long long { return itemc(n).Prod.veicProd.anoMod; }, nullptr},
      {"lota", test::NFeItensVeiculo,
       [&](TNFe& n, long long v) { item(n).Prod.veicProd.lota = static_cast<int>(v); },
       [&](const TNFe& n) -> long long { return itemc(n).Prod.veicProd.lota; }, nullptr},
  };
  for (const Campo& c : campos) {
    SCOPED_TRACE(c.tag);
    const std::string maximo = MaximoDoSchema(c.tag);
    // Stops before the conversion below, which would throw on an empty string.
    ASSERT_FALSE(maximo.empty());
    TNFe nfe = c.base();
    c.gravar(nfe, std::stoll(maximo));
    const test::Geracao g = test::Gerar(nfe);
    EXPECT_TRUE(g.ok) << ::testing::PrintToString(g.alertas);
    // Looks for the complete element, tags included, so a truncated or padded number fails where
    // the digits alone might still be found.
    EXPECT_THAT(g.xml, HasSubstr("<" + std::string(c.tag) + ">" + maximo + "</" + c.tag + ">"));
    EXPECT_EQ(test::ErrosDeSchema(g.xml), "");
    // The number must survive the way back as well; the comparison is made on text, digit for
    // digit.
    TNFe lida;
    SetXMLString(lida, g.xml);
    EXPECT_EQ(std::to_string(c.ler(lida)), maximo);
    // Fields without a printed form in the table end here, after the checks of the XML.
    if (!c.impresso) continue;
    TZeltNFeDANFeRL d(test::Fonts());
    d.SetPathPDF(dir.path().string());
    // Prints the document that was read back, not the one that was filled in, so the file follows
    // the full path from XML to paper. Its name comes from the digits of the ID.
    d.ImprimirDANFEPDF(&lida);
    EXPECT_THAT(test::PdfText(dir / (OnlyNumbers(lida.infNFe.ID) + "-nfe.pdf"), 1),
                HasSubstr(c.impresso(maximo)));
  }
}

TEST_F(DANFe, EveryDocumentOfTheLinkedComponentGetsItsFile) {
  TZeltNFe zelt;
  // The calls without a document print those of the linked component, so the link and the
  // documents have to be in place before the print.
  zelt.SetDANFE(&danfe);
  zelt.NotasFiscais().Add().NFe() = test::NFeAutorizada();
  TNFe segunda = test::NFeAutorizada();
  segunda.Ide.nNF = 1235;
  const std::string chave2 = "35240511222333000181550010000012351123456780";
  // The key is changed along with the number, because the file is named after the key and the
  // second would otherwise replace the first.
  segunda.infNFe.ID = "NFe" + chave2;
  zelt.NotasFiscais().Add().NFe() = segunda;
  danfe.ImprimirDANFEPDF();
  const std::string p1 = (dir / (kChaveDanfe + "-nfe.pdf")).string();
  const std::string p2 = (dir / (chave2 + "-nfe.pdf")).string();
  // Several files are reported as one string, in the order of the documents, divided by CR LF.
  EXPECT_EQ(danfe.ArquivoPDF(), p1 + "\r\n" + p2);
  EXPECT_THAT(test::PdfText(p2), HasSubstr("Nº 000001235"));
}

// Every drawn property of the pages, one item a line, to compare two preparations whole.
std::string Desenho(const LaidDocument& doc) {
  // Writes the pages as text in a fixed order, so two layouts are equal when the strings are, and
  // a difference shows as a line of text.
  std::ostringstream o;
  // Seventeen significant digits tell any two different doubles apart, so a difference in the last
  // bit is not rounded away.
  o.precision(17);
  for (const LaidPage& p : doc.pages) {
    o << "page " << p.number << '/' << p.count << ' ' << p.width << 'x' << p.height << '\n';
    for (const LaidBand& b : p.bands) o << "band " << b.name << ' ' << b.box.x() << ',' << b.box.y() << ',' << b.box.width() << ',' << b.box.height() << '\n';
    for (const LaidItem& i : p.items) {
      // An unset fill or pen is written as 2147483648, above the 24 bits a colour such as 0xE5E5E5
      // uses, so it cannot be taken for black. A picture is recorded as present or absent, without
      // its content.
      o << static_cast<int>(i.kind) << ' ' << i.name << ' ' << i.box.x() << ',' << i.box.y() << ',' << i.box.width()
        << ',' << i.box.height() << ' ' << i.font.family << ' ' << i.font.size << i.font.bold << i.font.italic << ' '
        << i.color << ' ' << static_cast<int>(i.align) << static_cast<int>(i.valign) << ' ' << i.lineHeight << ' '
        << i.rotation << ' ' << i.p1.x() << ',' << i.p1.y() << ',' << i.p2.x() << ',' << i.p2.y() << ' ' << i.penWidth
        << i.dotted << ' ' << i.fill.value_or(1u << 31) << ' ' << i.pen.value_or(1u << 31) << ' ' << (i.image != nullptr);
      // The bar pattern goes in cell by cell, so two codes of equal size but different content
      // differ.
      if (i.bars) {
        o << ' ' << i.bars->columns << 'x' << i.bars->rows << ' ';
        for (bool d : i.bars->dark) o << d;
      }
      for (const std::string& l : i.lines) o << " |" << l;
      o << '\n';
    }
  }
  return o.str();
}

// After authorisation the chain saves the PDF and then prints a copy with the same component
// and fonts: the copy must be what a component that never made the PDF would print.
TEST_F(DANFe, ThePrintAfterThePdfIsWhatAFreshComponentPrints) {
  const TNFe nfe = test::NFeComItens(120);
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem, tiSimplificado}) {
    SCOPED_TRACE(static_cast<int>(tipo));
    // The sink keeps its jobs from pass to pass, so it is emptied for jobs[0] to be the job of
    // this layout.
    sink.jobs.clear();
    danfe.SetTipoDANFE(tipo);
    // The order is the point of the test: the PDF comes first and leaves its form and fonts
    // behind, then the same component prints.
    danfe.ImprimirDANFEPDF(&nfe);
    danfe.ImprimirDANFE(&nfe);
    ASSERT_EQ(sink.jobs.size(), 1u);
    const LaidDocument& impresso = sink.jobs[0].doc;
    // Has fonts of its own instead of the shared ones, so nothing measured for the PDF can reach
    // the expected pages.
    TZeltNFeDANFeRL novo(std::make_shared<ReportFonts>());
    novo.SetTipoDANFE(tipo);
    const std::string esperado = Desenho(novo.Preparar(&nfe, false));
    EXPECT_EQ(Desenho(impresso), esperado);
    if (tipo != tiSimplificado) {
      // Guards that the 120 items really fill more than one page in these two layouts, so that the
      // comparison includes continuation pages.
      EXPECT_GT(impresso.pages.size(), 1u);
      // The PDF's own preparation differs (narrower value fields): the two are not mixed up.
      EXPECT_NE(Desenho(novo.Preparar(&nfe, true)), esperado);
    }
  }
}

// The chain's PDF and print in one call: the PDF is the one ImprimirDANFEPDF writes and the
// printed copy the one a component that never made the PDF prints, for the layouts, the fonts
// and a value too long for the PDF's narrower field (which the PDF has to fit, the print not).
TEST_F(DANFe, ThePdfAndThePrintInOneCallAreWhatEachCallAloneGives) {
  TNFe longo = test::NFeComItens(4);
  // Chosen to be too long for the recipient's field in the PDF, so one layout cannot serve both
  // outputs.
  longo.Dest.xNome = "DESTINATARIO DE NOME TAO LONGO QUE NAO CABE NO CAMPO DO DANFE LTDA ME";
  struct Caso {
    const char* nome;
    TkdwTipoImpressao tipo;
    TNFe nfe;
    bool courier;
  };
  const Caso casos[] = {
      {"portrait, 4 items", tiRetrato, test::NFeAutorizada(), false},
      {"portrait, 120 items", tiRetrato, test::NFeComItens(120), false},
      {"portrait, Courier", tiRetrato, test::NFeComItens(120), true},
      {"portrait, a long name", tiRetrato, longo, false},
      {"landscape, 120 items", tiPaisagem, test::NFeComItens(120), false},
      {"landscape, a long name", tiPaisagem, longo, false},
      {"simplified", tiSimplificado, test::NFeAutorizada(), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Gives the same settings to the three components of a case; a setting made in one alone would
    // show as a difference that is not there.
    const auto preparar = [&](TZeltNFeDANFeRL& d) {
      d.SetTipoDANFE(c.tipo);
      d.Fonte().Nome = c.courier ? nfCourierNew : nfArial;
      d.Impressora = "Laser";
      d.SetNumCopias(2);
    };
    // A directory and a sink apart, because the file has the same name as the one from the
    // combined call.
    test::TempDir sozinha;
    test::RecordingPrintSink impressoraSozinha;
    TZeltNFeDANFeRL cadaUm(std::make_shared<ReportFonts>());
    preparar(cadaUm);
    cadaUm.SetPathPDF(sozinha.path().string());
    cadaUm.MostraPreview = false;
    cadaUm.SetImpressora(&impressoraSozinha);
    cadaUm.ImprimirDANFEPDF(&c.nfe);
    TZeltNFeDANFeRL novo(std::make_shared<ReportFonts>());
    preparar(novo);
    // What a print alone would show, prepared with false and compared below with the job the
    // combined call sent.
    const LaidDocument esperado = novo.Preparar(&c.nfe, false);

    sink.jobs.clear();
    preparar(danfe);
    danfe.ImprimirDANFEPDFEImprimir(&c.nfe);
    const std::string chave = OnlyNumbers(c.nfe.infNFe.ID);
    EXPECT_EQ(danfe.ArquivoPDF(), (dir / (chave + "-nfe.pdf")).string());
    // The same pages, texts and information as pdftotext and pdfinfo read them.
    const auto pdf = dir / (chave + "-nfe.pdf");
    const auto pdfSozinho = sozinha / (chave + "-nfe.pdf");
    // The files are compared by what tools read from them and not byte by byte.
    EXPECT_EQ(test::PdfText(pdf), test::PdfText(pdfSozinho));
    for (const char* campo : {"Pages", "Title", "Keywords", "Page size"})
      EXPECT_EQ(test::PdfInfoField(pdf, campo), test::PdfInfoField(pdfSozinho, campo)) << campo;
    ASSERT_EQ(sink.jobs.size(), 1u);
    const auto& job = sink.jobs[0];
    // A single job has to reach the sink, as a print and not a preview, with the printer name, the
    // two copies and the key as its title.
    EXPECT_FALSE(job.preview);
    EXPECT_EQ(job.printer, "Laser");
    EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(job.job.title, chave);
    EXPECT_EQ(Desenho(job.doc), Desenho(esperado));
    EXPECT_EQ(job.doc.title, esperado.title);
    EXPECT_EQ(job.doc.keywords, esperado.keywords);
    EXPECT_EQ(job.doc.subject, esperado.subject);
  }
}

// A document of the usual shape, whose narrowed fields all fit at both widths, is laid out once:
// the print's pages come from the PDF's and are those of a print laid out on its own.
TEST_F(DANFe, TheUsualDocumentsPrintIsMadeFromThePdfsLayout) {
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    for (int itens : {4, 120}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(tipo)) + ", " + std::to_string(itens));
      const TNFe nfe = test::NFeComItens(itens);
      danfe.SetTipoDANFE(tipo);
      // Calls the form directly, since only its result tells whether the PDF's layout also served
      // the print: it holds the copy when it did and is empty when it did not.
      const std::optional<LaidDocument> copia =
          TfrlDANFeRL::SalvarPDFComCopia(danfe, nfe, (dir / "copia.pdf").string(), danfe.Layout());
      ASSERT_TRUE(copia.has_value());
      TZeltNFeDANFeRL novo(std::make_shared<ReportFonts>());
      novo.SetTipoDANFE(tipo);
      // A copy made from the PDF's pages has to undo the narrower fields exactly, which the
      // comparison of every drawn property shows.
      EXPECT_EQ(Desenho(*copia), Desenho(novo.Preparar(&nfe, false)));
      EXPECT_EQ(test::PdfInfoField(dir / "copia.pdf", "Pages"),
                std::to_string(copia->pages.size()));
    }
  }
}

// The portrait form is kept from document to document: each document, whatever came before it
// and whatever settings it came with, prints as a component that never printed another prints
// it (the PDF's text and pages, and every drawn property of the printed copy).
TEST_F(DANFe, EachDocumentThroughTheKeptFormIsWhatAFreshFormPrints) {
  // A document that fills as many parts of the form as possible: 120 items, instalments, volumes,
  // carrier, long notes and contingency. Anything not cleared afterwards would show in the plain
  // document.
  TNFe cheia = test::NFeComItens(120);
  NoveDuplicatas(cheia, "1234.56");
  cheia.Cobr.Fat.nFat = "123";
  // Nine instalments of 1234.56 make 11111.04, so the invoice agrees with them.
  cheia.Cobr.Fat.vOrig = cheia.Cobr.Fat.vLiq = Decimal4::Parse("11111.04");
  for (int i = 0; i < 3; ++i) {
    auto& v = cheia.Transp.Vol.New();
    v.qVol = 10 + i;
    v.esp = "CAIXAS";
    v.pesoB = v.pesoL = Decimal4::Parse("12.5");
  }
  cheia.Transp.Transporta.xNome = "TRANSPORTADORA DE TESTE LTDA";
  cheia.InfAdic.infCpl = std::string(3000, 'A') + " FIM";
  cheia.Ide.tpEmis = teFSDA;
  cheia.Ide.dhCont = cheia.Ide.dEmi;
  cheia.Ide.xJust = "FALHA NA INTERNET DO EMITENTE";
  TNFe simples = test::NFeAutorizada();
  simples.Ide.nNF = 1235;
  // The plain document has a key of its own, so its file lies beside that of the full one.
  simples.infNFe.ID = "NFe35240511222333000181550010000012351123456780";
  const TNFe grandes = test::NFeValoresGrandes();
  // Each document with the settings it is printed with.
  const auto comRodape = [](TZeltNFeDANFeRL& d) {
    d.SetCancelada(false);
    d.PosCanhoto = prRodape;
    d.PosCanhotoLayout = prlBarra;
    d.ExibeDadosISSQN = true;
    d.AltLinhaComun = 20;
  };
  // The third document follows these settings and adds only the cancellation, while its fresh
  // counterpart starts from the defaults. The two can agree only as long as these values equal the
  // defaults.
  const auto comCabecalho = [](TZeltNFeDANFeRL& d) {
    d.PosCanhoto = prCabecalho;
    d.PosCanhotoLayout = prlPadrao;
    d.ExibeDadosISSQN = false;
    d.AltLinhaComun = 30;
  };
  // The order puts an empty form after a full one and a full one after an empty one, and repeats
  // both after the cancelled large document. The list holds pointers, so the documents above must
  // outlive it.
  const std::vector<std::pair<const TNFe*, std::function<void(TZeltNFeDANFeRL&)>>> documentos = {
      {&cheia, comRodape},
      {&simples, comCabecalho},
      {&grandes, [](TZeltNFeDANFeRL& d) { d.SetCancelada(true); }},
      {&cheia, comRodape},
      {&simples, comCabecalho},
  };
  danfe.SetTipoDANFE(tiRetrato);
  std::set<std::string> textos;
  for (std::size_t n = 0; n < documentos.size(); ++n) {
    SCOPED_TRACE(n);
    const TNFe& nfe = *documentos[n].first;
    documentos[n].second(danfe);
    sink.jobs.clear();
    danfe.ImprimirDANFEPDFEImprimir(&nfe);
    test::TempDir sozinha;
    test::RecordingPrintSink outra;
    TZeltNFeDANFeRL novo(test::Fonts());
    novo.SetTipoDANFE(tiRetrato);
    novo.SetPathPDF(sozinha.path().string());
    novo.MostraPreview = false;
    novo.SetImpressora(&outra);
    // The settings go to the fresh component through the same function, so the two differ only in
    // what was printed before.
    documentos[n].second(novo);
    novo.ImprimirDANFEPDFEImprimir(&nfe);
    const std::string nome = OnlyNumbers(nfe.infNFe.ID) + "-nfe.pdf";
    const std::string texto = test::PdfText(dir / nome);
    EXPECT_EQ(texto, test::PdfText(sozinha / nome));
    EXPECT_EQ(test::PdfInfoField(dir / nome, "Pages"), test::PdfInfoField(sozinha / nome, "Pages"));
    ASSERT_EQ(sink.jobs.size(), 1u);
    ASSERT_EQ(outra.jobs.size(), 1u);
    EXPECT_EQ(Desenho(sink.jobs[0].doc), Desenho(outra.jobs[0].doc));
    // Gathers the distinct texts of the five passes. A repeated document must add nothing, and the
    // count below shows that the comparisons were not between forms that are all alike.
    textos.insert(texto);
  }
  // The three documents print three different forms.
  EXPECT_EQ(textos.size(), 3u);
  // The file under the base key was last written by the full document in the fourth pass, as the
  // fifth has another key; its volumes must be there.
  EXPECT_THAT(test::PdfText(dir / (kChaveDanfe + "-nfe.pdf")), HasSubstr("CAIXAS"));
}

TEST_F(DANFe, APdfsFontsHoldWhatTheDocumentAloneHoldsWhateverWasPrintedBefore) {
  // Thirty documents of other customers, each with letters and signs of its own (some only
  // DejaVu Sans draws), through one component and its kept forms in each layout; then a plain
  // document. The plain one also through a component with fonts of its own, all a new process
  // has: its fonts must tell nothing of the thirty.
  const std::u32string sinais =
      U"ÄÅÆÈËÌÎÏÑÒÖØÙÛÝßäåæèëìîïñòöøùûýÿĀăĄćČďĐēĘěĞğıŁłŃňŐœŘśŠšŤůŰźŽž€™©®±µ¶¿×÷ΑΓΔΩαβγδωЖЗИЯжзия✓❤"
      U"😀";
  // Converts one code point to UTF-8. The signs are kept as 32-bit characters so that an index
  // takes a whole one, the emoji included.
  const auto utf8 = [](char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); };
  auto fontes = std::make_shared<ReportFonts>();
  TZeltNFeDANFeRL anterior(fontes);
  anterior.SetPathPDF(dir.path().string());
  const TkdwTipoImpressao tipos[] = {tiRetrato, tiPaisagem, tiSimplificado};
  // Each document takes six signs and starts five further on than the one before: 0 to 5, then 5
  // to 10, wrapping at the end of the list. The layouts alternate, so each kept form prints ten
  // documents.
  for (int i = 0; i < 30; ++i) {
    TNFe outra = test::NFeAutorizada();
    std::string nome;
    for (std::size_t k = 0; k < 6; ++k)
      nome += utf8(sinais[(static_cast<std::size_t>(i) * 5 + k) % sinais.size()]);
    outra.Dest.xNome = "CLIENTE " + nome;
    outra.Det.Items(0).Prod.xProd = "PRODUTO " + nome;
    outra.InfAdic.infCpl = "PEDIDO " + nome;
    anterior.SetTipoDANFE(tipos[i % 3]);
    anterior.ImprimirDANFEPDF(&outra);
  }
  const TNFe simples = test::NFeAutorizada();
  // The thirty documents all had this key, so the plain one, printed last, replaces their file and
  // is what gets read below.
  const std::string arquivo = kChaveDanfe + "-nfe.pdf";
  anterior.SetTipoDANFE(tiRetrato);
  anterior.ImprimirDANFEPDF(&simples);
  test::TempDir sozinha;
  // Its own fonts and its own directory make this the reference for a document printed alone.
  TZeltNFeDANFeRL nova(std::make_shared<ReportFonts>());
  nova.SetPathPDF(sozinha.path().string());
  nova.SetTipoDANFE(tiRetrato);
  nova.ImprimirDANFEPDF(&simples);

  const std::map<std::string, test::FonteEmbutida> depois = test::FontesEmbutidas(dir / arquivo);
  const std::map<std::string, test::FonteEmbutida> so = test::FontesEmbutidas(sozinha / arquivo);
  // Without fonts the loop below would run zero times and pass without checking anything.
  ASSERT_FALSE(so.empty());
  // The same fonts as pdffonts lists them.
  EXPECT_EQ(test::RunOrFail("pdffonts " + test::ShellQuote((dir / arquivo).string())),
            test::RunOrFail("pdffonts " + test::ShellQuote((sozinha / arquivo).string())));
  for (const auto& [nome, fonte] : so) {
    SCOPED_TRACE(nome);
    // Alone, the widths are those of the glyphs the text layer reads.
    std::set<std::uint16_t> lidos;
    // Gathers the glyphs that have an entry in the map to Unicode; the set must equal the glyphs
    // with a width, so no width is listed for a glyph that no text uses.
    for (const auto& [glifo, caractere] : fonte.paraUnicode) lidos.insert(glifo);
    EXPECT_EQ(fonte.larguras, lidos);
    const auto outra = depois.find(nome);
    ASSERT_NE(outra, depois.end());
    const test::FonteEmbutida& f = outra->second;
    EXPECT_EQ(f.baseFont, fonte.baseFont);
    // The number of entries is compared before the entries, so a failure gives a short message
    // ahead of the long one.
    EXPECT_EQ(f.larguras.size(), fonte.larguras.size());
    EXPECT_EQ(f.larguras, fonte.larguras);
    EXPECT_EQ(f.contornos.size(), fonte.contornos.size());
    EXPECT_EQ(f.contornos, fonte.contornos);
    EXPECT_EQ(f.paraUnicode, fonte.paraUnicode);
  }
  // The loop proves that each font of the lone file is in the other; equal counts then rule out a
  // further font left by the earlier documents.
  EXPECT_EQ(depois.size(), so.size());
}

// One component writes document after document: each file's barcode reads as its own key.
TEST_F(DANFe, EachDocumentsBarcodeIsItsOwnKey) {
  TNFe primeira = test::NFeAutorizada();
  TNFe segunda = test::NFeAutorizada();
  segunda.Ide.nNF = 1235;
  const std::string chave2 = "35240511222333000181550010000012351123456780";
  segunda.infNFe.ID = "NFe" + chave2;
  // The two documents go one after the other through the same form, so a barcode that was not
  // renewed would show the first key in the second file.
  danfe.ImprimirDANFEPDF(&primeira);
  danfe.ImprimirDANFEPDF(&segunda);
  EXPECT_THAT(test::PdfBarcodes(dir / (kChaveDanfe + "-nfe.pdf"), 1), ::testing::Contains(kChaveDanfe));
  const auto codigos = test::PdfBarcodes(dir / (chave2 + "-nfe.pdf"), 1);
  EXPECT_THAT(codigos, ::testing::Contains(chave2));
  // Finding the new key is not enough; the old one must be gone.
  EXPECT_THAT(codigos, Not(::testing::Contains(kChaveDanfe)));
}

TEST_F(DANFe, AChainedJobNumbersEachDocumentsPages) {
  TZeltNFe zelt;
  zelt.SetDANFE(&danfe);
  // One long document comes before two of a page each, so the numbering has to start again twice
  // within a single job.
  zelt.NotasFiscais().Add().NFe() = test::NFeComItens(120);
  zelt.NotasFiscais().Add().NFe() = test::NFeAutorizada();
  zelt.NotasFiscais().Add().NFe() = test::NFeAutorizada();
  danfe.Impressora = "Laser";
  danfe.SetNumCopias(2);
  danfe.ImprimirDANFE();
  ASSERT_EQ(sink.jobs.size(), 1u);
  const auto& job = sink.jobs[0];
  EXPECT_FALSE(job.preview);
  EXPECT_EQ(job.printer, "Laser");
  EXPECT_EQ(job.copies, 2);
  EXPECT_FALSE(job.duplex);
  // The last two pages belong to the short documents; what remains is the length of the first.
  const std::size_t n = job.doc.pages.size() - 2;
  ASSERT_GE(n, 2u);
  for (std::size_t i = 0; i < n; ++i)
    EXPECT_EQ(Texto(job.doc.pages[i], "rllPageNumber"), "FL. " + std::to_string(i + 1) + "/" + std::to_string(n));
  EXPECT_EQ(Texto(job.doc.pages[n], "rllPageNumber"), "FL. 1/1");
  EXPECT_EQ(Texto(job.doc.pages[n + 1], "rllPageNumber"), "FL. 1/1");

  // Copies 0 leave the printer as it was; preview shows the job instead of printing it.
  danfe.SetNumCopias(0);
  // From here on the job goes to the preview. The sink still holds the first job, so this one is
  // jobs[1].
  danfe.MostraPreview = true;
  TNFe uma = test::NFeAutorizada();
  danfe.ImprimirDANFE(&uma);
  ASSERT_EQ(sink.jobs.size(), 2u);
  EXPECT_TRUE(sink.jobs[1].preview);
  EXPECT_EQ(sink.jobs[1].copies, 2);
  EXPECT_EQ(sink.jobs[1].previewJob.caption, "DANFe");
  EXPECT_EQ(sink.jobs[1].doc.pages.size(), 1u);
}

TEST_F(DANFe, ManyItemsContinueOnFollowingPages) {
  TNFe nfe = test::NFeComItens(120);
  LaidDocument doc = Preparar(nfe);
  const std::size_t n = doc.pages.size();
  ASSERT_GE(n, 2u);
  // The homologation notice of page 1 is a stamp across the additional data.
  EXPECT_THAT(test::LayoutProblems(doc, {"rllHomologacao"}), ::testing::IsEmpty());
  // Collects the codes of the items over all pages, to show after the loop that none was lost or
  // repeated at a page break.
  std::vector<std::string> codigos;
  for (std::size_t i = 0; i < n; ++i) {
    const LaidPage& p = doc.pages[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(Texto(p, "rllPageNumber"), "FL. " + std::to_string(i + 1) + "/" + std::to_string(n));
    EXPECT_EQ(Texto(p, "rllTituloItens"),
              i == 0 ? "DADOS DO PRODUTO / SERVIÇOS" : "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
    // The stub, the cutting line and the page-1 footers only on page 1.
    EXPECT_EQ(p.Band("rlbReciboHeader") != nullptr, i == 0);
    EXPECT_EQ(p.Band("rlbDivisaoRecibo") != nullptr, i == 0);
    EXPECT_EQ(p.Band("rlbDadosAdicionais") != nullptr, i == 0);
    EXPECT_EQ(p.Band("rlbDestinatario") != nullptr, i == 0);
    for (const LaidItem* c : p.Items("txtCodigo")) codigos.push_back(c->Text());
    // A page breaks where the next row no longer fits above the footers (or the margin).
    double fim = 1123 - danfe.MargemInferior * 96 / 25.4;
    // The upper edge of the highest footer on the page limits the items. A page without these
    // bands keeps the limit of the lower margin, measured from the A4 height of 1123 px.
    for (const char* rodape : {"rlbHomologacao", "rlbDadosAdicionais"})
      if (const LaidBand* f = p.Band(rodape)) fim = std::min(fim, f->box.top());
    double ultima = 0;
    // Finds the bottom of the lowest item row on the page.
    for (const auto& b : p.bands)
      if (b.name == "rlbItens") ultima = std::max(ultima, b.box.bottom());
    EXPECT_LE(ultima, fim + 1e-6);
    // Another row of 12 px would have crossed the limit, so the page was really full. The last
    // page is left out, as it ends where the items do.
    if (i + 1 < n) {
      EXPECT_GT(ultima + 12, fim);
    }
  }
  ASSERT_EQ(codigos.size(), 120u);
  EXPECT_EQ(codigos.front(), "CAM-001");
  // The first item has a code of its own and the others are numbered from 2, so item i stands at
  // index i - 1 and the order is checked as well.
  for (int i = 2; i <= 120; ++i) EXPECT_EQ(codigos[static_cast<std::size_t>(i - 1)], "PROD-" + std::to_string(i));

  const auto pdf = dir / "muitos.pdf";
  danfe.ImprimirDANFEPDF(&nfe);
  const auto arquivo = dir / (kChaveDanfe + "-nfe.pdf");
  EXPECT_EQ(test::PdfInfoField(arquivo, "Pages"), std::to_string(n));
  const std::string pagina2 = test::PdfText(arquivo, 2);
  EXPECT_THAT(pagina2, HasSubstr("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
  EXPECT_THAT(pagina2, HasSubstr("FL. 2/" + std::to_string(n)));
  EXPECT_THAT(test::PdfText(arquivo, 1), HasSubstr("RECEBEMOS DE JOX COMERCIO DE ROUPAS LTDA"));
  EXPECT_THAT(pagina2, ::testing::Not(HasSubstr("RECEBEMOS DE")));
}

TEST_F(DANFe, EveryPageOfAHomologationDocumentSaysSo) {
  const std::string aviso = "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL";
  TNFe nfe = test::NFeComItens(120);
  // The test rests on the factory giving a homologation document, so that is confirmed before
  // anything is printed.
  ASSERT_EQ(nfe.Ide.tpAmb, taHomologacao);
  const auto pdf = dir / (kChaveDanfe + "-nfe.pdf");
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    SCOPED_TRACE(tipo);
    danfe.SetTipoDANFE(tipo);
    // Set again in each pass because the end of the pass before turned the document into one of
    // production.
    nfe.Ide.tpAmb = taHomologacao;
    danfe.ImprimirDANFEPDF(&nfe);
    const int paginas = std::stoi(test::PdfInfoField(pdf, "Pages"));
    // One page would not show that the notice is repeated, so at least two are required.
    ASSERT_GE(paginas, 2);
    for (int i = 1; i <= paginas; ++i) EXPECT_THAT(test::PdfText(pdf, i), HasSubstr(aviso)) << "page " << i;
    // A document of production says nothing of the kind.
    nfe.Ide.tpAmb = taProducao;
    danfe.ImprimirDANFEPDF(&nfe);
    for (int i = 1; i <= paginas; ++i) EXPECT_THAT(test::PdfText(pdf, i), Not(HasSubstr("HOMOLOGAÇÃO"))) << "page " << i;
  }
}

TEST_F(DANFe, CancelledBarOnEveryPage) {
  TNFe nfe = test::NFeComItens(120);
  // Set on the component and not in the document, whose own status still says authorised. Both the
  // mark and the bar must then appear on each page.
  danfe.SetCancelada(true);
  LaidDocument doc = Preparar(nfe);
  ASSERT_GE(doc.pages.size(), 2u);
  for (const LaidPage& p : doc.pages) {
    EXPECT_EQ(Texto(p, "rllCanceladaDenegada"), "NF-e CANCELADA");
    EXPECT_EQ(Texto(p, "rllXmotivo"), "NF-e CANCELADA");
  }
}

TEST_F(DANFe, DocumentStatusMarks) {
  // A status and emission type with what page 1 shows for them: the mark across the page, the bar,
  // and whether the protocol caption and the lines on consulting the portal are present.
  struct Caso {
    int cStat;
    TkdwTipoEmissao tpEmis;
    std::string marca;
    std::string barra;
    bool protocolo;
    bool portal;
  };
  // Status 0 is marked as not sent under normal emission but not under teSVCAN. Cancelled statuses
  // give the mark without the bar, denied ones give both, and a rejection prints its own reason as
  // the mark.
  const Caso casos[] = {
      {100, teNormal, "<ausente>", "<ausente>", true, true},
      {150, teNormal, "<ausente>", "<ausente>", true, true},
      {0, teNormal, "NF-E NÃO ENVIADA PARA SEFAZ", "<ausente>", false, false},
      {0, teSVCAN, "<ausente>", "<ausente>", true, false},
      {101, teNormal, "NF-e CANCELADA", "<ausente>", true, true},
      {135, teNormal, "NF-e CANCELADA", "<ausente>", true, true},
      {110, teNormal, "NF-e DENEGADA", "NF-e DENEGADA", true, true},
      {303, teNormal, "NF-e DENEGADA", "NF-e DENEGADA", true, true},
      {539, teNormal, "Rejeição: Duplicidade de NF-e", "<ausente>", false, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cStat);
    TNFe nfe = test::NFeAutorizada();
    nfe.procNFe.cStat = c.cStat;
    nfe.Ide.tpEmis = c.tpEmis;
    if (c.cStat == 539) nfe.procNFe.xMotivo = "Rejeição: Duplicidade de NF-e";
    const LaidPage p = Preparar(nfe).pages.at(0);
    EXPECT_EQ(Texto(p, "rllXmotivo"), c.marca);
    EXPECT_EQ(Texto(p, "rllCanceladaDenegada"), c.barra);
    EXPECT_EQ(Mostra(p, "rllProtocoloLegenda"), c.protocolo);
    EXPECT_EQ(Mostra(p, "rllConsulta3"), c.portal);
    if (c.cStat == 100 || c.cStat == 150) {
      EXPECT_EQ(Texto(p, "rllProtocoloLegenda"), "PROTOCOLO DE AUTORIZAÇÃO DE USO");
      EXPECT_EQ(Texto(p, "rllProtocolo"), "135240000012345 10/05/2024 10:31:05");
      EXPECT_EQ(Texto(p, "rllConsulta2"), "www.nfe.fazenda.gov.br/portal");
    }
  }
  // The component's own protocol text takes the place of the document's.
  TNFe nfe = test::NFeAutorizada();
  // Set after the table, since the component keeps it and it would have hidden the protocols
  // checked there.
  danfe.Protocolo = "999 01/01/2024";
  EXPECT_EQ(Texto(Preparar(nfe).pages.at(0), "rllProtocolo"), "999 01/01/2024");
}

TEST_F(DANFe, ContingencyKeysAndNotices) {
  TNFe nfe = test::NFeAutorizada();
  nfe.Ide.tpEmis = teFSDA;
  nfe.Ide.dhCont = EncodeDateTime(2024, 5, 10, 9, 0, 0);
  nfe.Ide.xJust = "SEFAZ FORA DO AR POR MANUTENCAO";
  // Hand computed: state 35, type 5, the recipient's CNPJ, 110,00 in cents on 14 digits, ICMS
  // yes (1), ICMS ST no (2), day 10, and the modulo-11 digit 4.
  const std::string fsda = "355459974180001530000000001100012104";
  // The digit can be followed by hand: the 35 digits before it, weighted 2 to 9 over and over from
  // the right, add up to 370; 370 leaves 7 when divided by 11, and 11 - 7 = 4. The 36 digits print
  // in nine groups of four.
  LaidPage p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rllProtocoloLegenda"), "DADOS DA NF-E");
  EXPECT_EQ(Texto(p, "rllProtocolo"), "3554 5997 4180 0015 3000 0000 0011 0001 2104");
  EXPECT_FALSE(Mostra(p, "rllConsulta1"));
  EXPECT_EQ(Texto(p, "rllAvisoContingencia"), "DANFE em Contingência - Impresso em decorrência de problemas técnicos");
  EXPECT_EQ(Texto(p, "rllDadosContingencia"),
            "Data / Hora da entrada em contingência: 10/05/2024 09:00:00 Motivo contingência: SEFAZ FORA DO AR "
            "POR MANUTENCAO");
  danfe.ImprimirDANFEPDF(&nfe);
  // In this contingency the page carries two barcodes, the access key and the additional data, and
  // both have to be readable.
  auto codigos = test::PdfBarcodes(dir / (kChaveDanfe + "-nfe.pdf"), 1);
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), fsda), codigos.end());
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), kChaveDanfe), codigos.end());

  // EPEC before its protocol: the registration number; after it: the protocol, no notice.
  nfe.Ide.tpEmis = teDPEC;
  // The document's own protocol is emptied to stand for the time before authorisation; the number
  // given to the component then prints under the EPEC caption.
  nfe.procNFe.nProt.clear();
  danfe.Protocolo = "891240000000001";
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rllProtocoloLegenda"), "NÚMERO DE REGISTRO DO EPEC");
  EXPECT_EQ(Texto(p, "rllProtocolo"), "891240000000001");
  EXPECT_EQ(Texto(p, "rllAvisoContingencia"),
            "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
  // Once the document has its protocol, that goes before the component's number, which is still
  // set.
  nfe.procNFe.nProt = test::kProtocolo;
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rllProtocoloLegenda"), "PROTOCOLO DE AUTORIZAÇÃO DE USO");
  EXPECT_EQ(Texto(p, "rllProtocolo"), "135240000012345 10/05/2024 10:31:05");
  EXPECT_EQ(p.Band("rlbAvisoContingencia"), nullptr);
}

TEST_F(DANFe, ComplementaryInformationSplitsAtABlank) {
  TNFe nfe = test::NFeAutorizada();
  std::string texto;
  // Numbered words divided by single blanks, so a word lost, repeated or cut at the page change
  // makes the joined text differ.
  for (int i = 1; i <= 3000; ++i) texto += (i > 1 ? " " : "") + std::string("palavra") + std::to_string(i);
  nfe.InfAdic.infCpl = texto;
  LaidDocument doc = Preparar(nfe);
  const LaidItem* pagina1 = doc.pages.at(0).Item("rlmDadosAdicionais");
  ASSERT_NE(pagina1, nullptr);
  // The page-1 box's text, one blank and the continuation's text are the whole text.
  std::string parte1 = pagina1->Text();
  // Wrapping replaced a blank by a line break; turning it back gives the text as it was entered.
  for (char& c : parte1)
    if (c == '\n') c = ' ';
  std::vector<std::string> continuacao;
  for (std::size_t i = 1; i < doc.pages.size(); ++i)
    for (const LaidItem* c : doc.pages[i].Items("rlmContinuacaoDadosAdicionais"))
      continuacao.insert(continuacao.end(), c->lines.begin(), c->lines.end());
  std::string parte2;
  // The lines of the continuation are joined by one blank each. A break inside a word would leave
  // an extra blank and fail the comparison.
  for (const auto& l : continuacao) parte2 += (parte2.empty() ? "" : " ") + l;
  EXPECT_EQ(parte1 + " " + parte2, texto);
  // Page 1 holds as many whole lines of Times 9 px as fit 120 px (12 lines of 10 px), and the
  // continuation starts on page 2.
  EXPECT_EQ(pagina1->lines.size(), 12u);
  EXPECT_EQ(doc.pages[0].Band("rlbContinuacaoInformacoesComplementares"), nullptr);
  EXPECT_NE(doc.pages.at(1).Band("rlbContinuacaoInformacoesComplementares"), nullptr);
  EXPECT_EQ(doc.pages.at(1).Item("rllContinuacao")->Text(), "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES");
}

TEST_F(DANFe, ComplementaryInformationEdges) {
  TNFe nfe = test::NFeAutorizada();
  nfe.InfAdic.infCpl = "CURTO";
  LaidDocument doc = Preparar(nfe);
  EXPECT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(Texto(doc.pages[0], "rlmDadosAdicionais"), "CURTO");
  // Without blanks the whole text goes to the continuation.
  nfe.InfAdic.infCpl = std::string(5000, 'X');
  // With no blank to divide at, nothing stays in the page 1 box, and its item is missing
  // altogether instead of being empty.
  doc = Preparar(nfe);
  EXPECT_EQ(doc.pages[0].Item("rlmDadosAdicionais"), nullptr);
  std::string continuacao;
  // These lines are joined without a blank, because here they were broken inside the one long
  // word.
  for (const auto& p : doc.pages)
    for (const LaidItem* c : p.Items("rlmContinuacaoDadosAdicionais"))
      for (const auto& l : c->lines) continuacao += l;
  EXPECT_EQ(continuacao, nfe.InfAdic.infCpl);
  // The fisco box takes the protocol's message whole.
  nfe.InfAdic.infCpl = "CURTO";
  nfe.procNFe.xMsg = "MENSAGEM DO FISCO";
  EXPECT_EQ(Texto(Preparar(nfe).pages[0], "rlmDadosFisco"), "MENSAGEM DO FISCO");
  // With the box growing instead, everything stays on page 1's footer.
  danfe.ExpandirDadosAdicionaisAuto = true;
  std::string longo;
  // Three hundred times twelve characters make 3600, more than the designed box can hold.
  for (int i = 0; i < 300; ++i) longo += "texto longo ";
  nfe.InfAdic.infCpl = longo;
  doc = Preparar(nfe);
  EXPECT_EQ(doc.pages.size(), 1u);
  // The band has to grow beyond its 169 px, as the text no longer has a continuation to go to.
  EXPECT_GT(doc.pages[0].Band("rlbDadosAdicionais")->box.height(), 169);
}

TEST_F(DANFe, InstalmentsAllPrintInRowsOfFour) {
  struct Caso {
    int quantidade;
    int linhas;
  };
  // Rows hold four instalments and the last may be partly filled: 9 need three rows, and 61 need
  // sixteen, since fifteen hold only 60.
  for (const Caso c : {Caso{9, 3}, Caso{61, 16}}) {
    SCOPED_TRACE(c.quantidade);
    TNFe nfe = test::NFeAutorizada();
    for (int i = 1; i <= c.quantidade; ++i) {
      auto& d = nfe.Cobr.Dup.New();
      d.nDup = std::to_string(i);
      // Adds i days to the first of June, so the first instalment falls due on the second.
      d.dVenc = EncodeDate(2024, 6, 1) + i;
      d.vDup = Decimal4(i);
    }
    const LaidPage p = Preparar(nfe).pages.at(0);
    // The frame has 27 px for the first row and 13 for each further one: 53 px for three rows and
    // 222 for sixteen. The band is 17 px higher than its frame.
    const double moldura = 27 + 13.0 * (c.linhas - 1);
    EXPECT_DOUBLE_EQ(p.Band("rlbFatura")->box.height(), moldura + 17);
    EXPECT_DOUBLE_EQ(p.Item("rlsQuadroDuplicatas")->box.height(), moldura);
    EXPECT_EQ(Texto(p, "rllFatNum" + std::to_string(c.quantidade)), std::to_string(c.quantidade));
    EXPECT_EQ(Texto(p, "rllFatValor" + std::to_string(c.quantidade)), std::to_string(c.quantidade) + ",00");
    EXPECT_EQ(Texto(p, "rllFatData1"), "02/06/2024");
  }
}

TEST_F(DANFe, TaxRowFollowsTheApproximateTaxes) {
  TNFe nfe = test::NFeAutorizada();
  // Gives the places of the vertical lines in the first tax row, measured from the band. Half a
  // pixel is taken off because the coordinate is the middle of a line one pixel wide.
  auto divisores = [](const LaidPage& p) {
    std::vector<double> xs;
    for (const auto& i : p.items)
      if (i.name.rfind("rldImposto1_", 0) == 0)
        xs.push_back(std::round(i.p1.x() - p.Band("rlbImposto")->box.left() - 0.5));
    return xs;
  };
  LaidPage p = Preparar(nfe).pages.at(0);
  // Four lines divide the row into five cells. With approximate taxes a sixth cell comes in, so
  // there are five lines and the cells are narrower; the last line stays at 573.
  EXPECT_EQ(divisores(p), (std::vector<double>{141, 285, 429, 573}));
  EXPECT_FALSE(Mostra(p, "rllTotalTributosLegenda"));
  // A value above zero is what brings in the cell; no setting of the component is changed.
  nfe.Total.ICMSTot.vTotTrib = Decimal4::Parse("12.34");
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(divisores(p), (std::vector<double>{112, 228, 344, 460, 573}));
  EXPECT_EQ(Texto(p, "rllTotalTributos"), "12,34");
  EXPECT_EQ(Texto(p, "rllTotalNF"), "110,00");
}

TEST_F(DANFe, VolumesAndAddresses) {
  TNFe nfe = test::NFeAutorizada();
  for (int i = 1; i <= 3; ++i) {
    auto& v = nfe.Transp.Vol.New();
    v.qVol = i;
    v.esp = "CAIXA";
    v.pesoB = Decimal4::Parse("1234.5");
  }
  // A street number of "0" counts as none and disappears with its comma, whereas an empty one,
  // checked at the end, leaves the comma and two blanks.
  nfe.Dest.EnderDest.nro = "0";
  LaidPage p = Preparar(nfe).pages.at(0);
  // The block has three rows of 30 px and grows by 14 for each volume after the first: 90 + 14 +
  // 28 = 132 px for the band and 119 for its frame.
  EXPECT_DOUBLE_EQ(p.Band("rlbTransp")->box.height(), 3 * 30 + 14 + 28);
  EXPECT_DOUBLE_EQ(p.Item("rlsQuadroTransporte")->box.height(), 3 * 30 + 1 + 28);
  // The first volume uses the plain item name and the next ones add 1 and 2, so the name ending in
  // 2 is the third volume.
  EXPECT_EQ(Texto(p, "rllTransQTDE"), "1");
  EXPECT_EQ(Texto(p, "rllTransQTDE2"), "3");
  EXPECT_EQ(Texto(p, "rllTransPesoBruto1"), "1.234,500");
  // The values stand on the bottom of their boxes: two further lines of 14 px.
  EXPECT_DOUBLE_EQ(p.Item("rllTransQTDE2")->box.bottom() - p.Item("rllTransQTDE")->box.bottom(), 28);
  EXPECT_EQ(Texto(p, "rllDestEndereco"), "AVENIDA PAULISTA SALA 12");
  nfe.Dest.EnderDest.nro = "";
  EXPECT_EQ(Texto(Preparar(nfe).pages.at(0), "rllDestEndereco"), "AVENIDA PAULISTA,  SALA 12");
}

TEST_F(DANFe, CommonLineHeightShapesEveryBlock) {
  TNFe nfe = test::NFeAutorizada();
  nfe.Cobr.Fat.nFat = "FAT-1";
  // Replaces the usual row height of 30. The heights below are a number of common rows plus a
  // fixed part, for example 2 x 20 + 120 = 160 px for the issuer's band.
  danfe.AltLinhaComun = 20;
  const LaidPage p = Preparar(nfe).pages.at(0);
  EXPECT_DOUBLE_EQ(p.Band("rlbEmitente")->box.height(), 2 * 20 + 120);
  EXPECT_DOUBLE_EQ(p.Band("rlbDestinatario")->box.height(), 3 * 20 + 15);
  EXPECT_DOUBLE_EQ(p.Band("rlbFaturaReal")->box.height(), 20 + 15);
  EXPECT_DOUBLE_EQ(p.Band("rlbImposto")->box.height(), 2 * 20 + 14);
  EXPECT_DOUBLE_EQ(p.Band("rlbTransp")->box.height(), 3 * 20 + 14);
  EXPECT_DOUBLE_EQ(p.Item("rlsQuadroDestinatario")->box.height(), 3 * 20 + 2);
  // The bands follow each other without gaps.
  EXPECT_DOUBLE_EQ(p.Band("rlbDestinatario")->box.top(), p.Band("rlbEmitente")->box.bottom());
}

TEST_F(DANFe, ReceiptStubSummaryAndPlace) {
  TNFe nfe = test::NFeAutorizada();
  LaidPage p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rllResumo"),
            "EMISSÃO: 10/05/2024  -  DEST. / REM.: LOJA DESTINO LTDA  -  VALOR TOTAL: R$ 110,00");
  const double topo = p.Band("rlbReciboHeader")->box.top();
  // With the summary the line across the stub lies 25 px down. The half pixel goes from the middle
  // of the line to its edge.
  EXPECT_DOUBLE_EQ(p.Item("rldCanhotoLinha")->p1.y() - 0.5 - topo, 25);
  danfe.ExibeResumoCanhoto = false;
  p = Preparar(nfe).pages.at(0);
  EXPECT_FALSE(Mostra(p, "rllResumo"));
  // Without the summary the line moves up by 10 px, and the captions under it stand 3 px below the
  // line.
  EXPECT_DOUBLE_EQ(p.Item("rldCanhotoLinha")->p1.y() - 0.5 - topo, 15);
  EXPECT_DOUBLE_EQ(p.Item("rllDataRecebimento")->box.top() - topo, 18);
  EXPECT_DOUBLE_EQ(p.Item("rllIdentificacao")->box.top() - topo, 18);

  // At the foot: additional data, cutting line, stub; page 2 has none of them.
  danfe.PosCanhoto = prRodape;
  LaidDocument doc = Preparar(test::NFeComItens(120));
  const LaidPage& p1 = doc.pages.at(0);
  EXPECT_DOUBLE_EQ(p1.Band("rlbDivisaoRecibo")->box.top(), p1.Band("rlbDadosAdicionais")->box.bottom());
  EXPECT_DOUBLE_EQ(p1.Band("rlbReciboHeader")->box.top(), p1.Band("rlbDivisaoRecibo")->box.bottom());
  // The foot of the stub rests on the lower margin, which is given in millimetres and turned into
  // pixels by 96 / 25.4.
  EXPECT_NEAR(p1.Band("rlbReciboHeader")->box.bottom(), 1123 - danfe.MargemInferior * 96 / 25.4, 1e-6);
  // With the stub gone from the top, the issuer's band takes its place at the upper margin.
  EXPECT_NEAR(p1.Band("rlbEmitente")->box.top(), danfe.MargemSuperior * 96 / 25.4, 1e-6);
  for (const char* banda : {"rlbReciboHeader", "rlbDivisaoRecibo", "rlbDadosAdicionais"})
    EXPECT_EQ(doc.pages.at(1).Band(banda), nullptr);
  // The bar-form stub carries the key barcode too.
  danfe.PosCanhoto = prCabecalho;
  danfe.PosCanhotoLayout = prlBarra;
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(p.Band("rlbReciboHeader"), nullptr);
  EXPECT_NE(p.Band("rlbReciboHeaderBarra"), nullptr);
  EXPECT_NE(p.Item("rlbCodigoBarrasCanhoto"), nullptr);
}

TEST_F(DANFe, InvoiceBandByLayoutVersion) {
  TNFe nfe = test::NFeAutorizada();
  // Without invoice data the band is left out entirely, so it takes up no room.
  EXPECT_EQ(Preparar(nfe).pages.at(0).Band("rlbFaturaReal"), nullptr);
  nfe.Cobr.Fat.nFat = "FAT-1";
  nfe.Cobr.Fat.vOrig = Decimal4::Parse("110");
  nfe.Cobr.Fat.vLiq = Decimal4::Parse("110");
  LaidPage p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rllFaturaPagamento"), "DADOS DA FATURA");
  EXPECT_EQ(Texto(p, "rllFaturaNumero"), "FAT-1");
  EXPECT_EQ(Texto(p, "rllFaturaLiquido"), "110,00");
  // In layout 3.10 the form of payment comes from the document's header, so the band prints even
  // with the invoice number emptied; only the number's caption is missing.
  nfe.infNFe.SetVersao(3.10);
  nfe.Cobr.Fat.nFat.clear();
  nfe.Ide.indPag = ipPrazo;
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rllFaturaPagamento"), "PAGAMENTO A PRAZO");
  EXPECT_FALSE(Mostra(p, "rllFaturaNumeroLegenda"));
  // This form of payment has no text of its own, and with no invoice number either the band
  // disappears.
  nfe.Ide.indPag = ipOutras;
  EXPECT_EQ(Preparar(nfe).pages.at(0).Band("rlbFaturaReal"), nullptr);
}

TEST_F(DANFe, ItemColumnsWithoutDiscount) {
  TNFe nfe = test::NFeAutorizada();
  danfe.ImprimeDescAcrescItem = idaiNunca;
  const LaidPage p = Preparar(nfe).pages.at(0);
  const double x0 = p.Band("rlbItens")->box.left();
  // Left edge and width of an item, the edge measured from the item band, so that margins do not
  // enter the numbers.
  auto caixa = [&](const char* nome) {
    const LaidItem* i = p.Item(nome);
    return std::make_pair(i->box.left() - x0, i->box.width());
  };
  // The quantity's cell is designed to begin on its divider (359): it begins a pixel after
  // it, so that a number as wide as the cell stays off the line.
  EXPECT_EQ(caixa("txtQuantidade"), std::make_pair(360.0, 59.0));
  // Without the discount column the others move and widen to use its room, and their headings
  // change from the short to the full words.
  EXPECT_EQ(caixa("txtValorUnitario"), std::make_pair(423.0, 60.0));
  EXPECT_EQ(caixa("txtValorTotal"), std::make_pair(487.0, 66.0));
  EXPECT_EQ(Texto(p, "rllCabQuantidade"), "QUANTIDADE");
  EXPECT_EQ(Texto(p, "rllCabValorUnit1"), "VALOR");
  EXPECT_EQ(Texto(p, "rllCabValorUnit2"), "UNITÁRIO");
  EXPECT_EQ(Texto(p, "rllCabValorTotal2"), "VALOR TOTAL");
  EXPECT_FALSE(Mostra(p, "rllCabValorTotal1"));
  EXPECT_FALSE(Mostra(p, "txtValorDesconto"));
  // The total column shows the item's total, not its discount.
  EXPECT_EQ(p.Items("txtValorTotal")[3]->Text(), "40,00");
}

TEST_F(DANFe, ItemValuesNetOrAsAPercentage) {
  TNFe nfe = test::NFeComItens(2);
  TProd& p2 = nfe.Det.Items(1).Prod;
  // Two units at 50 make 100, less a discount of 10: a net value of 90 and a percentage of 10.
  p2.qCom = Decimal4(2);
  p2.vUnCom = 50;
  p2.vProd = Decimal4(100);
  p2.vDesc = Decimal4(10);
  LaidPage p = Preparar(nfe).pages.at(0);
  // With the discount shown, the item named for the total holds the discount and the one named for
  // the discount holds the net value. The headings change with them, so go by the headings and not
  // by the item names.
  EXPECT_EQ(p.Items("txtValorTotal")[1]->Text(), "10,00");
  EXPECT_EQ(p.Items("txtValorDesconto")[1]->Text(), "90,00");
  EXPECT_EQ(Texto(p, "rllCabValorTotal2"), "DESCONTO");
  EXPECT_EQ(Texto(p, "rllCabDesconto2"), "LÍQUIDO");
  EXPECT_EQ(Texto(p, "rllCabQuantidade"), "QUANT.");
  // As a percentage, 10 of 100 is 10,00. The column named for the total now shows the full 100,00
  // again.
  danfe.ImprimeDescPorPercentual = true;
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rllCabDesconto1"), "PERC.(%)");
  EXPECT_EQ(p.Items("txtValorDesconto")[1]->Text(), "10,00");
  EXPECT_EQ(p.Items("txtValorTotal")[1]->Text(), "100,00");
  EXPECT_FALSE(danfe.ImprimeTotalLiquido);
}

TEST_F(DANFe, ItemRowTexts) {
  TNFe nfe = test::NFeComItens(5);
  nfe.Emit.CRT = crtSimplesNacional;
  // The column's heading and codes follow the issuer's tax regime, so the regime and the items'
  // codes are changed together. The printed "0102" is the origin 0 followed by 102.
  for (int i = 0; i < 5; ++i) nfe.Det.Items(i).Imposto.ICMS.CSOSN = csosn102;
  // A semicolon divides the text into lines. The second item's text is nothing but blanks and must
  // give no memo, so a single one is expected on the page.
  nfe.Det.Items(0).infAdProd = "PALAVRA1;PALAVRA2";
  nfe.Det.Items(1).infAdProd = "   ";
  danfe.ExibeInforAdicProduto = infSeparadamente;
  danfe.AlternaCoresProdutos = true;
  LaidPage p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rllCabCST"), "CSOSN");
  EXPECT_EQ(Texto(p, "txtCST"), "0102");
  auto infAd = p.Items("RLMemoInfAd");
  ASSERT_EQ(infAd.size(), 1u);
  EXPECT_EQ(infAd[0]->lines, (std::vector<std::string>{"PALAVRA1", "PALAVRA2"}));
  // Rows 2 and 4 are shaded light grey.
  auto fundos = p.Items("FundoItem");
  ASSERT_EQ(fundos.size(), 2u);
  // Collects the item rows from top to bottom, to compare the shaded areas with the second and the
  // fourth of them.
  auto linhas = [&] {
    std::vector<const LaidBand*> out;
    for (const auto& b : p.bands)
      if (b.name == "rlbItens") out.push_back(&b);
    return out;
  }();
  EXPECT_EQ(fundos[0]->box.top(), linhas[1]->box.top());
  EXPECT_EQ(fundos[1]->box.top(), linhas[3]->box.top());
  EXPECT_EQ(*fundos[0]->fill, 0xE5E5E5u);
  // A long description wraps in its column and the row grows with it.
  nfe.Det.Items(2).Prod.xProd = "DESCRICAO MUITO LONGA DE UM PRODUTO QUE NAO CABE EM UMA LINHA SO DA COLUNA";
  p = Preparar(nfe).pages.at(0);
  const LaidItem* desc = p.Items("rlmDescricao")[2];
  EXPECT_GT(desc->lines.size(), 1u);
  // The line between the columns must reach down the whole row, at least 9 px for each line of the
  // description.
  EXPECT_GE(p.Items("rldItem243")[2]->p2.y() - p.Items("rldItem243")[2]->p1.y(), desc->lines.size() * 9.0);
}

TEST_F(DANFe, WiderCodeColumn) {
  TNFe nfe = test::NFeAutorizada();
  LaidPage p = Preparar(nfe).pages.at(0);
  const double antes = p.Item("rlmDescricao")->box.width();
  EXPECT_EQ(Texto(p, "rlmCodProd"), "CÓDIGO DO\nPROD. / SERV.");
  danfe.LarguraCodProd = 120;
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(Texto(p, "rlmCodProd"), "CÓDIGO DO PRODUTO / SERVIÇO");
  // What the code column gains is taken from the description beside it, 66 px here, so the table
  // keeps its width. The heading then fits on one line and uses the full words.
  EXPECT_DOUBLE_EQ(antes - p.Item("rlmDescricao")->box.width(), 66);
}

TEST_F(DANFe, LogoWatermarkAndMarks) {
  TNFe nfe = test::NFeAutorizada();
  LaidPage p = Preparar(nfe).pages.at(0);
  const double x0 = p.Band("rlbEmitente")->box.left();
  EXPECT_DOUBLE_EQ(p.Item("rlmEndereco")->box.left() - x0, 8);
  EXPECT_EQ(Texto(p, "rllHomologacao"), "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");
  // A plain picture made on the spot, 100 x 60, so the test needs no file from outside.
  QImage img(100, 60, QImage::Format_RGB32);
  img.fill(Qt::blue);
  const std::string logo = (dir / "logo.png").string();
  ASSERT_TRUE(img.save(QString::fromStdString(logo)));
  danfe.Logo = logo;
  danfe.MarcadAgua = logo;
  p = Preparar(nfe).pages.at(0);
  EXPECT_NE(p.Item("rliLogo"), nullptr);
  // With a logo the address starts at 80 px instead of 8, to leave room for the picture.
  EXPECT_DOUBLE_EQ(p.Item("rlmEndereco")->box.left() - x0, 80);
  // The watermark lies behind everything, midway between the item header and the additional
  // data.
  ASSERT_FALSE(p.items.empty());
  // Items are drawn in the order of the list, so being first is what puts the watermark behind the
  // rest.
  EXPECT_EQ(p.items.front().name, "rliMarcaDagua1");
  const double meio = (p.Band("rlbCabecalhoItens")->box.top() + p.Band("rlbDadosAdicionais")->box.top()) / 2;
  EXPECT_NEAR(p.items.front().box.center().y(), meio, 1e-6);
  nfe.Ide.tpAmb = taProducao;
  EXPECT_FALSE(Mostra(Preparar(nfe).pages.at(0), "rllHomologacao"));
}

// The operator's logo box and indent: the designed portrait logo box stands at 8 px, 67 x 63, the
// address 5 px right of it up to 265; the landscape logo at 8, 89 wide, name and address 19 px
// right of it up to 458. A box wider than the issuer's (0 to 274 in portrait) ends 2 px inside it.
TEST_F(DANFe, LogoSizeAndIndentShapeTheIssuersBox) {
  TNFe nfe = test::NFeAutorizada();
  QImage img(100, 60, QImage::Format_RGB32);
  img.fill(Qt::blue);
  const std::string logo = (dir / "logo.png").string();
  ASSERT_TRUE(img.save(QString::fromStdString(logo)));
  danfe.Logo = logo;
  // Settings of the operator, where 0 keeps the designed size, followed by the expected logo box,
  // the expected edges of the text and the item they are read from.
  struct Caso {
    TkdwTipoImpressao tipo;
    int largura, altura, recuo;
    double logoX, logoL, logoA, textoX, textoFim;
    const char* texto;
  };
  // Second case: the box starts at 8 + 10 = 18 and is 120 wide, and the address follows at 18 +
  // 120 + 5 = 143. Third: 274 - 2 - 8 = 264 is the widest box, and the address, which would start
  // at 277, is held at its right edge of 265.
  const Caso casos[] = {
      {tiRetrato, 0, 0, 0, 8, 67, 63, 80, 265, "rlmEndereco"},
      {tiRetrato, 120, 50, 10, 18, 120, 50, 143, 265, "rlmEndereco"},
      {tiRetrato, 1000, 0, 0, 8, 264, 63, 265, 265, "rlmEndereco"},
      {tiPaisagem, 120, 70, 10, 18, 120, 70, 157, 458, "rlmEndereco"},
      {tiPaisagem, 120, 70, 10, 18, 120, 70, 157, 458, "rlmEmitente"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.largura) + " " + c.texto);
    danfe.SetTipoDANFE(c.tipo);
    danfe.TamanhoLogoWidth = c.largura;
    danfe.TamanhoLogoHeight = c.altura;
    danfe.RecuoLogo = c.recuo;
    const LaidPage p = Preparar(nfe).pages.at(0);
    const double x0 = p.Band("rlbEmitente")->box.left();
    // The 100 x 60 picture keeps its proportions, as large as its box allows, centred across it.
    const double escala = std::min(c.logoL / 100, c.logoA / 60);
    // In the second case the height decides: the smaller of 120 / 100 and 50 / 60 is 0.833, so the
    // picture is 83.3 x 50 and stands 18.3 px inside its box.
    const LaidItem* imagem = p.Item("rliLogo");
    ASSERT_NE(imagem, nullptr);
    EXPECT_NEAR(imagem->box.left() - x0, c.logoX + (c.logoL - 100 * escala) / 2, 1e-9);
    EXPECT_NEAR(imagem->box.width(), 100 * escala, 1e-9);
    EXPECT_NEAR(imagem->box.height(), 60 * escala, 1e-9);
    EXPECT_DOUBLE_EQ(p.Item(c.texto)->box.left() - x0, c.textoX);
    EXPECT_DOUBLE_EQ(p.Item(c.texto)->box.right() - x0, c.textoFim);
  }
}

TEST_F(DANFe, FontSettingsAndPrePrintedPaper) {
  TNFe nfe = test::NFeAutorizada();
  LaidPage p = Preparar(nfe).pages.at(0);
  // Field values in the family of the setting, at the size of the other fields (8 points).
  EXPECT_EQ(p.TextItem("rllNatOperacao")->font, (FontSpec{"Times New Roman", FontSpec::PointsToPixels(8), false, false}));
  danfe.Fonte().Nome = nfArial;
  danfe.Fonte().Negrito = true;
  // The size is set apart from the family and stays in force for the Courier check below, which
  // therefore expects 10 - 1 = 9 points.
  danfe.Fonte().TamanhoFonteDemaisCampos = 10;
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(p.TextItem("rllNatOperacao")->font, (FontSpec{"Arial", FontSpec::PointsToPixels(10), true, false}));
  // Courier New is one point smaller for the field values; the complementary memos follow it.
  danfe.Fonte().Nome = nfCourierNew;
  danfe.Fonte().Negrito = false;
  nfe.InfAdic.infCpl = "OBS";
  p = Preparar(nfe).pages.at(0);
  EXPECT_EQ(p.TextItem("rllNatOperacao")->font, (FontSpec{"Courier New", FontSpec::PointsToPixels(9), false, false}));
  EXPECT_EQ(p.TextItem("rlmDadosAdicionais")->font.family, "Courier New");
  // The item table keeps its Arial.
  EXPECT_EQ(p.TextItem("txtCodigo")->font.family, "Arial");

  // Pre-printed paper: only what changes from note to note.
  danfe.Fonte().Nome = nfTimesNewRoman;
  // The form is already printed on such paper, so captions, frames, dividers and the issuer's own
  // data must not be drawn again, while numbers, key and barcode still are.
  danfe.FormularioContinuo = true;
  p = Preparar(nfe).pages.at(0);
  for (const char* estatico : {"rllDANFE", "rllTituloChave", "rlmEmitente", "rlmEndereco", "rllRecebemoDe",
                               "rllEntrada", "rldDivisao", "rlsQuadroChave"})
    EXPECT_EQ(p.Item(estatico), nullptr) << estatico;
  for (const char* variavel : {"rllChave", "rlbCodigoBarras", "rllNumNF", "rllNatOperacao", "rllDestNome"})
    EXPECT_NE(p.Item(variavel), nullptr) << variavel;
}

TEST_F(DANFe, SettingsOfTheComponent) {
  // The EAN setting holds in the landscape layout only: changing to portrait clears it, and
  // setting it there has no effect.
  danfe.SetTipoDANFE(tiPaisagem);
  danfe.SetExibeEAN(true);
  EXPECT_TRUE(danfe.ExibeEAN());
  danfe.SetTipoDANFE(tiRetrato);
  EXPECT_FALSE(danfe.ExibeEAN());
  danfe.SetExibeEAN(true);
  EXPECT_FALSE(danfe.ExibeEAN());
  TNFe nfe = test::NFeAutorizada();
  // A form that this report does not offer raises an error naming the class instead of printing
  // nothing.
  EXPECT_THAT([&] { danfe.ImprimirDANFEResumido(&nfe); },
              ThrowsMessage<EZeltNFeException>(StrEq("ImprimirDANFEResumido não implementado em: TZeltNFeDANFeRL")));
  TZeltNFeDANFeRL solto(test::Fonts());
  // A component without a link has no documents to take when it is called without one.
  EXPECT_THAT([&] { solto.ImprimirDANFEPDF(); },
              ThrowsMessage<EZeltNFeException>(StrEq("Componente ZeltNFe não atribuído")));
}

TEST_F(DANFe, PicturesOfTwoPages) {
  // A document with the usual parts filled, drawn as pictures for a person to look at; the test
  // itself checks only that there are two pages and that both files exist.
  TNFe nfe = test::NFeComItens(120);
  nfe.InfAdic.infCpl = "PEDIDO 4512;ENTREGA NO PERIODO DA MANHA;VOLUMES CONFERIDOS NA EXPEDICAO";
  for (int i = 1; i <= 6; ++i) {
    auto& d = nfe.Cobr.Dup.New();
    d.nDup = "00" + std::to_string(i);
    // The due dates lie 30 days apart, starting on 10 June. Six instalments of 1210.00 make the
    // 7260.00 of the invoice.
    d.dVenc = EncodeDate(2024, 6, 10) + 30 * (i - 1);
    d.vDup = Decimal4::Parse("1210.00");
  }
  nfe.Cobr.Fat.nFat = "4512";
  nfe.Cobr.Fat.vOrig = Decimal4::Parse("7260.00");
  nfe.Cobr.Fat.vLiq = Decimal4::Parse("7260.00");
  LaidDocument doc = Preparar(nfe);
  ASSERT_GE(doc.pages.size(), 2u);
  auto f1 = test::WritePagePicture(doc, 0, "danfe-retrato-pagina1");
  auto f2 = test::WritePagePicture(doc, 1, "danfe-retrato-pagina2");
  EXPECT_TRUE(std::filesystem::exists(f1));
  EXPECT_TRUE(std::filesystem::exists(f2));
}

}  // namespace
}  // namespace jox
