// The event document: events answered by the local SEFAZ simulator and events built by hand,
// printed and saved through the DANFE component, checked on their layout and on their PDF
// (pdfinfo, pdftotext, zbarimg).
#include "reports/TfrlDANFeEventoRLRetrato.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <random>
#include <regex>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "component/messages/TEventoNFe.h"
#include "model/DateTime.h"
#include "model/EZeltNFeException.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "support/Modulo11DeTeste.h"
#include "support/RecordingPrintSink.h"
#include "support/SimuladorEventos.h"
#include "tests/factory/NFeFactory.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The 44-digit access key shared by both fixtures. It is also the key of the NF-e that
// test::NFeAutorizada() returns, which is why events made with it find their issuer and recipient,
// and it forms part of each expected PDF name.
const std::string kChaveEvento = test::kChaveBase55;
// The simulator registers its service under this path and the component is given the same path as
// its address, so both uses must stay equal for the events to arrive.
constexpr char kEvento[] = "/ws/NFeRecepcaoEvento4.asmx";

using test::TextoDoItem;

// Events sent to the simulator for the listed NF-e, then printed by the linked DANFE.
class DocumentoEventoSimulado : public test::ConsultasFixture {
 protected:
  DocumentoEventoSimulado() : danfe(test::Fonts()) {
    sim.AddSefazService(kEvento, test::RecepcaoEvento4({}));
    Enderecos({{"RecepcaoEvento", kEvento}});
    // The event folder and the PDF folder are kept apart under the fixture's directory, so the
    // existence checks in dir / "pdf" look only at what the DANFE was told to write there.
    nfe.Configuracoes().Arquivos().PathEvento = dir / "Evento";
    nfe.NotasFiscais().Add().NFe() = test::NFeAutorizada();
    danfe.SetZeltNFe(&nfe);
    danfe.SetPathPDF((dir / "pdf").string());
    danfe.MostraPreview = false;
  }

  // Appends an event to the component's batch and returns it for the test to fill in detEvento
  // before calling EnviarEvento. Status and protocol are not set here: they come from the
  // simulator's answer, so a test has to send before it can check them in the PDF.
  TInfEvento& NovoEvento(TkdwTpEvento tipo) {
    TInfEvento& e = nfe.EventoNFe().Evento.New().InfEvento;
    e.tpEvento = tipo;
    e.chNFe = kChaveEvento;
    e.dhEvento = Now();
    e.nSeqEvento = 1;
    return e;
  }

  // Expected path for an event of sequence 1: type code, key, two-digit sequence and a fixed
  // ending, for example 110110 + key + 01-procEventoNFe.pdf. A test with another sequence has to
  // build its own name, as the batch test does for 02.
  std::filesystem::path Pdf(const std::string& codigo) const {
    return dir / "pdf" / (codigo + kChaveEvento + "01-procEventoNFe.pdf");
  }

  // As a member of the derived fixture it is destroyed before the base's nfe, whose address it was
  // given in the constructor.
  TZeltNFeDANFeRL danfe;
};

