/*
 * Drives the NFC-e receipt along both of its ways out. Preparar lays a document out so that bands
 * and items can be looked up by name, while the Imprimir calls write a PDF, read back with
 * pdftotext, pdfinfo and zbarimg, or hand a job to the recording sink. In Preparar the second
 * argument chooses the cancellation layout and the third the summary without items. Each test gets
 * a fresh component, but within a test its settings and the document carry over from one step to
 * the next.
 */
#include "reports/TZeltNFeDANFCeRL.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DanfeFixtures.h"
#include "support/RecordingPrintSink.h"
#include "ReportsTestSupport.h"
#include "component/TZeltNFe.h"
#include "model/EZeltNFeException.h"
#include "model/TextUtils.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

using ::testing::HasSubstr;

class Recibo : public ::testing::Test {
 protected:
  Recibo() : danfce(test::Fonts()) {
    danfce.SetPathPDF(dir.path().string());
    // Preview is on by default; EntryPointsNamesAndPrinter turns it on again to see a job marked
    // as a preview.
    danfce.MostraPreview = false;
    danfce.SetImpressora(&sink);
    // The window's receipt component: thin margins on the roll.
    danfce.MargemSuperior = 0.8;
    danfce.MargemInferior = 0.8;
    danfce.MargemEsquerda = 0.6;
    danfce.MargemDireita = 0.51;
  }
  // Members are destroyed in reverse order, so danfce, which was given the sink's address, goes
  // before the sink. Keep it declared last.
  test::TempDir dir;
  test::RecordingPrintSink sink;
  TZeltNFeDANFCeRL danfce;
};

// Null when the page has no text item of that name, which is how the tests check that a line was
// left out. Dereference the result only for an item the layout must hold.
const LaidItem* Item(const LaidPage& p, const std::string& nome) { return p.TextItem(nome); }

// A text as one line, whatever the roll's width wrapped.
std::string Junto(const LaidItem* item) {
  // No blank leads the first line and one leads each later line, so "Via" and "Empresa" give "Via
  // Empresa".
  std::string out;
  for (const auto& l : item->lines) out += (out.empty() ? "" : " ") + l;
  return out;
}

