// A single query of a batch result by its receipt against the local SEFAZ simulator: the
// answer's fields, the files named by the time stamp, the log, and the documents left alone.
#include "component/services/TNFeRecibo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/services/TNFeRecepcao.h"
#include "component/services/TWebServices.h"
#include "platform/Hash.h"
#include "tests/component/LoteFixture.h"

namespace jox {
namespace {

using test::IntegradorGravador;
using test::kRetAutorizacao;
using test::Parametro;
using test::Turno;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The local time now as "yyyymmddhhnnss", read from the clock the component reads: time()
// reads the kernel's coarse clock, which at a second's turn may still give the second before.
std::string CarimboAgora() {
  const std::time_t agora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&agora, &local);
  char texto[16];
  std::strftime(texto, sizeof texto, "%Y%m%d%H%M%S", &local);
  return texto;
}

class LoteRecibo : public test::LoteFixture {
 protected:
  // The component's list sent as a batch without fetching its result; gives the receipt.
  std::string LoteRecebido() {
    TNFeRecepcao& enviar = nfe.WebServices().Enviar();
    enviar.SetLote(30);
    EXPECT_TRUE(enviar.Executar());
    return enviar.Recibo();
  }
};

TEST_F(LoteRecibo, SingleQueryReadsTheResultAndLeavesTheDocumentsAlone) {
  NotaFiscal& nota = NotaAssinada();
  const std::string recibo = LoteRecebido();
  ASSERT_FALSE(recibo.empty());
  lote.MensagemSefaz(200, "Mensagem da SEFAZ ao contribuinte");
  log.clear();
  const std::vector<std::string> antesDaConsulta = ArquivosSalvos();
  const std::string inicio = CarimboAgora();

  TNFeRecibo& consulta = nfe.WebServices().Recibo();
  consulta.SetRecibo(recibo);
  EXPECT_TRUE(consulta.Executar());

  const std::string fim = CarimboAgora();
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  EXPECT_EQ(sim.Requests().size(), 2u);
  EXPECT_TRUE(esperas.empty());
  EXPECT_EQ(consulta.versao(), "4.00");
  EXPECT_EQ(consulta.TpAmb(), taHomologacao);
  EXPECT_EQ(consulta.verAplic(), "SIMULADOR-1.0");
  EXPECT_EQ(consulta.cStat(), 104);
  EXPECT_EQ(consulta.xMotivo(), "Lote processado");
  EXPECT_EQ(consulta.Msg(), "Lote processado");
  EXPECT_EQ(consulta.cUF(), 35);
  EXPECT_EQ(consulta.cMsg(), 200);
  EXPECT_EQ(consulta.xMsg(), "Mensagem da SEFAZ ao contribuinte");
  ASSERT_EQ(consulta.NFeRetorno().ProtDFe.Count(), 1);
  EXPECT_EQ(consulta.NFeRetorno().ProtDFe.Items(0).chDFe, nota.NumID());
  EXPECT_EQ(consulta.NFeRetorno().ProtDFe.Items(0).cStat, 100);
  EXPECT_EQ(consulta.NFeRetorno().ProtDFe.Items(0).nProt, "135260000000001");
  EXPECT_EQ(nfe.Status(), stIdle);

  // The protocol is read but not joined: the document is as it was signed.
  EXPECT_EQ(nota.NFe().procNFe.cStat, 0);
  EXPECT_EQ(nota.XMLOriginal(), nota.XMLAssinado());
  EXPECT_THAT(test::ReadFile(nota.NomeArq()), Not(HasSubstr("protNFe")));

  EXPECT_THAT(log, testing::Contains("Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: "
                                     "SIMULADOR-1.0 \r\nRecibo: " +
                                     recibo +
                                     " \r\nStatus Código: 104 \r\nStatus Descrição: Lote "
                                     "processado \r\nUF: SP \r\n"));

  // Request and answer, each named by the time stamp of its writing.
  std::vector<std::string> novos;
  for (const std::string& nome : ArquivosSalvos())
    if (std::find(antesDaConsulta.begin(), antesDaConsulta.end(), nome) == antesDaConsulta.end())
      novos.push_back(nome);
  ASSERT_EQ(novos.size(), 2u) << testing::PrintToString(novos);
  const std::regex nome("([0-9]{14})-(ped-rec|pro-rec)\\.xml");
  for (const std::string& arquivo : novos) {
    SCOPED_TRACE(arquivo);
    std::smatch partes;
    ASSERT_TRUE(std::regex_match(arquivo, partes, nome));
    EXPECT_GE(partes[1].str(), inicio);
    EXPECT_LE(partes[1].str(), fim);
    const std::string conteudo = test::ReadFile(dir / "Salvar" / arquivo);
    if (partes[2] == "ped-rec") {
      EXPECT_THAT(conteudo, HasSubstr("<nRec>" + recibo + "</nRec>"));
      EXPECT_EQ(Validar(conteudo, "consReciNFe_v4.00.xsd"), "");
    } else {
      EXPECT_EQ(Validar(conteudo, "retConsReciNFe_v4.00.xsd"), "");
    }
  }
}

TEST_F(LoteRecibo, BatchStillInProcessingIsAskedOnceAndAnsweredFalse) {
  NotaAssinada();
  const std::string recibo = LoteRecebido();
  TNFeRecibo& consulta = nfe.WebServices().Recibo();
  consulta.SetRecibo(recibo);
  ASSERT_TRUE(consulta.Executar());
  ASSERT_EQ(consulta.NFeRetorno().ProtDFe.Count(), 1);
  sim.ScriptService(kRetAutorizacao, Turno(105));

  EXPECT_FALSE(consulta.Executar());

  EXPECT_EQ(sim.Requests().size(), 3u);
  EXPECT_TRUE(esperas.empty());
  EXPECT_EQ(consulta.cStat(), 105);
  EXPECT_EQ(consulta.Msg(), "Lote em processamento");
  // Each query starts from a new answer: the protocols of the previous one are gone.
  EXPECT_EQ(consulta.NFeRetorno().ProtDFe.Count(), 0);
  EXPECT_EQ(nfe.Status(), stIdle);
}

TEST_F(LoteRecibo, IntegratorGetsTheConfiguredVersionAndTheResultMethod) {
  Endereco("NFCe_SP_H", "NfeRetAutorizacao_4.00", kRetAutorizacao);
  TNFeRecibo& consulta = nfe.WebServices().Recibo();
  consulta.SetRecibo("351000000054321");

  const IntegradorGravador::Chamada chamada = PeloIntegrador(
      consulta, "NFeRetAutorizacao4",
      "<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2"
      "</tpAmb><verAplic>SP_NFCE_PL_009_V4</verAplic><nRec>351000000054321</nRec><cStat>105"
      "</cStat><xMotivo>Lote em processamento</xMotivo><cUF>35</cUF><dhRecbto>2024-05-10T10:31:"
      "02-03:00</dhRecbto></retConsReciNFe>",
      false);

  EXPECT_EQ(consulta.cStat(), 105);
  EXPECT_EQ(chamada.componente, "NFCE");
  EXPECT_EQ(chamada.metodo, "NfeRetAutorizacaoLote12");
  // The base's version and state, then the environment and the configured layout's code.
  EXPECT_THAT(chamada.parametros,
              ElementsAre(Parametro("versaoDados", "4.00"), Parametro("cUF", "35"),
                          Parametro("homologacao", "1"), Parametro("versaoDados", "4.00"),
                          Parametro("dados", Base64Encode(consulta.EnvelopeSoap()))));
}

}  // namespace
}  // namespace jox
