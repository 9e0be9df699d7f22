// The simplified DANFE on its 90 mm roll: layout and PDF (pdfinfo, pdftotext, zbarimg).
#include "reports/TfrlDANFeRLSimplificado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "model/DateTime.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

using ::testing::HasSubstr;

// The key of the fixture's authorised note: it names the PDF file and is also what the barcode has
// to read back as.
const std::string kChaveSimplificado = test::kChaveBase55;

using test::TextoDoItem;

// Every test gets a fresh component and folder, so settings made on danfe in one test do not reach
// the next. The simplified layout is chosen once in the constructor, which leaves the tests to
// change only the note or a switch.
class DanfeSimplificado : public ::testing::Test {
 protected:
  DanfeSimplificado() : danfe(test::Fonts()) {
    danfe.SetPathPDF(dir.path().string());
    danfe.MostraPreview = false;
    danfe.SetTipoDANFE(tiSimplificado);
  }
  // Lays the note out without writing a PDF. The page count is checked with EXPECT because an
  // ASSERT cannot be used in a function that returns a value; at(0) then throws on an empty
  // document instead of reading past its end. The page is returned by value, so pointers taken
  // from its items last as long as the caller's copy.
  LaidPage Pagina(const TNFe& nfe) {
    LaidDocument doc = danfe.Preparar(&nfe);
    EXPECT_EQ(doc.pages.size(), 1u);
    return doc.pages.at(0);
  }

  // Appends n instalments whose number, due date and value all follow from i, so that a row can be
  // checked by its index. For i = 16 this gives "D16", 1 June plus 16 days = 17/06/2024, and
  // 16,00. A second call on the same note would repeat the numbers from D1.
  static void Duplicatas(TNFe& nfe, int n) {
    for (int i = 1; i <= n; ++i) {
      auto& d = nfe.Cobr.Dup.New();
      d.nDup = "D" + std::to_string(i);
      d.dVenc = EncodeDate(2024, 6, 1) + i;
      d.vDup = Decimal4(i);
    }
  }

  // Declared before danfe and so destroyed after it: the folder outlives the component that writes
  // into it.
  test::TempDir dir;
  TZeltNFeDANFeRL danfe;
};

TEST_F(DanfeSimplificado, PdfOnTheRoll) {
  TNFe nfe = test::NFeAutorizada();
  danfe.ImprimirDANFEPDF(&nfe);
  const auto pdf = dir / (kChaveSimplificado + "-nfe.pdf");
  // The checks below run tools on this file, so the test stops here if it is absent.
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  // 90 mm are 255.118 points.
  EXPECT_THAT(test::PdfInfoField(pdf, "Page size"), ::testing::StartsWith("255.118 x "));
  // Only the width is pinned above; the height after "x " is left open.
  EXPECT_EQ(test::PdfInfoField(pdf, "Title"), "DANFE - Nota fiscal nº 000.001.234");
  const std::string texto = test::PdfText(pdf);
  // The 44 digits of the key are expected in eleven groups of four, unlike in the file name and
  // the barcode, where they stand together.
  for (const char* esperado :
       {"DANFE Simplificado da NF-e", "CHAVE DE ACESSO", "3524 0511 2223 3300 0181 5500 1000 0012 3411 2345 6789",
        "Protocolo de Autorização", "135240000012345 10/05/2024 10:31:05", "Número: 000.001.234 - Série: 001",
        "DESTINATÁRIO", "CPF/CNPJ: 45.997.418/0001-53", "CNPJ: 11.222.333/0001-81", "PRODUTO NUMERO 4",
        "Qtde Total de Itens", "110,00", "Valor aprox. dos tributos: 0,00(0,00%)(Fonte: IBPT)"})
    EXPECT_THAT(texto, HasSubstr(esperado));
  // The key may be at any place among the codes read from page 1, so a further barcode on the page
  // would not fail the test.
  auto codigos = test::PdfBarcodes(pdf, 1);
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), kChaveSimplificado), codigos.end());
}