TEST_F(DocumentoEventoSimulado, CorrectionLetterPrintsItsConditionsAndCorrection) {
  TInfEvento& cce = NovoEvento(teCCe);
  cce.detEvento.SetxCondUso("");
  cce.detEvento.xCorrecao = "ONDE SE LE RUA A LEIA-SE RUA B;ONDE SE LE BAIRRO C LEIA-SE BAIRRO D";
  // Sending comes first because the answer supplies the status 135 and the protocol
  // 135260000001000 looked for in the PDF text. A failed send stops the test here, before the
  // print checks could fail for a misleading reason.
  ASSERT_TRUE(nfe.EnviarEvento(1));
  ASSERT_TRUE(sim.Rejections().empty()) << ::testing::PrintToString(sim.Rejections());

  // Through the component, as the event tools call it.
  nfe.ImprimirEventoPDF();
  // The print was asked of nfe, not of danfe. Finding the file in danfe's folder, and its path in
  // danfe.ArquivoPDF(), shows that the call went through the linked DANFE.
  const auto pdf = Pdf("110110");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(danfe.ArquivoPDF(), pdf.string());
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  EXPECT_THAT(test::PdfInfoField(pdf, "Page size"), HasSubstr("(A4)"));
  // The listed NF-e goes with its event: the file is named by it.
  EXPECT_EQ(test::PdfInfoField(pdf, "Title"), "Evento - Nota fiscal nº 000.001.234");
  EXPECT_EQ(test::PdfInfoField(pdf, "Keywords"),
            "Número:000.001.234; Data de emissão: 10/05/2024; Destinatário: LOJA DESTINO LTDA; "
            "CNPJ: 45997418000153; Valor total: 110,00");
  const std::string texto = test::PdfText(pdf);
  for (const char* esperado :
       {"CARTA DE CORREÇÃO ELETRÔNICA", "CONDIÇÕES DE USO", "CORREÇÃO", "135 - Evento registrado e vinculado a NF-e",
        "135260000001000", "HOMOLOGAÇÃO - SEM VALOR FISCAL", "110110", "Carta de Correcao", "EMITENTE",
        "JOX COMERCIO DE ROUPAS LTDA", "DESTINATÁRIO / REMETENTE", "LOJA DESTINO LTDA",
        "3524 0511 2223 3300 0181 5500 1000 0012 3411 2345 6789"})
    EXPECT_THAT(texto, HasSubstr(esperado));
  EXPECT_THAT(texto, Not(HasSubstr("JUSTIFICATIVA")));
  // The conditions break before each item after ": I" and at each ";"; the correction at each
  // ";".
  EXPECT_TRUE(std::regex_search(texto, std::regex("relacionado com:\\s*\\n\\s*I - as variaveis"))) << texto;
  EXPECT_TRUE(std::regex_search(texto, std::regex("prestacao\\s*\\n\\s*II - a correcao"))) << texto;
  EXPECT_TRUE(std::regex_search(texto, std::regex("destinatario\\s*\\n\\s*III - a data"))) << texto;
  EXPECT_TRUE(std::regex_search(texto, std::regex("LEIA-SE RUA B\\s*\\n\\s*ONDE SE LE BAIRRO C"))) << texto;
  // The key is searched for among the codes read from page 1, so another code on the page would
  // not fail this check.
  auto codigos = test::PdfBarcodes(pdf, 1);
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), kChaveEvento), codigos.end());
}

TEST_F(DocumentoEventoSimulado, CancellationPrintsItsJustification) {
  TInfEvento& canc = NovoEvento(teCancelamento);
  canc.detEvento.xJust = "PEDIDO CANCELADO PELO CLIENTE";
  ASSERT_TRUE(nfe.EnviarEvento(1));
  // Here the DANFE is called directly, without passing through nfe as the correction letter test
  // does. The batch is still the one held by nfe, reached through the link made in the fixture.
  danfe.ImprimirEVENTOPDF();
  const std::string texto = test::PdfText(Pdf("110111"));
  EXPECT_THAT(texto, HasSubstr("CANCELAMENTO DE NF-E"));
  EXPECT_THAT(texto, HasSubstr("JUSTIFICATIVA"));
  EXPECT_THAT(texto, HasSubstr("PEDIDO CANCELADO PELO CLIENTE"));
  EXPECT_THAT(texto, Not(HasSubstr("CONDIÇÕES DE USO")));
  EXPECT_THAT(texto, Not(HasSubstr("CORREÇÃO")));
}

// Both events have the same type and key and differ only in sequence and text, so the sequence
// alone keeps their files apart: 01 for the first and 02 for the second.
TEST_F(DocumentoEventoSimulado, EveryEventOfTheBatchGetsItsFile) {
  for (int seq = 1; seq <= 2; ++seq) {
    TInfEvento& cce = NovoEvento(teCCe);
    cce.detEvento.SetxCondUso("");
    cce.detEvento.xCorrecao = "CORRECAO NUMERO " + std::to_string(seq);
    // Replaces the 1 that NovoEvento set. Without it both events would expect the same file name.
    cce.nSeqEvento = seq;
  }
  ASSERT_TRUE(nfe.EnviarEvento(1));
  danfe.ImprimirEVENTOPDF();
  const auto primeira = Pdf("110110");
  const auto segunda = dir / "pdf" / ("110110" + kChaveEvento + "02-procEventoNFe.pdf");
  // After a batch, ArquivoPDF holds every path in event order, joined by CR LF with none after the
  // last.
  EXPECT_EQ(danfe.ArquivoPDF(), primeira.string() + "\r\n" + segunda.string());
  EXPECT_THAT(test::PdfText(primeira), HasSubstr("CORRECAO NUMERO 1"));
  EXPECT_THAT(test::PdfText(segunda), HasSubstr("CORRECAO NUMERO 2"));
}