TEST_F(Recibo, PdfOfAnAuthorisedReceipt) {
  TNFe nfe = test::NFCeAutorizada(10);
  danfce.ImprimirDANFEPDF(&nfe);
  // Without a document name the file is called after the access key, in the folder given to
  // SetPathPDF, and ArquivoPDF returns the full path after the call.
  const auto pdf = dir / (std::string(test::kChaveBase65) + "-nfe.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(danfce.ArquivoPDF(), pdf.string());
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  // 80 mm are 226.77 points.
  EXPECT_THAT(test::PdfInfoField(pdf, "Page size"), ::testing::StartsWith("226.772 x "));
  // Comparing the whole list means the page must hold exactly one symbol, carrying the document's
  // QR text unchanged.
  EXPECT_EQ(test::PdfBarcodes(pdf, 1), std::vector<std::string>{nfe.infNFeSupl.qrCode});
  const std::string texto = test::PdfText(pdf);
  // A text wrapped on the roll would have a break inside it in pdftotext's output, so each of
  // these is found only while it fits on one line.
  for (const char* esperado :
       {"CAMISETA DE ALGODAO", "PRODUTO 10", "QTD. TOTAL DE ITENS", "010", "VALOR TOTAL R$", "110,00", "Dinheiro",
        "3524 0511 2223 3300 0181 6500 1000 0012 3511 2345 6789", "Protocolo de Autorização: 135240000012346",
        "Data de Autorização 10/05/2024 10:31:05", "NFC-e nº 000001235 Série 001 10/05/2024 10:30:00",
        "CONSUMIDOR CPF: 111.444.777-35", "MARIA DA SILVA", "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"})
    EXPECT_THAT(texto, HasSubstr(esperado));
}

TEST_F(Recibo, RollWidthInWholeMillimetres) {
  struct Caso {
    int pixels;
    int mm;
  };
  // The widths agree with 96 pixels to the inch, rounded to the nearest millimetre: 302 * 25.4 /
  // 96 = 79.9 gives 80 and 219 gives 57.9, so 58. Cutting off the fraction would give 79 and 57.
  for (const Caso c : {Caso{302, 80}, Caso{280, 74}, Caso{227, 60}, Caso{219, 58}}) {
    danfce.LarguraBobina = c.pixels;
    EXPECT_EQ(danfce.LarguraPapelMM(), c.mm) << c.pixels;
  }
  TNFe nfe = test::NFCeAutorizada(2);
  // At 96 to the inch, 280 pixels are exactly 210 points, so the 209.764 expected below shows that
  // the page is made from the rounded 74 mm and not from the pixels.
  danfce.LarguraBobina = 280;
  danfce.ImprimirDANFEPDF(&nfe);
  // 74 mm are 209.76 points.
  EXPECT_THAT(test::PdfInfoField(danfce.ArquivoPDF(), "Page size"), ::testing::StartsWith("209.764 x "));
}

TEST_F(Recibo, CancellationReceipt) {
  TNFe nfe = test::NFCeAutorizada(3);
  danfce.SetCancelada(true);
  danfce.ImprimirEVENTOPDF(&nfe);
  // The cancellation has a suffix of its own, so it can stand beside the sale's PDF of the same
  // key in one folder.
  const auto pdf = dir / (std::string(test::kChaveBase65) + "-cancelado-nfe.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(danfce.ArquivoPDF(), pdf.string());
  const std::string texto = test::PdfText(pdf);
  for (const char* esperado :
       {"DANFE NFC-e - Documento Auxiliar", "da Nota Fiscal Eletrônica para Consumidor Final", "DOCUMENTO CANCELADO",
        "NFC-e CANCELADA", "Número 000001235 - Série 001", "Emissão 10/05/2024 10:30:00 - Via Estabelecimento",
        "CONSUMIDOR CPF: 111.444.777-35 MARIA DA SILVA", "CHAVE DE ACESSO",
        "Protocolo de Autorização: 135240000012346 10/05/2024 10:31:05", "CNPJ:11.222.333/0001-81 IE:110.042.490.114",
        "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"})
    EXPECT_THAT(texto, HasSubstr(esperado));
  // This is the product a sale receipt lists first; its absence shows that the cancellation leaves
  // out the items while it keeps the QR code.
  EXPECT_THAT(texto, ::testing::Not(HasSubstr("CAMISETA")));
  EXPECT_EQ(test::PdfBarcodes(pdf, 1), std::vector<std::string>{nfe.infNFeSupl.qrCode});
  // Without Cancelada set by the caller there is no cancelled line; without a receipt date
  // the protocol line ends with the blank after the number.
  danfce.SetCancelada(false);
  nfe.procNFe.dhRecbto = 0;
  // The page is copied out of a temporary document that ends with this statement, so a reference
  // here would dangle.
  LaidPage p = danfce.Preparar(&nfe, true, true).pages.at(0);
  EXPECT_EQ(Item(p, "lCanceladaCanc"), nullptr);
  EXPECT_EQ(Item(p, "lProtocoloCanc")->Text(), "Protocolo de Autorização: 135240000012346 ");
}

TEST_F(Recibo, ConsumerLines) {
  struct Caso {
    std::string id;
    std::string doc;
    // On the sale the name is an item of its own, while the cancellation's line ends with it. The
    // two also spell the foreign id differently, "Id." and "ID".
    std::string venda;
    std::string cancelamento;
    bool nome;
  };
  // A foreign id wins over a CPF given beside it, as in the first case. Without one, 11 digits
  // print as a CPF and 14 as a CNPJ. With neither, the name is dropped too, although the document
  // still has it.
  const Caso casos[] = {
      {"AB123", "11144477735", "CONSUMIDOR Id. Estrangeiro: AB123", "CONSUMIDOR ID Estrangeiro: AB123 MARIA DA SILVA", true},
      {"", "11144477735", "CONSUMIDOR CPF: 111.444.777-35", "CONSUMIDOR CPF: 111.444.777-35 MARIA DA SILVA", true},
      {"", "45997418000153", "CONSUMIDOR CNPJ: 45.997.418/0001-53", "CONSUMIDOR CNPJ: 45.997.418/0001-53 MARIA DA SILVA", true},
      {"", "", "CONSUMIDOR NÃO IDENTIFICADO", "CONSUMIDOR NÃO IDENTIFICADO", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.venda);
    TNFe nfe = test::NFCeAutorizada(1);
    nfe.Dest.idEstrangeiro = c.id;
    nfe.Dest.CNPJCPF = c.doc;
    nfe.Dest.EnderDest.xLgr = "RUA A";
    // The blanks around the number must not reach the address, expected below as "RUA A 10 SAO
    // PAULO".
    nfe.Dest.EnderDest.nro = " 10 ";
    nfe.Dest.EnderDest.xMun = "SAO PAULO";
    LaidPage venda = danfce.Preparar(&nfe, false, false).pages.at(0);
    EXPECT_EQ(Item(venda, "lConsumidor")->Text(), c.venda);
    EXPECT_EQ(Item(venda, "lNomeConsumidor") != nullptr, c.nome);
    EXPECT_EQ(Item(venda, "lEnderecoConsumidor")->Text(), "RUA A 10 SAO PAULO");
    LaidPage cancelamento = danfce.Preparar(&nfe, true, true).pages.at(0);
    EXPECT_EQ(Item(cancelamento, "lCPF_CNPJ_ID_Canc")->Text(), c.cancelamento);
  }
}

TEST_F(Recibo, CopyTextHomologationAndContingency) {
  // One document is changed step by step through this test, so each step starts from the fields
  // and switches the previous one left.
  TNFe nfe = test::NFCeAutorizada(1);
  LaidPage p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Item(p, "mMsgContingencia")->Text(), "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL");
  // The protocol's message always follows as one more line (empty here).
  EXPECT_EQ(Item(p, "lMensagemFiscal")->Text(), "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL\n");
  EXPECT_EQ(Item(p, "lContingencia"), nullptr);

  // In contingency without its protocol the copy names itself.
  nfe.Ide.tpAmb = taProducao;
  nfe.Ide.tpEmis = teOffLine;
  nfe.procNFe.nProt.clear();
  nfe.procNFe.cStat = 0;
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Item(p, "mMsgContingencia")->Text(), "EMITIDA EM CONTINGÊNCIA\nPendente de Autorização");
  EXPECT_EQ(Item(p, "lContingencia")->Text(), "EMITIDA EM CONTINGÊNCIA\nPendente de Autorização");
  // Text() puts a break between wrapped lines, so the longer line with the copy text is joined
  // before it is compared.
  EXPECT_EQ(Junto(Item(p, "lNumeroSerie")), "NFC-e nº 000001235 Série 001 10/05/2024 10:30:00 Via Empresa");
  EXPECT_EQ(Item(p, "lProtocolo"), nullptr);
  // Not normal emission: the key prints even without an answer.
  EXPECT_EQ(Item(p, "lChaveDeAcesso")->Text(), "3524 0511 2223 3300 0181 6500 1000 0012 3511 2345 6789");
  // This switch alone turns "Via Empresa" into "Via Consumidor"; the copy is named at all because
  // the protocol is still missing.
  danfce.ViaConsumidor = true;
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Junto(Item(p, "lNumeroSerie")), "NFC-e nº 000001235 Série 001 10/05/2024 10:30:00 Via Consumidor");
  // With its protocol, in production: the grey band without text and no copy text.
  nfe.procNFe.nProt = "135240000012346";
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_NE(p.Band("rlbMsgContingencia"), nullptr);
  EXPECT_EQ(Item(p, "mMsgContingencia"), nullptr);
  EXPECT_EQ(Item(p, "lNumeroSerie")->Text(), "NFC-e nº 000001235 Série 001 10/05/2024 10:30:00");
  // Normal emission never sent: the key's place says so, in red.
  nfe.Ide.tpEmis = teNormal;
  // The protocol number set above is still there, so a number without a status does not count as
  // an answer from the service.
  nfe.procNFe.cStat = 0;
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Item(p, "lChaveDeAcesso")->Text(), "NFC-E NÃO ENVIADA PARA SEFAZ");
  EXPECT_EQ(Item(p, "lChaveDeAcesso")->color, 0xFF0000u);
  EXPECT_EQ(p.Band("rlbMsgContingencia"), nullptr);
}

