// The component's operations against the local SEFAZ simulator: what each checks before
// sending, how it fills the service from the listed documents, and what reaches SEFAZ.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/services/TDistribuicaoDFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TNFeEnvEvento.h"
#include "component/services/TNFeRetRecepcao.h"
#include "component/services/TWebServices.h"
#include "model/EZeltDFeException.h"
#include "model/TTimeZoneConf.h"
#include "support/SimuladorCSC.h"
#include "support/SimuladorDistribuicao.h"
#include "support/SimuladorEventos.h"
#include "support/SimuladorLote.h"
#include "tests/factory/NFeFactory.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::ThrowsMessage;

constexpr char kCaminhoAutorizacao[] = "/ws/NFeAutorizacao4.asmx";
constexpr char kCaminhoRetAutorizacao[] = "/ws/NFeRetAutorizacao4.asmx";
constexpr char kConsulta[] = "/ws/NFeConsultaProtocolo4.asmx";
constexpr char kEvento[] = "/ws/NFeRecepcaoEvento4.asmx";
constexpr char kInutilizacao[] = "/ws/NFeInutilizacao4.asmx";
constexpr char kDistribuicao[] = "/ws/NFeDistribuicaoDFe.asmx";
// The distribution and CSC services are registered through AddService, which takes the SOAP action
// explicitly; AddSefazService needs only the path and the handler.
constexpr char kAcaoDistribuicao[] =
    "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse";
constexpr char kCaminhoCSC[] = "/ws/CscNFCe.asmx";
constexpr char kWsdlCSC[] = "http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe";
constexpr char kAcaoCSC[] = "http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe/admCscNFCe";

// A report that records the number of every document it prints.
class RelatorioDeNumeros : public TZeltDFeDANFeReport {
 public:
  std::string ClassName() const override { return "TRelatorioGravador"; }
  void ImprimirDANFE(const TNFe* NFE = nullptr) override {
    // A call without a document is recorded as -1, which no expected list contains, so it would
    // fail the comparison.
    impressas.push_back(NFE ? NFE->Ide.nNF : -1);
  }
  std::vector<int> impressas;
};

// Routes the services to the local simulator and prepares the component for the operations.
// Authorisation, its result, events and number invalidation get their handlers here. The protocol
// query, distribution and CSC only get an address, so a test that uses one of them registers its
// own handler first.
class Operacoes : public test::ConsultasFixture {
 protected:
  Operacoes() {
    // Reset here and again in the destructor, so that the time zone mode set below does not carry
    // over from one test to the next.
    ResetTimeZoneConf();
    // The addresses are grouped by model. The NFCe section serves the tests that switch the
    // configured model to moNFCe, and distribution has a section of its own.
    test::WriteFile(dir / "servicos.ini",
                    "[NFe_SP_H]\r\n"
                    "NfeAutorizacao_4.00=" +
                        sim.Url(kCaminhoAutorizacao) + "\r\n" +
                        "NfeRetAutorizacao_4.00=" + sim.Url(kCaminhoRetAutorizacao) + "\r\n" +
                        "NfeConsultaProtocolo_4.00=" + sim.Url(kConsulta) + "\r\n" +
                        "RecepcaoEvento_4.00=" + sim.Url(kEvento) + "\r\n" +
                        "NfeInutilizacao_4.00=" + sim.Url(kInutilizacao) + "\r\n" +
                        "[NFCe_SP_H]\r\nNfeInutilizacao_4.00=" + sim.Url(kInutilizacao) +
                        "\r\nAdministrarCSCNFCe_1.00=" + sim.Url(kCaminhoCSC) + "\r\n" +
                        "[NFe_AN_H]\r\nNFeDistribuicaoDFe_1.01=" + sim.Url(kDistribuicao) + "\r\n");
    sim.AddSefazService(kCaminhoAutorizacao, lote.Autorizacao4());
    sim.AddSefazService(kCaminhoRetAutorizacao, lote.RetAutorizacao4());
    sim.AddSefazService(kEvento, test::RecepcaoEvento4({}));
    sim.AddSefazService(kInutilizacao, test::Inutilizacao4());
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Arquivos().PathNFe = dir / "nfe";
    c.WebServices().TimeZoneConf.SetModoDeteccao(tzKDW);
    // Replaces the pause before the batch result is asked for, so the tests do not sleep.
    nfe.WebServices().Retorno().Aguardar = [](std::chrono::milliseconds) {};
  }
  ~Operacoes() override { ResetTimeZoneConf(); }