TEST_F(DanfeSimplificado, IssuerAddressAndItems) {
  TNFe nfe = test::NFeAutorizada();
  // A number of "0" is left out together with its comma, giving "RUA DAS FLORES, CENTRO". The end
  // of the test sets the contrast with an empty number, which keeps the comma.
  nfe.Emit.EnderEmit.nro = "0";
  nfe.Det.Items(1).infAdProd = "LOTE 42";
  // The issuer's regime changes the column's caption to "Csosn", and the code of each item has to
  // be set with it: csosn102 prints as "0102", four digits rather than three.
  nfe.Emit.CRT = crtSimplesNacional;
  for (int i = 0; i < nfe.Det.Count(); ++i) nfe.Det.Items(i).Imposto.ICMS.CSOSN = csosn102;
  LaidPage p = Pagina(nfe);
  EXPECT_EQ(TextoDoItem(p, "RLmEmitente"),
            "JOX COMERCIO DE ROUPAS LTDA\nRUA DAS FLORES, CENTRO, SAO PAULO/ SP\nCNPJ: 11.222.333/0001-81 IE: "
            "110.042.490.114");
  auto item = p.Items("RLlItem");
  // The count has to hold before the rows are indexed. Indexes start at 0, so item[3] is the
  // fourth product, printed as "004".
  ASSERT_EQ(item.size(), 4u);
  EXPECT_EQ(item[3]->Text(), "004");
  EXPECT_EQ(TextoDoItem(p, "rlCST"), "Csosn");
  EXPECT_EQ(p.Items("RLlCST")[0]->Text(), "0102");
  // The additional information follows the description after a blank line, which makes three lines
  // of text. That is where the factor 3 in the position check below comes from.
  EXPECT_EQ(p.Items("RLmDescricao")[1]->Text(), "PRODUTO NUMERO 2\n\nInfAd: LOTE 42");
  EXPECT_EQ(p.Items("RLlQuantidade")[1]->Text(), "2,00");
  EXPECT_EQ(p.Items("RLlValor")[3]->Text(), "40,00");
  // The second row of an item stays under its grown description.
  const LaidItem* desc = p.Items("RLmDescricao")[1];
  // The small tolerance absorbs floating-point rounding in the positions. desc points into p, so p
  // must not be laid out again before this line.
  EXPECT_GE(p.Items("RLlCFOP")[1]->box.top(), desc->box.top() + 3 * desc->lineHeight - 1e-6);
  // An empty number still leaves its comma.
  nfe.Emit.EnderEmit.nro = "";
  EXPECT_THAT(TextoDoItem(Pagina(nfe), "RLmEmitente"), HasSubstr("RUA DAS FLORES, , CENTRO, SAO PAULO/ SP"));
}

// Goes through the combinations of status, emission type and cancellation flag that decide the
// message and the caption above the protocol. "<ausente>" is the text expected where no message is
// printed.
TEST_F(DanfeSimplificado, StatusMessageAndProtocolCaption) {
  struct Caso {
    int cStat;
    TkdwTipoEmissao tpEmis;
    bool cancelada;
    std::string mensagem;
    std::string legenda;
  };
  // The flag alone changes the message but not the caption, as the case of 100 with true shows. A
  // status outside the known groups, such as 539, prints the reason given by the authority. Under
  // FS-DA the caption is the plain one with a colon, even for 101, while the cancelled message
  // still wins over the contingency one.
  const Caso casos[] = {
      {100, teNormal, false, "<ausente>", "Protocolo de Autorização"},
      {150, teNormal, false, "<ausente>", "Protocolo de Autorização"},
      {101, teNormal, false, "NF-e CANCELADA", "Protocolo de Homologação de Cancelamento"},
      {135, teNormal, false, "NF-e CANCELADA", "Protocolo de Homologação de Cancelamento"},
      {100, teNormal, true, "NF-e CANCELADA", "Protocolo de Autorização"},
      {110, teNormal, false, "NF-e DENEGADA", "Protocolo de Denegação de Uso"},
      {303, teNormal, false, "NF-e DENEGADA", "Protocolo de Denegação de Uso"},
      {539, teNormal, false, "Rejeição: Duplicidade de NF-e", "Protocolo de Autorização:"},
      {101, teFSDA, false, "NF-e CANCELADA", "Protocolo de Autorização:"},
      {100, teFSDA, false, "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos",
       "Protocolo de Autorização:"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.cStat) + " " + c.mensagem);
    TNFe nfe = test::NFeAutorizada();
    // The fixture's note is in homologation, whose own message would take the place of the ones
    // compared here.
    nfe.Ide.tpAmb = taProducao;
    nfe.Ide.tpEmis = c.tpEmis;
    nfe.procNFe.cStat = c.cStat;
    // The same reason is set in every case, so the cases that expect another message also prove
    // that it is not printed there.
    nfe.procNFe.xMotivo = "Rejeição: Duplicidade de NF-e";
    // The flag belongs to the component, which all cases share, and not to the note. Without
    // setting it each time, the one case with true would mark the cases after it as cancelled.
    danfe.SetCancelada(c.cancelada);
    const LaidPage p = Pagina(nfe);
    EXPECT_EQ(TextoDoItem(p, "RLlMsgTipoEmissao"), c.mensagem);
    EXPECT_EQ(TextoDoItem(p, "RLlDescricao"), c.legenda);
    EXPECT_EQ(TextoDoItem(p, "RLlTipoEmissao"), c.tpEmis == teFSDA ? "CONTINGENCIA FS-DA" : "EMISSÃO NORMAL");
  }
  // In homologation the message says so, with a circumflex where the word takes a tilde: the
  // form's own text, pinned so that a well-meant correction shows.
  danfe.SetCancelada(false);
  TNFe nfe = test::NFeAutorizada();
  EXPECT_EQ(TextoDoItem(Pagina(nfe), "RLlMsgTipoEmissao"), "HOMOLOGAÇÂO - SEM VALOR FISCAL");
}