TEST_F(Recibo, SummaryStillCountsTheItems) {
  TNFe nfe = test::NFCeAutorizada(10);
  LaidPage p = danfce.Preparar(&nfe, false, true).pages.at(0);
  // The count comes from the document's ten items, padded to three digits, and not from the item
  // bands printed, of which there are none.
  EXPECT_EQ(Item(p, "lQtdTotalItensVal")->Text(), "010");
  EXPECT_EQ(p.Band("rlbDetItem"), nullptr);
  EXPECT_EQ(p.Band("rlbLegenda"), nullptr);
  EXPECT_EQ(p.Band("rlbGap"), nullptr);
  // ImprimeItens off makes every receipt a summary.
  danfce.ImprimeItens = false;
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(p.Band("rlbDetItem"), nullptr);
}

TEST_F(Recibo, ThreeHundredItemsOnOnePage) {
  TNFe nfe = test::NFCeAutorizada(300);
  danfce.ImprimirDANFEPDF(&nfe);
  // The page grows with its content: the roll has no page length at which 300 items would break.
  EXPECT_EQ(test::PdfInfoField(danfce.ArquivoPDF(), "Pages"), "1");
  LaidDocument doc = danfce.Preparar(&nfe, false, false);
  ASSERT_EQ(doc.pages.size(), 1u);
  auto linhas = doc.pages[0].Items("mLinhaItem");
  ASSERT_EQ(linhas.size(), 300u);
  // Starts at 2 because the first item is a different product. The index is one less than the
  // number printed, so linhas[1] reads "002 P2 PRODUTO 2".
  for (int i = 2; i <= 300; ++i)
    EXPECT_EQ(linhas[static_cast<std::size_t>(i - 1)]->Text(),
              IntToZeroPadded(i, 3) + " P" + std::to_string(i) + " PRODUTO " + std::to_string(i));
  const std::string texto = test::PdfText(danfce.ArquivoPDF());
  EXPECT_THAT(texto, HasSubstr("300 P300 PRODUTO 300"));
  // The first item is worth 20,00 and the other 299 are worth 10,00 each: 20 + 2990 = 3010.
  EXPECT_THAT(texto, HasSubstr("3.010,00"));
}