// The event is sent while the listed NF-e still has the matching key, and the ID is changed only
// afterwards. Printing then finds no document for the event, so the blocks taken from the NF-e
// must vanish while the event's own text and its file name, built from the event's key, remain.
TEST_F(DocumentoEventoSimulado, EventWithoutItsDocumentLeavesIssuerAndRecipientOut) {
  TInfEvento& cce = NovoEvento(teCCe);
  cce.detEvento.SetxCondUso("");
  cce.detEvento.xCorrecao = "CORRIGIDO O PESO";
  ASSERT_TRUE(nfe.EnviarEvento(1));
  // The listed document is another one: the event goes alone.
  nfe.NotasFiscais().Items(0).NFe().infNFe.ID = "NFe35240511222333000181550010000099991123456780";
  danfe.ImprimirEVENTOPDF();
  const auto pdf = Pdf("110110");
  const std::string texto = test::PdfText(pdf);
  EXPECT_THAT(texto, Not(HasSubstr("EMITENTE")));
  EXPECT_THAT(texto, Not(HasSubstr("DESTINATÁRIO / REMETENTE")));
  EXPECT_THAT(texto, HasSubstr("CARTA DE CORREÇÃO ELETRÔNICA"));
  EXPECT_THAT(test::PdfInfoField(pdf, "Title"), Not(HasSubstr("Nota fiscal")));
}

// Events built by hand, as a stored event reads back.
class DocumentoEvento : public ::testing::Test {
 protected:
  // No simulator takes part here: NovoEvento writes both the request and the answer. Jobs sent to
  // the printer or preview go to the recording sink, where tests can inspect their pages and
  // settings.
  DocumentoEvento() : danfe(test::Fonts()) {
    danfe.SetPathPDF(dir.path().string());
    danfe.MostraPreview = false;
    danfe.SetImpressora(&sink);
    danfe.SetZeltNFe(&zelt);
  }

  // Fills a complete event with its answer, so a test only adds detEvento. The key can be replaced
  // to test pairing and the boxes read from it.
  TInfEventoCollectionItem& NovoEvento(TkdwTpEvento tipo, const std::string& chave = kChaveEvento) {
    TInfEventoCollectionItem& item = zelt.EventoNFe().Evento.New();
    item.InfEvento.tpEvento = tipo;
    item.InfEvento.chNFe = chave;
    item.InfEvento.tpAmb = taHomologacao;
    item.InfEvento.nSeqEvento = 1;
    item.InfEvento.versaoEvento = "1.00";
    item.InfEvento.dhEvento = EncodeDateTime(2024, 5, 11, 9, 0, 0);
    // The type must already be set, since TipoEvento() supplies the code: a cancellation gives
    // ID110111, the key, then 01. That 01 is a literal matching the sequence 1 set above.
    item.InfEvento.id = "ID" + item.InfEvento.TipoEvento() + chave + "01";
    item.RetInfEvento.cStat = 135;
    item.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
    item.RetInfEvento.nProt = "135240000099999";
    // Five seconds after dhEvento, so a page that swapped the event time and the registration time
    // would show 09:00:05 where 09:00:00 is expected.
    item.RetInfEvento.dhRegEvento = EncodeDateTime(2024, 5, 11, 9, 0, 5);
    return item;
  }

  // Members are destroyed in reverse order, so danfe goes first, before the zelt and the sink
  // whose addresses it was given, and the directory goes last.
  test::TempDir dir;
  test::RecordingPrintSink sink;
  TZeltNFe zelt;
  TZeltNFeDANFeRL danfe;
};