  // A listed document of the company with the given number, generated so that it has its key.
  NotaFiscal& Nota(int nNF, const std::string& cnpjEmitente = "11222333000181") {
    NotaFiscal& nota = nfe.NotasFiscais().Add();
    nota.NFe() = test::NFeBase55();
    nota.NFe().Ide.nNF = nNF;
    nota.NFe().Emit.CNPJCPF = cnpjEmitente;
    // Must come after the assignments above: the access key contains the number and the issuer's
    // CNPJ, and NumID() is expected to return that key.
    nota.GerarXML();
    return nota;
  }

  // The bodies of the requests that reached a path, in order.
  std::vector<std::string> Pedidos(const std::string& caminho) const {
    std::vector<std::string> corpos;
    // The simulator keeps every request of the test, so an index here counts from the start of the
    // test and not from the latest call.
    for (const test::SimRequest& r : sim.Requests())
      if (r.target == caminho) corpos.push_back(r.body);
    return corpos;
  }

  // Plain text search for the first element with this name. The opening tag must carry no
  // attributes, and an absent element gives the same empty text as an empty one. For
  // "<idLote>7</idLote>" the tag starts at 0, the text at 0 + 6 + 2 = 8, and the result is "7".
  static std::string Campo(const std::string& xml, const std::string& nome) {
    const std::size_t a = xml.find("<" + nome + ">");
    if (a == std::string::npos) return "";
    const std::size_t inicio = a + nome.size() + 2;
    return xml.substr(inicio, xml.find("</" + nome + ">", inicio) - inicio);
  }

  // Adds an event to the component's list with little more than its type, key and time. CNPJ,
  // sequence number and environment are left for EnviarEvento to fill, and an empty key makes it
  // pick the first listed document.
  TInfEvento& NovoEvento(TkdwTpEvento tipo, const std::string& chave = "") {
    TInfEvento& e = nfe.EventoNFe().Evento.New().InfEvento;
    e.tpEvento = tipo;
    e.chNFe = chave;
    e.dhEvento = Now();
    // The texts a type needs are given here, so that a test fails only for the reason it is about.
    if (tipo == teCancelamento) e.detEvento.xJust = "Pedido cancelado pelo cliente";
    if (tipo == teCCe) {
      e.detEvento.xCorrecao = "Corrigido o endereco de entrega";
      e.detEvento.SetxCondUso("");
    }
    return e;
  }

  test::SimuladorLote lote;
};

TEST_F(Operacoes, EnviarRefusesAnEmptyListAndMoreThanFiftyDocumentsBeforeSigning) {
  EXPECT_THAT([&] { nfe.Enviar(1, false); },
              ThrowsMessage<EZeltDFeException>("ERRO: Nenhuma NF-e adicionada ao Lote"));

  // Filled in directly instead of through Nota(), which would generate the XML. XMLOriginal()
  // therefore stays empty unless Enviar itself goes ahead, and that is what the check below relies
  // on. 51 is the first count over the limit.
  for (int n = 1; n <= 51; ++n) {
    NotaFiscal& nota = nfe.NotasFiscais().Add();
    nota.NFe() = test::NFeBase55();
    nota.NFe().Ide.nNF = n;
  }
  EXPECT_THAT([&] { nfe.Enviar(1, false); },
              ThrowsMessage<EZeltDFeException>(
                  "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade "
                  "atual: 51"));
  // Nothing was signed nor sent.
  EXPECT_EQ(nfe.NotasFiscais().Items(0).XMLOriginal(), "");
  EXPECT_TRUE(sim.Requests().empty());
  // The message already begins with "ERRO: " and the log adds its own prefix, so it appears twice
  // here.
  EXPECT_THAT(log, testing::Contains(
                       "ERRO: ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. "
                       "Quantidade atual: 51"));
}

