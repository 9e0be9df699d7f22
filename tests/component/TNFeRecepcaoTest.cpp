// The batch of one document against the local SEFAZ simulator: submission, the result fetched
// while the batch is in processing, the protocol joined to the signed document as nfeProc and
// stored, the exchange files, and the operator's texts of a rejection.
#include "component/TNFeRecepcao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "component/TDFeHttpCurl.h"
#include "component/TNFeRetRecepcao.h"
#include "component/TWebServices.h"
#include "component/TZeltNFe.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltNFeException.h"
#include "model/TTimeZoneConf.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorLote.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "tests/xml/NFeFactory.h"

namespace jox {
namespace {

using test::SefazSimulator;
using test::SimTurno;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;
using testing::StrEq;
using testing::ThrowsMessage;

constexpr char kAutorizacao[] = "/ws/NFeAutorizacao4.asmx";
constexpr char kRetAutorizacao[] = "/ws/NFeRetAutorizacao4.asmx";

// Builds a turn that differs from the default only in its status code; the tests queue such turns
// to hold a batch in processing.
SimTurno Turno(int cStat) {
  SimTurno t;
  t.cStat = cStat;
  return t;
}

class Lote : public testing::Test {
 protected:
  Lote()
      : client(test::MakeTestCertificate(dir / "pki")),
        server(test::MakeTestServerCertificate(dir / "pki")),
        sim({server.certPem, server.keyPem, server.caPem}) {
    // The reset runs here and again in the destructor, so that a time zone mode chosen in one
    // test, like the one set below, does not carry over into the next.
    ResetTimeZoneConf();
    // Both handlers come from the same lote object, which the tests also use to dictate a protocol
    // (ProtocoloPara) and to get back the one that was sent (ProtNFeEnviado).
    sim.AddSefazService(kAutorizacao, lote.Autorizacao4());
    sim.AddSefazService(kRetAutorizacao, lote.RetAutorizacao4());
    test::WriteFile(dir / "servicos.ini",
                    "[NFe_SP_H]\r\nNfeAutorizacao_4.00=" + sim.Url(kAutorizacao) +
                        "\r\nNfeRetAutorizacao_4.00=" + sim.Url(kRetAutorizacao) + "\r\n");

    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    nfe.SSL().PastaCertificados = (dir / "store").string();
    c.Certificados().SetDadosPFX(test::ReadFile(client.pfx));
    c.Certificados().SetSenha(client.password);
    c.Arquivos().SetPathSalvar(dir / "Salvar");
    c.Arquivos().SetPathSchemas(test::SchemasDir());
    c.Arquivos().SetIniServicos(dir / "servicos.ini");
    c.Arquivos().PathNFe = dir / "nfe";
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    c.WebServices().TimeZoneConf.SetModoDeteccao(tzKDW);
    dynamic_cast<TDFeHttpCurl&>(nfe.SSL().SSLHttpClass()).ArquivoCA = server.caPem.string();
    // Replaces the real wait: the requested milliseconds are noted and the call returns at once.
    // The tests can check the exact pauses without spending seconds on them.
    nfe.WebServices().Retorno().Aguardar = [this](std::chrono::milliseconds ms) {
      esperas.push_back(ms.count());
    };
  }
  ~Lote() override { ResetTimeZoneConf(); }

  // Signing comes last because the signature covers the document's content; data changed after it
  // would no longer match the digest. The reference points to the document held by the component's
  // list.
  NotaFiscal& NotaAssinada() {
    NotaFiscal& nota = nfe.NotasFiscais().Add();
    nota.NFe() = test::NFeBase55();
    nota.Assinar();
    return nota;
  }

  // Unlike a lookup that tolerates a missing folder, this throws if Salvar does not exist, so it
  // is meant to be called after an exchange has saved its files.
  std::vector<std::string> ArquivosSalvos() {
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(dir / "Salvar"))
      nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  // xmllint against an official schema; exit status 0 means valid.
  int Xmllint(const std::string& xml, const std::string& schema, std::string* saida) {
    // Each call overwrites the same scratch file. The command sends the error stream to the output
    // as well, since xmllint reports its messages there, and saida then explains a failed check.
    const auto arquivo = dir / "xmllint.xml";
    test::WriteFile(arquivo, xml);
    return test::RunCommand("xmllint --noout --schema " + (test::SchemasDir() / schema).string() +
                                " " + arquivo.string() + " 2>&1",
                            saida);
  }