TEST_F(DocumentoEvento, BandsAndTextsOfEachKind) {
  // One row per kind: the title expected in both title items and which of the three text bands the
  // page must have.
  struct Caso {
    TkdwTpEvento tipo;
    std::string titulo;
    bool justificativa;
    bool condUso;
    bool correcao;
  };
  const Caso casos[] = {
      {teCCe, "CARTA DE CORREÇÃO ELETRÔNICA", false, true, true},
      {teCancelamento, "CANCELAMENTO DE NF-E", true, false, false},
      {teManifDestConfirmacao, "CONFIRMAÇÃO DA OPERAÇÃO", true, false, false},
      {teManifDestCiencia, "CIÊNCIA DA EMISSÃO/OPERAÇÃO", true, false, false},
      {teManifDestDesconhecimento, "DESCONHECIMENTO DA OPERAÇÃO", true, false, false},
      {teManifDestOperNaoRealizada, "OPERAÇÃO NÃO REALIZADA", true, false, false},
      {teEPECNFe, "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC", false, true, false},
      {teCancSubst, "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO", true, false, false},
      {teEncerramento, "NOME DO EVENTO", false, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    TInfEventoCollectionItem& ev = NovoEvento(c.tipo);
    // The texts are filled for every kind, even those that do not print them. A band's presence
    // therefore depends on the event type and not on a field being empty: the correction letter
    // has an xJust here and still must have no justification band.
    ev.InfEvento.detEvento.xJust = "MOTIVO DO EVENTO";
    ev.InfEvento.detEvento.chNFeRef = "35240511222333000181550010000012351123456780";
    ev.InfEvento.detEvento.xCorrecao = "TEXTO CORRIGIDO";
    // The page is copied out of the prepared document, so it can be used after that statement
    // ends.
    const LaidPage p = danfe.PrepararEvento(ev).pages.at(0);
    EXPECT_EQ(TextoDoItem(p, "rllTitulo"), c.titulo);
    EXPECT_EQ(TextoDoItem(p, "rllNomeEvento"), c.titulo);
    EXPECT_EQ(p.Band("rlbJustificativa") != nullptr, c.justificativa);
    EXPECT_EQ(p.Band("rlbCondUso") != nullptr, c.condUso);
    EXPECT_EQ(p.Band("rlbCorrecao") != nullptr, c.correcao);
    // The conditions band alone does not tell the kinds apart: EPEC has it too, but only the
    // correction letter carries this label.
    EXPECT_EQ(p.Item("RLLabel6") != nullptr, c.tipo == teCCe);
  }
  // The justification of each kind that has one; the substitution adds the new key.
  TInfEventoCollectionItem& subst = NovoEvento(teCancSubst);
  subst.InfEvento.detEvento.xJust = "SUBSTITUIDA";
  subst.InfEvento.detEvento.chNFeRef = "35240511222333000181550010000012351123456780";
  EXPECT_EQ(TextoDoItem(danfe.PrepararEvento(subst).pages.at(0), "rlmJustificativa"),
            "SUBSTITUIDA\n35240511222333000181550010000012351123456780");
  TInfEventoCollectionItem& confirmacao = NovoEvento(teManifDestConfirmacao);
  confirmacao.InfEvento.detEvento.xJust = "NAO IMPRESSA";
  // The confirmation does have the justification band, as the table above requires, but not the
  // memo inside it, so its xJust must not reach the page.
  EXPECT_EQ(danfe.PrepararEvento(confirmacao).pages.at(0).Item("rlmJustificativa"), nullptr);
}

TEST_F(DocumentoEvento, EpecDescribesRecipientAndValues) {
  TInfEventoCollectionItem& ev = NovoEvento(teEPECNFe);
  TDetEvento& det = ev.InfEvento.detEvento;
  det.dest.CNPJCPF = "45997418000153";
  det.vNF = Decimal4::Parse("1234.56");
  det.vICMS = Decimal4::Parse("222.22");
  // A zero value is still printed, as 0,00 on its own line, rather than left out.
  det.vST = Decimal4();
  danfe.ImprimirEVENTOPDF();
  const auto pdf = dir / ("110140" + kChaveEvento + "01-procEventoNFe.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << danfe.ArquivoPDF();
  const std::string texto = test::PdfText(pdf);
  EXPECT_THAT(texto, HasSubstr("DESCRIÇÃO"));
  EXPECT_THAT(texto, Not(HasSubstr("CORREÇÃO")));
  EXPECT_THAT(texto, Not(HasSubstr("CONDIÇÕES DE USO")));
  const LaidPage p = danfe.PrepararEvento(ev).pages.at(0);
  // EPEC reuses the conditions memo for its description. Values parsed with a decimal point come
  // out in Brazilian form: 1234.56 becomes 1.234,56.
  EXPECT_EQ(TextoDoItem(p, "rlmCondUso"),
            "Destinatário    : 45997418000153\nValor da Nota   : 1.234,56\nValor do ICMS   : 222,22\n"
            "Valor do ICMS ST: 0,00");
}

TEST_F(DocumentoEvento, BoxesTakenFromTheKey) {
  // State 35, year 19, month 01, CNPJ, model 55, series 001, number 000001234.
  const std::string chave = "35190111222333000181550010000012341123456780";
  TInfEventoCollectionItem& ev = NovoEvento(teCancelamento, chave);
  ev.InfEvento.detEvento.xJust = "PEDIDO CANCELADO PELO CLIENTE";
  LaidPage p = danfe.PrepararEvento(ev).pages.at(0);
  EXPECT_EQ(TextoDoItem(p, "rllModelo"), "55");
  EXPECT_EQ(TextoDoItem(p, "rllSerie"), "001");
  EXPECT_EQ(TextoDoItem(p, "rllNumNFe"), "000.001.234");
  // Month and year come from the key's digits 1901. The event itself is dated May 2024, so a page
  // that used the event date would print 05/24 and fail.
  EXPECT_EQ(TextoDoItem(p, "rllEmissao"), "01/19");
  EXPECT_EQ(TextoDoItem(p, "rllChave"), "3519 0111 2223 3300 0181 5500 1000 0012 3411 2345 6780");
  // NovoEvento sets no agency, and the page shows the key's state, 35. Once SetcOrgao(91) is
  // called below, that value is printed instead.
  EXPECT_EQ(TextoDoItem(p, "rllOrgao"), "35");
  EXPECT_EQ(TextoDoItem(p, "rllTipoAmbiente"), "HOMOLOGAÇÃO - SEM VALOR FISCAL");
  EXPECT_EQ(TextoDoItem(p, "rllEmissaoEvento"), "11/05/2024 09:00:00");
  EXPECT_EQ(TextoDoItem(p, "rllTipoEvento"), "110111");
  EXPECT_EQ(TextoDoItem(p, "rllDescricaoEvento"), "Cancelamento");
  // The sequence is printed without padding, unlike the two digits used in the file name.
  EXPECT_EQ(TextoDoItem(p, "rllSequenciaEvento"), "1");
  EXPECT_EQ(TextoDoItem(p, "rllVersaoEvento"), "1.00");
  EXPECT_EQ(TextoDoItem(p, "rllStatus"), "135 - Evento registrado e vinculado a NF-e");
  EXPECT_EQ(TextoDoItem(p, "rllProtocolo"), "135240000099999");
  EXPECT_EQ(TextoDoItem(p, "rllDataHoraRegistro"), "11/05/2024 09:00:05");
  ev.InfEvento.tpAmb = taProducao;
  ev.InfEvento.SetcOrgao(91);
  p = danfe.PrepararEvento(ev).pages.at(0);
  EXPECT_EQ(TextoDoItem(p, "rllTipoAmbiente"), "PRODUÇÃO");
  EXPECT_EQ(TextoDoItem(p, "rllOrgao"), "91");
  // The key's barcode reads back.
  danfe.ImprimirEVENTOPDF();
  auto codigos = test::PdfBarcodes(dir / ("110111" + chave + "01-procEventoNFe.pdf"), 1);
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), chave), codigos.end());
}