TEST_F(Operacoes, EnviarSendsFiftyDocumentsAsOneBatchAndStoresEachProcessedDocument) {
  for (int n = 1; n <= 50; ++n) Nota(n);
  ASSERT_TRUE(nfe.Enviar(7, false));
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());

  const std::vector<std::string> lotes = Pedidos(kCaminhoAutorizacao);
  ASSERT_EQ(lotes.size(), 1u);
  EXPECT_EQ(Campo(lotes[0], "idLote"), "7");
  std::size_t documentos = 0;
  // The blank after the name makes the search match only opening NFe tags that carry attributes,
  // and not longer names beginning with NFe. Each search resumes one character past the last hit.
  for (std::size_t p = lotes[0].find("<NFe "); p != std::string::npos;
       p = lotes[0].find("<NFe ", p + 1))
    ++documentos;
  EXPECT_EQ(documentos, 50u);
  for (std::size_t i = 0; i < 50; ++i) {
    NotaFiscal& nota = nfe.NotasFiscais().Items(i);
    EXPECT_TRUE(nota.Confirmada()) << i;
    // The stored file is found by the document's key and must hold the protocol the simulator sent
    // for that same key, so protocols mixed up between documents would be noticed.
    EXPECT_THAT(test::ReadFile(dir / "nfe" / (nota.NumID() + "-nfe.xml")),
                HasSubstr(lote.ProtNFeEnviado(nota.NumID())));
  }
}

TEST_F(Operacoes, EnviarPrintsOnlyConfirmedDocumentsAndOnlyWithALinkedReport) {
  // A batch with one document confirmed is a success; the others stay unconfirmed.
  Nota(1);
  // Scripted before the batch is sent, and for the second key only; documents 1 and 3 get the
  // simulator's usual confirmation.
  lote.ProtocoloPara(Nota(2).NumID(), 539, "Rejeição: Duplicidade de NF-e");
  Nota(3);

  // No report linked: the print flag is ignored and nothing fails.
  EXPECT_TRUE(nfe.Enviar(1, true));
  EXPECT_EQ(nfe.NotasFiscais().Items(1).cStat(), 539);
  // Each unconfirmed document is listed as number, code and reason, here 2, 539 and the text
  // scripted above.
  EXPECT_THAT(nfe.WebServices().Retorno().Msg(),
              HasSubstr("Nota(s) não confirmadas:\r\n2->539-Rejeição: Duplicidade de NF-e"));

  RelatorioDeNumeros relatorio;
  nfe.SetDANFE(&relatorio);
  EXPECT_TRUE(nfe.Enviar(2, false));
  EXPECT_TRUE(relatorio.impressas.empty());
  EXPECT_TRUE(nfe.Enviar(3, true));
  // Document 2 is still refused with 539 in the third batch, so only 1 and 3 are printed, in list
  // order.
  EXPECT_THAT(relatorio.impressas, ElementsAre(1, 3));
  // The component belongs to the fixture and outlives this local report, so the link is removed
  // before the report is destroyed.
  nfe.SetDANFE(nullptr);
}