  // The stored document holds its protocol exactly as the simulator wrote it, and is a
  // processed document by the official schema.
  void ConfereNfeProc(NotaFiscal& nota) {
    const std::filesystem::path arquivo = nota.NomeArq();
    EXPECT_EQ(arquivo.filename().string(), nota.NumID() + "-nfe.xml");
    // rfind with position 0 can match only at the start, so this is a prefix test: the file must
    // lie under the nfe folder.
    EXPECT_EQ(arquivo.string().rfind((dir / "nfe").string(), 0), 0u) << arquivo;
    const std::string gravado = test::ReadFile(arquivo);
    EXPECT_THAT(gravado, HasSubstr("<cStat>100</cStat>"));
    EXPECT_THAT(gravado, HasSubstr("<xMotivo>Autorizado"));
    const std::string prot = lote.ProtNFeEnviado(nota.NumID());
    // An empty string is a substring of everything, so without this assertion the next check would
    // pass with no protocol at all. A failed assertion here leaves only this helper; the calling
    // test goes on.
    ASSERT_FALSE(prot.empty());
    EXPECT_THAT(gravado, HasSubstr(prot));
    std::string saida;
    EXPECT_EQ(Xmllint(gravado, "procNFe_v4.00.xsd", &saida), 0) << saida;
    // The text in memory and the file must be identical, so the document was updated and saved
    // from the same string.
    EXPECT_EQ(nota.XMLOriginal(), gravado);
    EXPECT_EQ(nota.NFe().procNFe.cStat, 100);
    EXPECT_EQ(nota.NFe().procNFe.nProt, "135260000000001");
  }