// A valid access key of random digits: state, year and month, CNPJ, model 55, series, number,
// emission type 1, numeric code and the check digit.
std::string ChaveAleatoria(std::mt19937& gerador) {
  // The 27 state codes in use have gaps, such as 18 to 20, so the state is picked from a list and
  // not drawn as two random digits.
  static const char* const kUFs[] = {"11", "12", "13", "14", "15", "16", "17", "21", "22",
                                     "23", "24", "25", "26", "27", "28", "29", "31", "32",
                                     "33", "35", "41", "42", "43", "50", "51", "52", "53"};
  // Both ends of the distribution are inclusive, hence the last index and not the size.
  std::uniform_int_distribution<std::size_t> uf(0, std::size(kUFs) - 1);
  std::uniform_int_distribution<int> digito(0, 9), ano(6, 29), mes(1, 12);
  auto digitos = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + digito(gerador));
    return s;
  };
  // Pads to two digits, so 6 becomes 06. It holds only for 0 to 99, which covers the years and
  // months drawn above.
  auto dois = [](int v) {
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  };
  // The lengths add up to 2 + 2 + 2 + 14 + 2 + 3 + 9 + 1 + 8 = 43 digits, and the check digit
  // makes 44. The CNPJ part is plain random digits with no check digits of its own.
  std::string chave = std::string(kUFs[uf(gerador)]) + dois(ano(gerador)) + dois(mes(gerador)) +
                      digitos(14) + "55" + digitos(3) + digitos(9) + "1" + digitos(8);
  return chave + test::Modulo11DeTeste(chave);
}