TEST_F(Recibo, ItemDiscountsAndAdditions) {
  TNFe nfe = test::NFCeAutorizada(2);
  TProd& soDesconto = nfe.Det.Items(0).Prod;
  soDesconto.vDesc = Decimal4::Parse("2");
  TProd& soAcrescimo = nfe.Det.Items(1).Prod;
  soAcrescimo.vFrete = Decimal4::Parse("1.5");
  LaidPage p = danfce.Preparar(&nfe, false, false).pages.at(0);
  std::vector<const LaidBand*> descontos;
  for (const auto& b : p.bands)
    if (b.name == "rlbDescItem") descontos.push_back(&b);
  // Either a discount or an addition brings the discount band, so the second item has one too and
  // shows "-0,00" in it.
  ASSERT_EQ(descontos.size(), 2u);
  // With only a discount, the net amount goes in this same band, which makes two lines of 12. The
  // item with freight keeps one line here and shows its net after the addition instead: 10 + 1.5 =
  // 11.5.
  EXPECT_DOUBLE_EQ(descontos[0]->box.height(), 24);
  EXPECT_DOUBLE_EQ(descontos[1]->box.height(), 12);
  auto desconto = p.Items("lDesconto");
  EXPECT_EQ(desconto[0]->Text(), "-2,00");
  EXPECT_EQ(desconto[1]->Text(), "-0,00");
  EXPECT_EQ(p.Items("lLiquidoDesc").size(), 1u);
  EXPECT_EQ(p.Items("lLiquidoDesc")[0]->Text(), "18,00");
  ASSERT_EQ(p.Items("lAcrescimo").size(), 1u);
  EXPECT_EQ(p.Items("lAcrescimo")[0]->Text(), "+1,50");
  EXPECT_EQ(p.Items("lLiquidoAcresc")[0]->Text(), "11,50");
  // Totals: additions and discounts of the document, and what is left to pay.
  nfe.Total.ICMSTot.vDesc = Decimal4::Parse("2");
  nfe.Total.ICMSTot.vFrete = Decimal4::Parse("1.5");
  nfe.Total.ICMSTot.vNF = Decimal4::Parse("29.5");
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Item(p, "lTotalAcrescimo")->Text(), "+1,50");
  EXPECT_EQ(Item(p, "lTotalDesconto")->Text(), "-2,00");
  EXPECT_EQ(Item(p, "lTotalAPagar")->Text(), "29,50");
  // The item values stay as they were, so it is this switch that removes both bands.
  danfce.ImprimeDescAcrescItem = false;
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(p.Band("rlbDescItem"), nullptr);
  EXPECT_EQ(p.Band("rlbOutroItem"), nullptr);
}