  test::TempDir dir;
  test::TestCertificate client;
  test::TestServerCertificate server;
  SefazSimulator sim;
  test::SimuladorLote lote;
  TZeltNFe nfe;
  std::vector<long long> esperas;
};

TEST_F(Lote, AsyncBatchIsAuthorisedAfterProcessingAndStoredAsNfeProc) {
  // Two turns of 105 are queued, so the first two queries find the batch in processing and the
  // third gets the simulator's normal answer.
  sim.ScriptService(kRetAutorizacao, Turno(105));
  sim.ScriptService(kRetAutorizacao, Turno(105));
  NotaFiscal& nota = NotaAssinada();

  EXPECT_TRUE(nfe.WebServices().Envia(7));

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  TNFeRecepcao& enviar = nfe.WebServices().Enviar();
  TNFeRetRecepcao& retorno = nfe.WebServices().Retorno();
  EXPECT_EQ(enviar.cStat(), 103);
  const std::string recibo = enviar.Recibo();
  ASSERT_FALSE(recibo.empty());
  // No wait before the first query (AguardarConsultaRet 0), then one second between the three.
  EXPECT_THAT(esperas, ElementsAre(0, 1000, 1000));
  // One submission plus three result queries: 105, 105 and the final answer.
  EXPECT_EQ(sim.Requests().size(), 4u);
  EXPECT_EQ(retorno.cStat(), 100);
  EXPECT_EQ(retorno.ChaveNFe(), nota.NumID());
  EXPECT_EQ(retorno.Protocolo(), "135260000000001");
  EXPECT_EQ(retorno.Msg(), "Autorizado o uso da NF-e");
  ConfereNfeProc(nota);
  // The batch message as the authority reads it: header-free 4.00, asynchronous.
  EXPECT_THAT(enviar.DadosMsg(), HasSubstr("<idLote>7</idLote><indSinc>0</indSinc><NFe "));

  std::vector<std::string> esperados = {"7-env-lot.xml", "7-rec.xml", recibo + "-ped-rec.xml",
                                        recibo + "-pro-rec.xml"};
  // The receipt is known only at run time, so its place relative to the names starting with 7 is
  // not fixed; sorting puts the list in the order ArquivosSalvos returns.
  std::sort(esperados.begin(), esperados.end());
  EXPECT_THAT(ArquivosSalvos(), ElementsAreArray(esperados));
}

TEST_F(Lote, SyncBatchAppliesTheProtocolWithoutResultQuery) {
  NotaFiscal& nota = NotaAssinada();

  EXPECT_TRUE(nfe.WebServices().Envia("8", true));

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  // The protocol arrives in the submission's own answer, so there is a single request, and the
  // wait hook is not called even once.
  EXPECT_EQ(sim.Requests().size(), 1u);
  EXPECT_TRUE(esperas.empty());
  EXPECT_EQ(nfe.WebServices().Enviar().cStat(), 100);
  EXPECT_THAT(nfe.WebServices().Enviar().DadosMsg(), HasSubstr("<indSinc>1</indSinc>"));
  ConfereNfeProc(nota);
  // No receipt in the answer: the answer is saved under the batch number.
  EXPECT_THAT(ArquivosSalvos(), ElementsAre("8-env-lot.xml", "8-pro-lot.xml"));
}

TEST_F(Lote, RejectedDocumentRaisesTheUnconfirmedList) {
  NotaFiscal& nota = NotaAssinada();
  // The rejection is tied to the document's NumID and has to be registered before Envia, since the
  // simulator decides the protocol while answering the batch.
  lote.ProtocoloPara(nota.NumID(), 539,
                     "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");

  EXPECT_THAT([&] { nfe.WebServices().Envia(9); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("Nota(s) não confirmadas:\r\n1234->539-Rejeição: Duplicidade de NF-e, "
                        "com diferença na Chave de Acesso\r\n")));
  EXPECT_EQ(nfe.WebServices().Retorno().cStat(), 539);
  EXPECT_EQ(nota.cStat(), 539);
  // The rejected document is still on disk, but as the plain signed NFe: the refusal reaches its
  // cStat and not its stored text.
  const std::string gravado = test::ReadFile(nota.NomeArq());
  EXPECT_THAT(gravado, Not(HasSubstr("protNFe")));
  EXPECT_THAT(gravado, HasSubstr("<NFe"));
}

TEST_F(Lote, WaitLoopAsksTentativasPlusOneTimesAtLeastOneSecondApart) {
  struct Caso {
    int tentativas;
    unsigned intervalo;
    std::vector<long long> esperas;  // the wait before the first query, then between queries
    std::size_t consultas;
  };
  // Tentativas 1: two queries, both 105; the interval is never below one second.
  const Caso casos[] = {
      {1, 500, {0, 1000}, 2}, {1, 2500, {0, 2500}, 2}, {3, 1000, {0, 1000, 1000, 1000}, 4}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.intervalo);
    // The recorded waits and the document list outlive a pass, so both are emptied; otherwise the
    // second batch would also carry the first pass's document.
    esperas.clear();
    nfe.NotasFiscais().Clear();
    NotaAssinada();
    // The simulator keeps the requests of earlier passes, so the count is taken as a difference
    // from this point.
    const std::size_t antes = sim.Requests().size();
    // Exactly as many 105 answers as expected queries are queued. One fewer and the last query
    // would get the normal answer; one more would be left for the next case.
    for (std::size_t i = 0; i < c.consultas; ++i) sim.ScriptService(kRetAutorizacao, Turno(105));
    nfe.Configuracoes().WebServices().SetTentativas(c.tentativas);
    nfe.Configuracoes().WebServices().SetIntervaloTentativas(c.intervalo);

    EXPECT_THAT([&] { nfe.WebServices().Envia(10); },
                ThrowsMessage<EZeltDFeException>(StrEq("Lote em processamento")));
    EXPECT_EQ(esperas, c.esperas);
    // The extra one is the submission: with 3 attempts there are 4 queries and so 5 requests.
    EXPECT_EQ(sim.Requests().size() - antes, 1 + c.consultas);
    // The status must return to idle although Envia left through an exception.
    EXPECT_EQ(nfe.Status(), stIdle);
  }
}

TEST_F(Lote, DocumentOfAnotherEnvironmentIsRefusedBeforeSending) {
  NotaFiscal& nota = nfe.NotasFiscais().Add();
  nota.NFe() = test::NFeBase55();
  nota.Assinar();
  // The environment is switched only after the document was built and signed under homologation,
  // which makes the document and the configuration disagree.
  nfe.Configuracoes().WebServices().Ambiente = taProducao;

  EXPECT_THAT([&] { nfe.WebServices().Envia(11); },
              ThrowsMessage<EZeltNFeException>(
                  StrEq("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                        "(Configuracoes.WebServices.Ambiente)")));
  // The refusal happens locally, before anything reaches the network.
  EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Lote, SimulatorAnswersAreSchemaValid) {
  NotaFiscal& nota = NotaAssinada();
  nfe.WebServices().Envia(12);
  // The answers as they went out: retEnviNFe and retConsReciNFe bodies.
  const TNFeRecepcao& enviar = nfe.WebServices().Enviar();
  const TNFeRetRecepcao& retorno = nfe.WebServices().Retorno();
  std::string saida;
  // The text received by the component is checked against the official schema, which guards the
  // simulator itself: the other tests mean little if its answers are not ones the authority could
  // send.
  EXPECT_EQ(Xmllint(enviar.RetWS(), "retEnviNFe_v4.00.xsd", &saida), 0) << saida;
  EXPECT_EQ(Xmllint(retorno.RetWS(), "retConsReciNFe_v4.00.xsd", &saida), 0) << saida;
  EXPECT_EQ(retorno.NFeRetorno().ProtDFe.Count(), 1);
  EXPECT_EQ(nota.NFe().procNFe.cStat, 100);
}

}  // namespace
}  // namespace jox