TEST_F(DocumentoEvento, TheKeysBarcodeFillsItsBoxAndReadsAt150DpiForAnyKey) {
  // Code 128 set C of 44 digits is 277 modules; with ten white ones at each end they fill the
  // box right of its divider inside its edges, from 411 to 739: a module of 328 / 297 px
  // (0.29 mm), as on the DANFE.
  std::mt19937 gerador(20240511);
  std::vector<std::string> chaves;
  // The generator has a fixed seed, so a failing key can be reproduced by running the test again.
  for (int i = 0; i < 24; ++i) {
    chaves.push_back(ChaveAleatoria(gerador));
    NovoEvento(teCancelamento, chaves.back()).InfEvento.detEvento.xJust =
        "PEDIDO CANCELADO PELO CLIENTE";
  }
  // The digit rule against keys whose digits were computed by hand.
  for (const std::string& conferida :
       {std::string(test::kChaveBase55), std::string(test::kChaveBase65)})
    ASSERT_EQ(test::Modulo11DeTeste(conferida.substr(0, 43)), conferida.back()) << conferida;
  const LaidPage p = danfe.PrepararEvento(zelt.EventoNFe().Evento.Items(0)).pages.at(0);
  const LaidItem* barras = p.Item("rlbCodigoBarras");
  ASSERT_NE(barras, nullptr);
  ASSERT_EQ(barras->bars->columns, 277);
  const QRectF banda = p.Band("rlbNFe")->box;
  const double modulo = 328.0 / 297;
  // Item boxes are in page coordinates, so the band's left edge is subtracted. Ten modules of
  // about 1.104 px put the first bar about 11.04 px after 411, and 277 modules take about 305.9
  // px, leaving the same margin before 739.
  EXPECT_NEAR(barras->box.left() - banda.left(), 411 + 10 * modulo, 1e-9);
  EXPECT_NEAR(barras->box.width(), 277 * modulo, 1e-9);

  // Each event's file: its key read from the box alone at 150 dpi.
  danfe.ImprimirEVENTOPDF();
  for (const std::string& chave : chaves) {
    SCOPED_TRACE(chave);
    const auto pdf = dir / ("110111" + chave + "01-procEventoNFe.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The area read starts at 410 and is 330 wide, one pixel beyond the box on each side.
    // ElementsAre requires exactly one code there, so both an unreadable key and an extra code
    // fail.
    EXPECT_THAT(test::PdfBarcodesIn(pdf, 1, 150, banda.left() + 410, banda.top() + 18, 330, 72),
                ::testing::ElementsAre(chave));
  }
}

TEST_F(DocumentoEvento, PairsEachEventWithTheDocumentOfItsKey) {
  TNFe primeira = test::NFeAutorizada();
  TNFe segunda = test::NFeAutorizada();
  const std::string chave2 = "35240511222333000181550010000012351123456780";
  segunda.infNFe.ID = "NFe" + chave2;
  segunda.Emit.xNome = "OUTRO EMITENTE LTDA";
  zelt.NotasFiscais().Add().NFe() = primeira;
  zelt.NotasFiscais().Add().NFe() = segunda;
  // The events are added in a different order from the documents, and the third key belongs to
  // neither. Pairing by position would give the first event the wrong issuer.
  NovoEvento(teCancelamento, chave2);
  NovoEvento(teCancelamento, kChaveEvento);
  NovoEvento(teCancelamento, "35240511222333000181550010000099991123456780");
  danfe.ImprimirEVENTO();
  ASSERT_EQ(sink.jobs.size(), 3u);
  auto emitente = [](const test::RecordingPrintSink::Registro& r) {
    return TextoDoItem(r.doc.pages.at(0), "rllEmitRazaoSocial");
  };
  EXPECT_EQ(emitente(sink.jobs[0]), "OUTRO EMITENTE LTDA");
  EXPECT_EQ(emitente(sink.jobs[1]), "JOX COMERCIO DE ROUPAS LTDA");
  // TextoDoItem gives this marker when the page has no such item, so the issuer's name was left
  // out and not printed blank.
  EXPECT_EQ(emitente(sink.jobs[2]), "<ausente>");
  EXPECT_EQ(sink.jobs[0].job.title, "Danfe Retrato ");
  EXPECT_FALSE(sink.jobs[0].preview);

  // A given document goes with every event; preview shows each with its file's name.
  danfe.MostraPreview = true;
  // The argument is the local document, not the listed copy, and it overrides pairing by key: even
  // the event with kChaveEvento must now show the second issuer.
  danfe.ImprimirEVENTO(&segunda);
  ASSERT_EQ(sink.jobs.size(), 6u);
  // The sink keeps adding to its list, so jobs 0 to 2 are from the first print and 3 to 5 from
  // this one.
  for (std::size_t i = 3; i < 6; ++i) {
    EXPECT_TRUE(sink.jobs[i].preview);
    EXPECT_EQ(sink.jobs[i].previewJob.caption, "DANFe");
    EXPECT_EQ(emitente(sink.jobs[i]), "OUTRO EMITENTE LTDA");
  }
  EXPECT_EQ(sink.jobs[3].previewJob.pdfName, "110111" + chave2 + "01-procEventoNFe.pdf");

  // Without a linked component there is no event to print.
  TZeltNFeDANFeRL solto(test::Fonts());
  // The fixture's danfe is already linked, so a new one is needed to reach this error. The whole
  // message must match, not just a part of it.
  EXPECT_THAT([&] { solto.ImprimirEVENTO(); },
              ThrowsMessage<EZeltNFeException>(StrEq("Componente ZeltNFe não atribuído")));
}

TEST_F(DocumentoEvento, UserSystemFontAndWatermark) {
  TInfEventoCollectionItem& ev = NovoEvento(teCCe);
  ev.InfEvento.detEvento.SetxCondUso("");
  ev.InfEvento.detEvento.xCorrecao = "X";
  LaidPage p = danfe.PrepararEvento(ev).pages.at(0);
  // The same event is laid out twice: first with the settings as they stand, then with user, font,
  // logo and watermark changed, so each difference comes from the settings.
  EXPECT_EQ(p.Item("rllUsuario"), nullptr);
  EXPECT_EQ(TextoDoItem(p, "rllSistema"), danfe.Sistema);
  EXPECT_EQ(p.TextItem("rllStatus")->font, (FontSpec{"Times New Roman", 12, false, false}));
  danfe.Usuario = "MARIA";
  danfe.Sistema.clear();
  danfe.Fonte().Nome = nfCourierNew;
  danfe.Fonte().Negrito = true;
  QImage img(100, 60, QImage::Format_RGB32);
  img.fill(Qt::blue);
  const std::string logo = (dir / "logo.png").string();
  ASSERT_TRUE(img.save(QString::fromStdString(logo)));
  danfe.MarcadAgua = logo;
  danfe.Logo = logo;
  p = danfe.PrepararEvento(ev).pages.at(0);
  // The whole text must match, but the print time is not known beforehand, so only its shape is
  // checked.
  EXPECT_THAT(TextoDoItem(p, "rllUsuario"), ::testing::MatchesRegex(
                                          "DATA / HORA DA IMPRESSÃO: [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]{8} - MARIA"));
  EXPECT_EQ(p.Item("rllSistema"), nullptr);
  // Courier New one point smaller than designed (12 px is 9 points), values bold.
  EXPECT_EQ(p.TextItem("rllStatus")->font, (FontSpec{"Courier New", FontSpec::PointsToPixels(8), true, false}));
  EXPECT_EQ(p.TextItem("rllTitulo")->font.family, "Courier New");
  // Beside the logo the header texts narrow; the watermark lies behind everything, midway by
  // the correction block: (857 + 71) div 2 - 245 div 2 from the page's top, centred across.
  EXPECT_DOUBLE_EQ(p.TextItem("rllTitulo")->box.width(), 650);
  ASSERT_FALSE(p.items.empty());
  EXPECT_EQ(p.items.front().name, "rliMarcaDagua1");
  // The picture keeps its proportions inside the watermark's 353 x 245 box.
  const QPointF centro(397 - 176 + 353 / 2.0, 464 - 122 + 245 / 2.0);
  // The centre works out to 397.5 by 464.5: the halves 176 and 122 are rounded down to place the
  // box, while its middle uses 176.5 and 122.5. Centres are compared because a 100 x 60 picture
  // cannot fill the box's proportions.
  EXPECT_NEAR(p.items.front().box.center().x(), centro.x(), 1e-6);
  EXPECT_NEAR(p.items.front().box.center().y(), centro.y(), 1e-6);
  // By the recipient's block for a cancellation: (507 + 127) div 2 - 245 div 2.
  TInfEventoCollectionItem& canc = NovoEvento(teCancelamento);
  // The watermark set above is still in force. Here 634 div 2 is 317, so the centre lies at 317.5,
  // higher than on the correction letter.
  EXPECT_NEAR(danfe.PrepararEvento(canc).pages.at(0).items.front().box.center().y(), 317 - 122 + 245 / 2.0, 1e-6);
}

TEST_F(DocumentoEvento, PicturesOfTheKinds) {
  // Names of wide capitals and the largest figures stay inside their boxes.
  TNFe nfe = test::NFeValoresGrandes();
  zelt.NotasFiscais().Add().NFe() = nfe;
  TInfEventoCollectionItem& cce = NovoEvento(teCCe);
  cce.InfEvento.detEvento.SetxCondUso("");
  cce.InfEvento.detEvento.xCorrecao = "ONDE SE LE RUA A LEIA-SE RUA B;ONDE SE LE BAIRRO C LEIA-SE BAIRRO D";
  TInfEventoCollectionItem& canc = NovoEvento(teCancelamento);
  canc.InfEvento.detEvento.xJust = "PEDIDO CANCELADO PELO CLIENTE";
  TInfEventoCollectionItem& epec = NovoEvento(teEPECNFe);
  epec.InfEvento.detEvento.dest.CNPJCPF = "45997418000153";
  epec.InfEvento.detEvento.vNF = Decimal4::Parse("110");
  danfe.Usuario = "MARIA";
  int n = 0;
  // The names must follow the order in which the events were added above, since n walks the batch
  // beside them.
  for (const char* nome : {"evento-cce", "evento-cancelamento", "evento-epec"}) {
    const TInfEventoCollectionItem& ev = zelt.EventoNFe().Evento.Items(n++);
    // The document is passed explicitly, so all three layouts carry the issuer and recipient with
    // the large values that the layout check is meant to strain.
    LaidDocument doc = danfe.PrepararEvento(ev, &zelt.NotasFiscais().Items(0).NFe());
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_THAT(test::LayoutProblems(doc), ::testing::IsEmpty()) << nome;
    // Only the existence of the picture is checked. What it looks like is left to whoever opens
    // it.
    EXPECT_TRUE(std::filesystem::exists(test::WritePagePicture(doc, 0, nome)));
  }
}

}  // namespace
}  // namespace jox