TEST_F(Recibo, ChangePaymentsTaxesAndObservations) {
  TNFe nfe = test::NFCeAutorizada(1);
  danfce.vTroco = Decimal4(50);
  auto& cartao = nfe.pag.New();
  cartao.tPag = fpCartaoDebito;
  // The brand is printed only for a card in an integrated payment; without this, "Elo" would be
  // missing from the line below.
  cartao.tpIntegra = tiPagIntegrado;
  cartao.tBand = bcElo;
  cartao.vPag = Decimal4(5);
  auto& o = nfe.InfAdic.obsCont.New();
  o.xCampo = "CAIXA";
  o.xTexto = "03";
  // The semicolon becomes a line break, giving two lines after the one built from obsCont, whose
  // field and text are joined as "CAIXA: 03".
  nfe.InfAdic.infCpl = "OBRIGADO;VOLTE SEMPRE";
  nfe.Total.ICMSTot.vTotTrib = Decimal4::Parse("4.56");
  LaidPage p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Item(p, "lTroco")->Text(), "50,00");
  auto meios = p.Items("lMeioPagamento");
  // The factory's document already has its cash payment, so the card added above comes second.
  ASSERT_EQ(meios.size(), 2u);
  EXPECT_EQ(meios[0]->Text(), "Dinheiro  ");
  EXPECT_EQ(meios[1]->Text(), "Cartão de Débito Elo ");
  EXPECT_EQ(Item(p, "lTitLei12741")->Text(), "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 4,56");
  EXPECT_EQ(Item(p, "lObservacoes")->lines, (std::vector<std::string>{"CAIXA: 03", "OBRIGADO", "VOLTE SEMPRE"}));
  // The document's own change comes first.
  nfe.pag.vTroco = Decimal4(7);
  danfce.ImprimeTributos = trbSeparadamente;
  danfce.vTribFed = Decimal4::Parse("1");
  // Printed separately, the total is the sum of the parts, 1 + 2.5 + 0 = 3.50, and not the 4.56 of
  // vTotTrib. The municipal part is left unset and prints as 0,00.
  danfce.vTribEst = Decimal4::Parse("2.5");
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Item(p, "lTroco")->Text(), "7,00");
  EXPECT_EQ(Junto(Item(p, "lTitLei12741")),
            "Tributos Incidentes Lei Federal 12.741/12 - Total R$ 3,50 Federal R$ 1,00 Estadual R$ 2,50 Municipal R$ 0,00");
  danfce.ImprimeTributos = trbNenhum;
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Item(p, "lTitLei12741"), nullptr);
}