TEST_F(Operacoes, ConsultarWithAKeyEmptiesTheListAndWithoutOneQueriesEachDocument) {
  EXPECT_THAT(
      [&] { nfe.Consultar(); },
      ThrowsMessage<EZeltDFeException>("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));

  // 217: the document is unknown to SEFAZ; the query is not a success but raises nothing.
  sim.AddSefazService(kConsulta, test::ConsultaProtocolo4("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
  // One scripted answer for each query of this test: two for the listed documents and one for the
  // key given by hand.
  for (int i = 0; i < 3; ++i) {
    test::SimTurno t;
    t.cStat = 217;
    t.xMotivo = "Rejeição: NF-e não consta na base de dados da SEFAZ";
    sim.ScriptService(kConsulta, t);
  }
  const std::string chave1 = Nota(1).NumID();
  const std::string chave2 = Nota(2).NumID();
  EXPECT_TRUE(nfe.Consultar());
  std::vector<std::string> pedidos = Pedidos(kConsulta);
  ASSERT_EQ(pedidos.size(), 2u);
  // One request for each document, in list order, rather than one for the whole list.
  EXPECT_EQ(Campo(pedidos[0], "chNFe"), chave1);
  EXPECT_EQ(Campo(pedidos[1], "chNFe"), chave2);
  EXPECT_EQ(nfe.NotasFiscais().Count(), 2u);

  // With a key the listed documents are dropped, so exactly one more request follows, the third in
  // all.
  EXPECT_TRUE(nfe.Consultar(test::kChaveBase55));
  EXPECT_EQ(nfe.NotasFiscais().Count(), 0u);
  pedidos = Pedidos(kConsulta);
  ASSERT_EQ(pedidos.size(), 3u);
  EXPECT_EQ(Campo(pedidos[2], "chNFe"), test::kChaveBase55);
  EXPECT_EQ(nfe.WebServices().Consulta().cStat(), 217);
}

TEST_F(Operacoes, EnviarEventoRefusesNoEventAndMoreThanTwenty) {
  EXPECT_THAT([&] { nfe.EnviarEvento(1); },
              ThrowsMessage<EZeltDFeException>("ERRO: Nenhum Evento adicionado ao Lote"));
  // The events get sequence numbers 1 to 21, so they are distinct and only their count can be the
  // reason for the refusal.
  for (int i = 0; i < 21; ++i) NovoEvento(teCCe, test::kChaveBase55).nSeqEvento = i + 1;
  EXPECT_THAT([&] { nfe.EnviarEvento(1); },
              ThrowsMessage<EZeltDFeException>(
                  "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade "
                  "atual: 21"));
  EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Operacoes, EnviarEventoCompletesEachEventFromItsListedDocument) {
  Nota(1);
  // The second document has another issuer, so the CNPJ in the event shows whether it was matched
  // by key or simply taken from the first document.
  const std::string chave2 = Nota(2, "44555666000181").NumID();
  nfe.Configuracoes().WebServices().Ambiente = taHomologacao;

  TInfEvento& carta = NovoEvento(teCCe, chave2);
  carta.tpAmb = taProducao;  // the configured environment wins
  ASSERT_TRUE(nfe.EnviarEvento(42));
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());

  // NovoEvento sets neither the CNPJ nor the sequence number. The first comes from the document
  // with the event's key, and the second starts at 1.
  EXPECT_EQ(carta.CNPJ, "44555666000181");
  EXPECT_EQ(carta.nSeqEvento, 1);
  EXPECT_EQ(carta.tpAmb, taHomologacao);
  const std::vector<std::string> pedidos = Pedidos(kEvento);
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(Campo(pedidos[0], "idLote"), "42");
  EXPECT_EQ(Campo(pedidos[0], "CNPJ"), "44555666000181");
  EXPECT_EQ(Campo(pedidos[0], "chNFe"), chave2);
  // The homologation environment is written as 2 in the XML.
  EXPECT_EQ(Campo(pedidos[0], "tpAmb"), "2");
  EXPECT_EQ(Campo(pedidos[0], "nSeqEvento"), "1");
  EXPECT_EQ(nfe.EventoNFe().Evento.Items(0).RetInfEvento.cStat, 135);

  // An event without a key takes the first listed document.
  nfe.EventoNFe().Evento.Clear();
  TInfEvento& semChave = NovoEvento(teCCe);
  ASSERT_TRUE(nfe.EnviarEvento(43));
  // Document 1 heads the list, so the key and CNPJ are now its own and not those of document 2
  // used above.
  EXPECT_EQ(semChave.chNFe, nfe.NotasFiscais().Items(0).NumID());
  EXPECT_EQ(semChave.CNPJ, "11222333000181");
}

TEST_F(Operacoes, EnviarEventoRefusesAKeyThatNoListedDocumentHas) {
  Nota(1);
  // The key is given with hyphens, while the message shows its 44 digits alone: the separators are
  // stripped before the documents are searched.
  NovoEvento(teCCe, "35-2405-11222333000181-55-001-000009999-1-12345678-0");
  EXPECT_THAT([&] { nfe.EnviarEvento(1); },
              ThrowsMessage<EZeltDFeException>(
                  "Não existe NFe com a chave [35240511222333000181550010000099991123456780] "
                  "carregada"));
  EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Operacoes, CancellationWithoutProtocolQueriesItBeforeSending) {
  NotaFiscal& nota = Nota(1);
  // Signing fills in DigestValue, which the simulated query answer has to carry, so it must come
  // before the service is registered.
  nota.Assinar();
  sim.AddSefazService(kConsulta, test::ConsultaProtocolo4(nota.NFe().signature.DigestValue));
  ASSERT_TRUE(nota.NFe().procNFe.nProt.empty());

  TInfEvento& cancelamento = NovoEvento(teCancelamento, nota.NumID());
  ASSERT_TRUE(nfe.EnviarEvento(1));
  EXPECT_EQ(cancelamento.detEvento.nProt, test::kProtocoloAutorizacao);

  std::vector<std::string> ordem;
  for (const test::SimRequest& r : sim.Requests()) ordem.push_back(r.target);
  // The order matters: the query must come first, as the event cannot carry a protocol that is not
  // yet known.
  EXPECT_THAT(ordem, ElementsAre(kConsulta, kEvento));
  EXPECT_EQ(Campo(Pedidos(kEvento)[0], "nProt"), test::kProtocoloAutorizacao);

  // With the protocol in the document no query is made.
  nfe.EventoNFe().Evento.Clear();
  // Set by hand, with a value other than the simulator's, so the event below shows where its
  // protocol came from.
  nota.NFe().procNFe.nProt = "135240000099999";
  NovoEvento(teCancelamento, nota.NumID());
  ASSERT_TRUE(nfe.EnviarEvento(2));
  // Still the single query made for the first cancellation.
  EXPECT_EQ(Pedidos(kConsulta).size(), 1u);
  EXPECT_EQ(Campo(Pedidos(kEvento)[1], "nProt"), "135240000099999");
}

TEST_F(Operacoes, EnviarCartaCorrecaoSendsTheLettersAsCorrectionEvents) {
  const std::string chave = Nota(1).NumID();
  NovoEvento(teCCe, chave);  // replaced by the letters
  TInfEvento& carta = nfe.CartaCorrecao().CCe.Evento.New().InfEvento;
  carta.chNFe = chave;
  carta.CNPJ = "11222333000181";
  carta.dhEvento = Now();
  // Differs from the 1 that an event without a number would get, so it shows that a given sequence
  // number is kept.
  carta.nSeqEvento = 2;
  carta.tpEvento = teCancelamento;  // a letter is a letter whatever its type says
  carta.detEvento.xCorrecao = "Peso bruto de 10 kg";
  carta.detEvento.SetxCondUso("");

  ASSERT_TRUE(nfe.EnviarCartaCorrecao(5));
  // A count of one shows that the event added at the start was removed, and not sent along with
  // the letter.
  ASSERT_EQ(nfe.EventoNFe().Evento.Count(), 1);
  const TInfEvento& enviado = nfe.EventoNFe().Evento.Items(0).InfEvento;
  EXPECT_EQ(enviado.tpEvento, teCCe);
  EXPECT_EQ(enviado.nSeqEvento, 2);
  EXPECT_EQ(enviado.detEvento.xCorrecao, "Peso bruto de 10 kg");
  const std::string pedido = Pedidos(kEvento).at(0);
  // 110110 is the code of a correction letter; the cancellation type set above would have been
  // sent as 110111.
  EXPECT_EQ(Campo(pedido, "tpEvento"), "110110");
  EXPECT_EQ(Campo(pedido, "xCorrecao"), "Peso bruto de 10 kg");
  EXPECT_EQ(Campo(pedido, "nSeqEvento"), "2");
  EXPECT_THAT(Campo(pedido, "xCondUso"), HasSubstr("A Carta de Correcao e disciplinada"));
}

TEST_F(Operacoes, CancelamentoQueriesEachDocumentAndCancelsItWithTheQueriedProtocol) {
  EXPECT_THAT([&] { nfe.Cancelamento("Pedido cancelado pelo cliente", 1); },
              ThrowsMessage<EZeltDFeException>("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"));

  NotaFiscal& nota = Nota(1);
  nota.Assinar();
  // The answer carries the digest of the document just signed, so the query finds the authorised
  // document and the listed one to be the same.
  sim.AddSefazService(kConsulta, test::ConsultaProtocolo4(nota.NFe().signature.DigestValue));
  ASSERT_TRUE(nfe.Cancelamento("Pedido cancelado pelo cliente", 9));
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());

  const std::string pedido = Pedidos(kEvento).at(0);
  EXPECT_EQ(Campo(pedido, "idLote"), "9");
  // 35 is the state code of São Paulo, which also opens the access key.
  EXPECT_EQ(Campo(pedido, "cOrgao"), "35");
  EXPECT_EQ(Campo(pedido, "CNPJ"), "11222333000181");
  EXPECT_EQ(Campo(pedido, "chNFe"), nota.NumID());
  EXPECT_EQ(Campo(pedido, "tpEvento"), "110111");
  // The protocol comes from the query made by Cancelamento itself; the test does not put one into
  // the document.
  EXPECT_EQ(Campo(pedido, "nProt"), test::kProtocoloAutorizacao);
  EXPECT_EQ(Campo(pedido, "xJust"), "Pedido cancelado pelo cliente");
  EXPECT_EQ(nfe.EventoNFe().Evento.Items(0).RetInfEvento.cStat, 135);
}

TEST_F(Operacoes, CancelamentoReportsTheReasonOfARefusedBatch) {
  NotaFiscal& nota = Nota(1);
  nota.Assinar();
  sim.AddSefazService(kConsulta, test::ConsultaProtocolo4(nota.NFe().signature.DigestValue));
  // The whole batch is refused, not a single event in it, so the reason raised is the one given
  // for the batch.
  test::SimTurno recusa;
  recusa.cStat = 491;
  recusa.xMotivo = "Rejeição: O tpEvento informado inválido";
  sim.ScriptService(kEvento, recusa);
  EXPECT_THAT([&] { nfe.Cancelamento("Pedido cancelado pelo cliente", 1); },
              ThrowsMessage<EZeltDFeException>("Rejeição: O tpEvento informado inválido"));
}

TEST_F(Operacoes, InutilizarUsesTheConfiguredModel) {
  // The model is not an argument of Inutilizar; it comes from this setting and is sent as 65. It
  // must be set before the call.
  nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
  // 26 is sent as the two-digit year, and 10 and 12 as the first and last number of the range.
  ASSERT_TRUE(
      nfe.Inutilizar("11.222.333/0001-81", "Numeracao pulada por falha no sistema", 26, 1, 10, 12));
  const std::string pedido = Pedidos(kInutilizacao).at(0);
  EXPECT_EQ(Campo(pedido, "mod"), "65");
  EXPECT_EQ(Campo(pedido, "nNFIni"), "10");
  EXPECT_EQ(Campo(pedido, "nNFFin"), "12");
  EXPECT_EQ(Campo(pedido, "ano"), "26");
}

TEST_F(Operacoes, DistribuicaoFormsSendOnlyTheirCriterion) {
  sim.AddService(
      kDistribuicao, kAcaoDistribuicao,
      test::DistribuicaoDFe(sim, test::RetDistDFeInt(137, "Nenhum documento localizado",
                                                     "000000000000000", "000000000000000", {})));
  // Each case names the call, the group element its request must contain, and the field in that
  // group with its expected text.
  struct Caso {
    const char* nome;
    std::function<bool()> chamar;
    const char* grupo;
    const char* campo;
    const char* valor;
  };
  // An NSU is filled with zeros on the left to 15 digits, so "1234" is sent as 000000000001234.
  // The key is sent as it stands.
  const std::vector<Caso> casos = {
      {"por último NSU", [&] { return nfe.DistribuicaoDFePorUltNSU(35, "11222333000181", "1234"); },
       "distNSU", "ultNSU", "000000000001234"},
      {"por NSU", [&] { return nfe.DistribuicaoDFePorNSU(35, "11222333000181", "77"); }, "consNSU",
       "NSU", "000000000000077"},
      {"por chave",
       [&] { return nfe.DistribuicaoDFePorChaveNFe(35, "11222333000181", test::kChaveBase55); },
       "consChNFe", "chNFe", test::kChaveBase55},
  };
  for (std::size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(casos[i].nome);
    // 137 is the authority's "nothing new": a success for the service.
    EXPECT_TRUE(casos[i].chamar());
    // Each case makes one request, so request i belongs to case i.
    const std::string pedido = Pedidos(kDistribuicao).at(i);
    EXPECT_THAT(pedido, HasSubstr(std::string("<") + casos[i].grupo + ">"));
    EXPECT_EQ(Campo(pedido, casos[i].campo), casos[i].valor);
    EXPECT_EQ(Campo(pedido, "cUFAutor"), "35");
    EXPECT_EQ(Campo(pedido, "CNPJ"), "11222333000181");
    // The three groups are alternatives, so a request that carries the right one must also lack
    // the other two.
    for (const char* outro : {"distNSU", "consNSU", "consChNFe"}) {
      if (std::string(outro) == casos[i].grupo) continue;
      EXPECT_THAT(pedido, Not(HasSubstr(std::string("<") + outro + ">")));
    }
  }
}

TEST_F(Operacoes, AdministrarCSCFillsTheServiceAndReportsAFailure) {
  nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
  std::string retorno = test::RetAdmCscNFCe("2", "2", 151, "CSC gerado", "000002", "0011AABB");
  // The handler holds retorno by reference, so giving the variable a new text further down changes
  // the next answer without registering the service again. The variable must stay alive for as
  // long as requests can arrive.
  sim.AddService(kCaminhoCSC, kAcaoCSC, [&](const test::SimRequest&) {
    test::SimResponse r;
    r.body = test::EnvelopeResposta("cscNFCeResult", kWsdlCSC, retorno);
    return r;
  });
  ASSERT_TRUE(nfe.AdministrarCSC("11222333", ioNovoCSC, 0, ""));
  const std::string pedido = Pedidos(kCaminhoCSC).at(0);
  // ioNovoCSC is sent as operation 2. Identifier 0 and the empty code are passed because a new CSC
  // has neither yet.
  EXPECT_EQ(Campo(pedido, "indOp"), "2");
  EXPECT_EQ(Campo(pedido, "raizCNPJ"), "11222333");

  retorno = test::RetAdmCscNFCe("2", "3", 462, "Rejeição: Código Identificador do CSC inválido");
  // Unlike the refusals above, only part of the text is compared, so the message may carry more
  // than the reason given by the service.
  EXPECT_THAT([&] { nfe.AdministrarCSC("11222333", ioRevogaCSC, 9, "0011AABB"); },
              ThrowsMessage<EZeltDFeException>(
                  HasSubstr("Rejeição: Código Identificador do CSC inválido")));
}

}  // namespace
}  // namespace jox
