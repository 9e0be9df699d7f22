// The conciliation of an EPEC issue against the local SEFAZ simulator: the document goes to the
// normal authoriser still marked EPEC, and the report shows what the protocol query returned.
#include "events/ConciliacaoEpec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/services/TNFeRetRecepcao.h"
#include "support/SimuladorLote.h"
#include "tests/factory/NFeFactory.h"
#include "tests/fixtures/EventosFixture.h"

namespace jox {
namespace {

using testing::ElementsAre;

constexpr char kAutorizacao[] = "/ws/NFeAutorizacao4.asmx";
constexpr char kRetAutorizacao[] = "/ws/NFeRetAutorizacao4.asmx";
constexpr char kConsulta[] = "/ws/NFeConsultaProtocolo4.asmx";
constexpr char kEpec[] = "/ws/RecepcaoEPEC.asmx";

class ConciliacaoEpecTest : public test::EventosFixture {
 protected:
  // Three simulator services are registered here, all supplied by the same batch simulator. The
  // EPEC address is only entered in the table, so the tests can see from the recorded targets
  // where the document really went.
  ConciliacaoEpecTest() {
    sim.AddSefazService(kAutorizacao, lote.Autorizacao4());
    sim.AddSefazService(kRetAutorizacao, lote.RetAutorizacao4());
    sim.AddSefazService(kConsulta, lote.Consulta4());
    Servicos({{"NfeAutorizacao_4.00", kAutorizacao},
              {"NfeRetAutorizacao_4.00", kRetAutorizacao},
              {"NfeConsultaProtocolo_4.00", kConsulta},
              {"RecepcaoEvento_4.00", kEpec}});
    // Replaces the pause taken before the batch result is fetched with one that returns at once,
    // so no test sleeps.
    nfe.WebServices().Retorno().Aguardar = [](std::chrono::milliseconds) {};
    // As the EPEC issue left the component.
    nfe.Configuracoes().Geral().SetFormaEmissao(teDPEC);
    // Both settings start away from what the conciliation leaves behind (teNormal and ve400), so
    // the checks at the end of the first test prove that it changed them.
    nfe.Configuracoes().Geral().VersaoDF = ve310;
    TNFe& documento = nfe.NotasFiscais().Add().NFe();
    documento = test::NFeBase55();
    documento.Ide.nNF = 4321;
    documento.Ide.tpEmis = teDPEC;
    documento.Ide.dhCont = documento.Ide.dEmi;
    documento.Ide.xJust = "Falha de comunicacao com a SEFAZ autorizadora";
  }

  // The key of the document the simulator received in the batch.
  std::string ChaveEnviada() {
    for (const test::SimRequest& r : sim.Requests())
      if (r.target == kAutorizacao) {
        // The marker Id="NFe is seven characters long, so id + 7 is the first digit of the key and
        // the next 44 are the whole key. A missing marker gives an empty string, as does a run
        // without a batch request; callers check the size before indexing.
        const std::size_t id = r.body.find("Id=\"NFe");
        return id == std::string::npos ? "" : r.body.substr(id + 7, 44);
      }
    return {};
  }

  test::SimuladorLote lote;
};

TEST_F(ConciliacaoEpecTest, TheDocumentGoesToTheNormalAuthoriserMarkedEpecAndItsProtocolIsReported) {
  const std::vector<std::string> r = ConciliarEpec(nfe);

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  std::vector<std::string> destinos;
  for (const test::SimRequest& p : sim.Requests()) destinos.push_back(p.target);
  // ElementsAre fixes count and order: one send, one fetch of the result, one protocol query, and
  // no call to the EPEC address.
  EXPECT_THAT(destinos, ElementsAre(kAutorizacao, kRetAutorizacao, kConsulta));
  // Hides the fixture's member of the same name; in this test it is the body of the first request,
  // the batch.
  const std::string lote = sim.Requests()[0].body;
  EXPECT_NE(lote.find("<tpEmis>4</tpEmis>"), std::string::npos);
  EXPECT_NE(lote.find("<infNFe versao=\"4.00\""), std::string::npos);
  const std::string chave = ChaveEnviada();
  ASSERT_EQ(chave.size(), 44u);
  // In the access key the emission type follows state (2), year and month (4), CNPJ (14), model
  // (2), series (3) and number (9). These add up to 34, so index 34 holds it, and 4 is EPEC.
  EXPECT_EQ(chave[34], '4');

  // Must be an ASSERT: the iterator range and the indexes up to 12 below rely on the 13 lines.
  ASSERT_EQ(r.size(), 13u);
  EXPECT_THAT(std::vector<std::string>(r.begin(), r.begin() + 9),
              ElementsAre("Duplo Click sobre a tela de mensagens para fechar !!!", "",
                          "Informações sobre o envio da N.F.e./N.F.C.e.:",
                          "     - Numero da N.F.e./N.F.C.e.: 4321",
                          "     - Tipo de emissão: Em contingência EPEC, as: 10/05/2024 10:30:00",
                          "     - Chave da N.F.e./N.F.C.e.: " + chave,
                          "     - Destinatário: LOJA DESTINO LTDA", "",
                          "Informações sobre o retorno da SEFAZ:"));
  // Only the shape of the time is checked, since this test sets no receipt time of its own.
  EXPECT_TRUE(std::regex_match(r[9], std::regex("     - Data e Hora do Retorno: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")))
      << r[9];
  EXPECT_EQ(r[10], "     - Número do Protocolo: 135260000000001");
  EXPECT_EQ(r[11], "     - Código cStat: 100");
  EXPECT_EQ(r[12], "     - Descrição do Motivo: Autorizado o uso da NF-e");

  // The settings stay as the conciliation left them.
  EXPECT_EQ(nfe.Configuracoes().Geral().FormaEmissao(), teNormal);
  EXPECT_EQ(nfe.Configuracoes().Geral().VersaoDF, ve400);
  // The protocol is also written back into the loaded document, not just reported.
  EXPECT_EQ(nfe.NotasFiscais().Items(0).NFe().procNFe.nProt, "135260000000001");
}

TEST_F(ConciliacaoEpecTest, AQueryWithoutReceiptTimeLeavesTheLabelAlone) {
  test::SimTurno naoConsta;
  naoConsta.cStat = 217;
  naoConsta.xMotivo = "Rejeição: NF-e não consta na base de dados da SEFAZ";
  // Only the query gets a scripted answer; the send and the batch result still come from the batch
  // simulator.
  sim.ScriptService(kConsulta, naoConsta);

  const std::vector<std::string> r = ConciliarEpec(nfe);

  ASSERT_EQ(r.size(), 13u);
  // The expected text ends in the space after the colon: the line stays in the report with its
  // label and no value, so the report still has 13 lines.
  EXPECT_EQ(r[9], "     - Data e Hora do Retorno: ");
  EXPECT_EQ(r[10], "     - Número do Protocolo: ");
  EXPECT_EQ(r[11], "     - Código cStat: 217");
  EXPECT_EQ(r[12], "     - Descrição do Motivo: Rejeição: NF-e não consta na base de dados da SEFAZ");
}

TEST_F(ConciliacaoEpecTest, AFailedSendEndsWithTheComponentsExceptionBeforeAnyQuery) {
  test::SimTurno queda;
  queda.dropConnection = true;
  sim.ScriptService(kAutorizacao, queda);
  EXPECT_THROW(ConciliarEpec(nfe), std::exception);
  // The failed send must stop the sequence; a query afterwards would show up among the recorded
  // targets.
  for (const test::SimRequest& p : sim.Requests()) EXPECT_NE(p.target, kConsulta);
}

}  // namespace
}  // namespace jox