TEST_F(Recibo, ConsultationAddressFromTheDocumentOrTheServiceTable) {
  TNFe nfe = test::NFCeAutorizada(1);
  LaidPage p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_EQ(Item(p, "lURLConsulta")->Text(), "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
  TZeltNFe zelt;
  // The service table is reached through the linked component, which has to be in place before a
  // document without urlChave is laid out.
  zelt.SetDANFE(&danfce);
  nfe.infNFeSupl.urlChave.clear();
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  // The published address of São Paulo's homologation consultation.
  EXPECT_EQ(Item(p, "lURLConsulta")->Text(), "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
  // Shrunk, from 13 px down, to fit the band on one line.
  const LaidItem* url = Item(p, "lURLConsulta");
  EXPECT_LE(test::Fonts()->TextWidth(url->font, url->Text()), url->box.width());
}

TEST_F(Recibo, ItemLineModes) {
  TNFe nfe = test::NFCeAutorizada(2);
  danfce.SetImprimeEmUmaLinha(true);
  LaidPage p = danfce.Preparar(&nfe, false, false).pages.at(0);
  const LaidItem* linha = p.Items("mLinhaItem")[1];
  ASSERT_EQ(linha->lines.size(), 1u);
  // The description padded to fill the line to within 40 px of its width.
  EXPECT_THAT(linha->lines[0], ::testing::StartsWith("002 P2 PRODUTO 2 "));
  EXPECT_THAT(linha->lines[0], ::testing::EndsWith(" 1 UN X 10,00 10,00"));
  const double largura = test::Fonts()->TextWidth(linha->font, linha->lines[0]);
  // The two bounds pin the padding to a single blank: the line reaches the box width less 40 px,
  // and with one blank fewer it would fall short.
  EXPECT_GE(largura, linha->box.width() - 40);
  EXPECT_LT(largura - test::Fonts()->TextWidth(linha->font, " "), linha->box.width() - 40);
  EXPECT_EQ(p.Items("mLinhaTotalItem").size(), 0u);
  // Turning this mode on turns the one-line mode off by itself, so no call is needed for that.
  danfce.SetImprimeEmDuasLinhas(true);
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  EXPECT_THAT(p.Items("mLinhaItem")[1]->Text(), ::testing::StartsWith("002 P2 PRODUTO 2"));
  EXPECT_THAT(p.Items("mLinhaTotalItem")[1]->Text(), ::testing::EndsWith("10,00"));
  // A roll too narrow for the fitted description keeps the description, wrapped.
  danfce.LarguraBobina = 60;
  p = danfce.Preparar(&nfe, false, false).pages.at(0);
  std::string todo;
  // The lines are joined with blanks, so "PRODUTO" is found only if wrapping did not cut the word
  // in two.
  for (const auto& l : p.Items("mLinhaItem")[1]->lines) todo += l + " ";
  EXPECT_THAT(todo, HasSubstr("PRODUTO"));
}

TEST_F(Recibo, QrCodeBesideTheTexts) {
  TNFe nfe = test::NFCeAutorizada(1);
  danfce.ImprimeQRCodeLateral = true;
  LaidPage p = danfce.Preparar(&nfe, false, false).pages.at(0);
  // The consumer's band and the code's own band both give way to one band with the code beside the
  // texts.
  EXPECT_EQ(p.Band("rlbConsumidor"), nullptr);
  EXPECT_EQ(p.Band("rlbQRCode"), nullptr);
  ASSERT_NE(p.Band("rlbQRLateral"), nullptr);
  EXPECT_GE(p.Band("rlbQRLateral")->box.height(), 120);
  // One part a line, each as the receipt builds it (a blank before each break, the copy text
  // empty with the protocol).
  EXPECT_EQ(Item(p, "lNumeroSerie1")->lines,
            (std::vector<std::string>{"NFC-e nº 000001235 ", "Série 001 ", "10/05/2024 10:30:00", ""}));
  // The layout alone cannot show that the smaller space still leaves a readable code, so the page
  // is rendered and decoded.
  danfce.ImprimirDANFEPDF(&nfe);
  EXPECT_EQ(test::PdfBarcodes(danfce.ArquivoPDF(), 1), std::vector<std::string>{nfe.infNFeSupl.qrCode});
}

TEST_F(Recibo, EntryPointsNamesAndPrinter) {
  // This component is never linked to a TZeltNFe, and printing without a document argument needs
  // the linked component's list.
  TZeltNFeDANFCeRL solto(test::Fonts());
  EXPECT_THAT([&] { solto.ImprimirDANFE(); },
              ::testing::ThrowsMessage<EZeltNFeException>(::testing::StrEq("Componente ZeltNFe não atribuído")));
  TZeltNFe zelt;
  zelt.SetDANFE(&danfce);
  // Now linked, the call gets as far as asking for the first document, and the empty list refuses
  // index 0.
  EXPECT_THAT([&] { danfce.ImprimirDANFE(); },
              ::testing::ThrowsMessage<std::out_of_range>(::testing::StrEq("Índice da lista fora dos limites (0)")));
  EXPECT_THAT([&] { danfce.ImprimirINUTILIZACAO(); },
              ::testing::ThrowsMessage<EZeltNFeException>(
                  ::testing::StrEq("ImprimirINUTILIZACAO não implementado em: TZeltNFeDANFCeRL")));
  zelt.NotasFiscais().Add().NFe() = test::NFCeAutorizada(2);
  // The event print is the cancellation receipt of the first document; without a printer name
  // the operator chooses one when asked to.
  sink.SetCopies(3);
  danfce.SetNumCopias(0);
  danfce.MostraSetup = true;
  danfce.ImprimirEVENTO();
  danfce.MostraSetup = false;
  ASSERT_EQ(sink.jobs.size(), 1u);
  EXPECT_EQ(sink.jobs[0].copies, 3);
  EXPECT_TRUE(sink.jobs[0].job.showDialog);
  // The title ends in .xml even though a receipt is printed; only the PDF's file name ends in
  // .pdf.
  EXPECT_EQ(sink.jobs[0].job.title, std::string(test::kChaveBase65) + "-cancelado-nfe.xml");
  // SetCancelada was not called, yet this heading prints: it belongs to the cancellation layout,
  // whereas the lCanceladaCanc line waits for the flag.
  EXPECT_THAT(sink.jobs[0].doc.pages[0].AllText(), HasSubstr("DOCUMENTO CANCELADO"));
  danfce.Impressora = "Termica";
  danfce.SetNumCopias(2);
  danfce.ImprimirDANFE();
  // Jobs are kept in the order of the calls: 0 is the event, 1 the sale and 2 the summary.
  EXPECT_EQ(sink.jobs[1].printer, "Termica");
  EXPECT_EQ(sink.jobs[1].copies, 2);
  EXPECT_FALSE(sink.jobs[1].job.showDialog);
  EXPECT_THAT(sink.jobs[1].doc.pages[0].AllText(), HasSubstr("CAMISETA DE ALGODAO"));
  danfce.MostraPreview = true;
  danfce.ImprimirDANFEResumido();
  EXPECT_TRUE(sink.jobs[2].preview);
  // A document name names both receipts' files; the folder is made when missing.
  danfce.SetPathPDF((dir / "novo" / "pasta").string());
  danfce.SetNomeDocumento("recibo.pdf");
  danfce.ImprimirDANFEPDF();
  EXPECT_EQ(danfce.ArquivoPDF(), (dir / "novo" / "pasta" / "recibo.pdf").string());
  danfce.ImprimirEVENTOPDF();
  EXPECT_EQ(danfce.ArquivoPDF(), (dir / "novo" / "pasta" / "recibo.pdf").string());
  // Both calls wrote to the same path, so the cancellation has taken the place of the sale's file.
  EXPECT_THAT(test::PdfText(danfce.ArquivoPDF()), HasSubstr("DOCUMENTO CANCELADO"));
}

TEST_F(Recibo, NoTextRunsOverAnotherOrOffTheRoll) {
  TNFe nfe = test::NFCeAutorizada(4);
  // W is among the widest letters, so 60 of them put the most strain on the name's line.
  nfe.Dest.xNome = std::string(60, 'W');
  TDetCollectionItem& item = nfe.Det.Items(1);
  // Long enough to wrap, and ending in a character that takes two UTF-16 units in Qt's strings.
  item.Prod.xProd = "PRODUTO DE NOME LONGO COM MUITAS PALAVRAS PARA QUEBRAR EM VARIAS LINHAS 😀";
  // Quantity, unit price and value do not multiply out; they are here for the width of their
  // digits.
  item.Prod.qCom = Decimal4(1234567);
  item.Prod.vUnCom = 1234567.89;
  item.Prod.vProd = Decimal4::Parse("1234567.89");
  for (bool cancelamento : {false, true}) {
    SCOPED_TRACE(cancelamento);
    // The one flag fills both arguments, pairing the sale with its items and the cancellation with
    // the summary.
    const LaidDocument doc = danfce.Preparar(&nfe, cancelamento, cancelamento);
    EXPECT_THAT(test::LayoutProblems(doc), ::testing::IsEmpty());
    // Each pass has its own picture name, so the second does not overwrite the first.
    test::WritePagePicture(doc, 0, cancelamento ? "danfce-cancelamento-nomes-largos" : "danfce-valores-grandes", 150);
  }
}

TEST_F(Recibo, PictureOfASaleReceipt) {
  TNFe nfe = test::NFCeAutorizada(10);
  LaidDocument doc = danfce.Preparar(&nfe, false, false);
  ASSERT_EQ(doc.pages.size(), 1u);
  // Nothing compares the pictures: the test checks the page count and leaves them to be looked at,
  // drawn at 150 dpi instead of the default 110.
  test::WritePagePicture(doc, 0, "danfce-venda", 150);
  doc = danfce.Preparar(&nfe, true, true);
  test::WritePagePicture(doc, 0, "danfce-cancelamento", 150);
}

}  // namespace
}  // namespace jox