TEST_F(DanfeSimplificado, TaxLineAndTotals) {
  TNFe nfe = test::NFeAutorizada();
  nfe.Total.ICMSTot.vTotTrib = Decimal4::Parse("11.00");
  LaidPage p = Pagina(nfe);
  // 11,00 of 110,00 is 10 %.
  EXPECT_EQ(TextoDoItem(p, "rllTributos"), "Valor aprox. dos tributos: 11,00(10,00%)(Fonte: IBPT)");
  // One item holds both totals on separate lines: the count of products, 4, and then the value of
  // the note.
  EXPECT_EQ(TextoDoItem(p, "RLmTotaisValores"), "4\n110,00");
  // With a total of zero there is nothing to divide by: the percentage prints as 0,00 while the
  // tax value stays.
  nfe.Total.ICMSTot.vNF = Decimal4();
  EXPECT_EQ(TextoDoItem(Pagina(nfe), "rllTributos"), "Valor aprox. dos tributos: 11,00(0,00%)(Fonte: IBPT)");
}

TEST_F(DanfeSimplificado, InvoiceAndEveryInstalment) {
  TNFe nfe = test::NFeAutorizada();
  LaidPage p = Pagina(nfe);
  // Layout 4.00 without an invoice number: no invoice, no instalments.
  EXPECT_EQ(p.Band("rlbFaturaReal"), nullptr);
  EXPECT_EQ(p.Band("rlbFatura"), nullptr);
  // The invoice number is what brings the bands in for this layout version; the values and
  // instalments below fill them.
  nfe.Cobr.Fat.nFat = "FAT-9";
  nfe.Cobr.Fat.vOrig = Decimal4::Parse("110");
  nfe.Cobr.Fat.vLiq = Decimal4::Parse("100");
  nfe.Cobr.Fat.vDesc = Decimal4::Parse("10");
  Duplicatas(nfe, 16);
  // A page is a snapshot of the note at the time of layout, so it has to be made again after each
  // change to the note.
  p = Pagina(nfe);
  EXPECT_EQ(TextoDoItem(p, "rllFaturaPagamento"), "Fatura");
  EXPECT_EQ(TextoDoItem(p, "rllFaturaNumero"), "FAT-9");
  EXPECT_EQ(TextoDoItem(p, "rllFaturaLiquido"), "100,00");
  EXPECT_EQ(TextoDoItem(p, "rllFatNum16"), "D16");
  EXPECT_EQ(TextoDoItem(p, "rllFatData16"), "17/06/2024");
  EXPECT_EQ(TextoDoItem(p, "rllFatValor16"), "16,00");
  // The band holds all sixteen rows: 26 px and 13 px each.
  EXPECT_DOUBLE_EQ(p.Band("rlbFatura")->box.height(), 26 + 13 * 16);
  EXPECT_LE(p.TextItem("rllFatNum16")->box.bottom(), p.Band("rlbFatura")->box.bottom() + 1e-6);
  // Before 4.00 the payment indicator speaks.
  nfe.infNFe.SetVersao(3.10);
  // The number is cleared so that the band can appear only because of the payment indicator. It
  // then carries the payment text alone, without the caption of the number.
  nfe.Cobr.Fat.nFat.clear();
  nfe.Ide.indPag = ipPrazo;
  p = Pagina(nfe);
  EXPECT_EQ(TextoDoItem(p, "rllFaturaPagamento"), "PAGAMENTO A PRAZO");
  EXPECT_EQ(p.Item("rllFaturaNumeroLegenda"), nullptr);
  nfe.Ide.indPag = ipOutras;
  EXPECT_EQ(Pagina(nfe).Band("rlbFaturaReal"), nullptr);
  danfe.ExibeCampoFatura = false;
  // ipOutras would hide the band by itself, so the indicator is changed to let the switch be what
  // hides it.
  nfe.Ide.indPag = ipVista;
  EXPECT_EQ(Pagina(nfe).Band("rlbFaturaReal"), nullptr);
}

// Fills the optional parts, an invoice, three instalments and an item's additional information, so
// that the picture shows them too. Only the existence of the picture is checked; its look is for a
// person to judge.
TEST_F(DanfeSimplificado, Picture) {
  TNFe nfe = test::NFeAutorizada();
  nfe.Cobr.Fat.nFat = "4512";
  nfe.Cobr.Fat.vOrig = Decimal4::Parse("110.00");
  nfe.Cobr.Fat.vLiq = Decimal4::Parse("110.00");
  Duplicatas(nfe, 3);
  nfe.Det.Items(1).infAdProd = "LOTE 42";
  LaidDocument doc = danfe.Preparar(&nfe);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(test::WritePagePicture(doc, 0, "danfe-simplificado", 150)));
}

}  // namespace
}  // namespace jox
