// The SEFAZ simulator's own checks, driven by the curl command (an independent client): the
// envelope and the message against the official schema, the answers of the status service
// against theirs (xmllint), and the scripted turns.
#include "support/SefazSimulator.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using test::SefazSimulator;
using test::SimTurno;
using testing::HasSubstr;
using testing::StartsWith;

constexpr char kCaminho[] = "/ws/NFeStatusServico4.asmx";
constexpr char kServico[] = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";

// The defaults give an envelope the simulator accepts; the refusal cases change servico or soap to
// spoil one part. dados goes in as it is, without escaping, so it has to be XML already.
std::string Envelope(const std::string& dados, const std::string& servico = kServico,
                     const std::string& soap = "http://www.w3.org/2003/05/soap-envelope") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:soap12=\"" + soap +
         "\"><soap12:Body><nfeDadosMsg xmlns=\"" + servico + "\">" + dados +
         "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

// Nothing is checked here, so a caller can ask for a version without a schema or a cUF of one
// digit. The environment is fixed at 2.
std::string MensagemConsulta(const std::string& versao, const std::string& cUF,
                     const std::string& xServ = "STATUS") {
  return "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + versao +
         "\"><tpAmb>2</tpAmb><cUF>" + cUF + "</cUF><xServ>" + xServ + "</xServ></consStatServ>";
}

// A status of 0 means that curl got no HTTP answer.
struct Resposta {
  int status = 0;
  std::string corpo;
};

class SefazSimulatorTeste : public testing::Test {
 protected:
  // Both certificates are made in the same folder, and the simulator starts with the server's
  // files. This happens anew for each test, so scripted turns and rejections do not pass from one
  // to another.
  SefazSimulatorTeste()
      : client(test::MakeTestCertificate(dir / "pki")),
        server(test::MakeTestServerCertificate(dir / "pki")),
        sim({server.certPem, server.keyPem, server.caPem}) {
    sim.AddSefazService(kCaminho, SefazSimulator::StatusServico4());
  }

  Resposta Postar(const std::string& corpo) { return Postar(sim, corpo); }
  // Sends corpo with the client certificate and trusts only the test CA. The answer's body goes to
  // a file through -o, which leaves the status code alone on the standard output, where RunCommand
  // picks it up.
  Resposta Postar(SefazSimulator& destino, const std::string& corpo) {
    // The body travels through a file because quotes in the XML would upset the shell command;
    // --data-binary then sends its bytes unchanged.
    test::WriteFile(dir / "pedido.xml", corpo);
    // SOAP 1.2 carries the action as a parameter of Content-Type, not in a SOAPAction header.
    const std::string acao =
        "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
    std::string saida;
    test::RunCommand("curl -s -o " + (dir / "resposta.xml").string() +
                         " -w '%{http_code}' --cacert " + server.caPem.string() + " --cert " +
                         client.certPem.string() + " --key " + client.keyPem.string() +
                         " -H 'Content-Type: application/soap+xml; charset=utf-8; action=\"" +
                         acao + "\"' --data-binary @" + (dir / "pedido.xml").string() + " " +
                         destino.Url(kCaminho),
                     &saida);
    Resposta r;
    // curl writes 000 when no answer came, which becomes 0 and fails any check for 200 or 500.
    r.status = std::atoi(saida.c_str());
    if (std::filesystem::exists(dir / "resposta.xml"))
      r.corpo = test::ReadFile(dir / "resposta.xml");
    return r;
  }

  // The retConsStatServ element of an answer, checked by xmllint against its schema.
  std::string RetornoValido(const std::string& corpo, const std::string& versao) {
    // Found by plain text search, so it works whatever envelope surrounds the element.
    const std::size_t inicio = corpo.find("<retConsStatServ");
    const std::size_t fim = corpo.find("</retConsStatServ>");
    if (inicio == std::string::npos || fim == std::string::npos) {
      ADD_FAILURE() << "no retConsStatServ in " << corpo;
      return "";
    }
    // 18 is the length of the closing tag, which has to be inside the cut: with the element at 200
    // and its closing tag at 500, 318 characters are taken, up to 518.
    const std::string retorno = corpo.substr(inicio, fim + 18 - inicio);
    test::WriteFile(dir / "retorno.xml", retorno);
    std::string saida;
    // A schema error fails the test with xmllint's output but does not stop it, and the element is
    // still returned for the caller's own checks.
    EXPECT_EQ(test::RunCommand(
                  "xmllint --noout --schema " +
                      (test::SchemasDir() / ("retConsStatServ_v" + versao + ".xsd")).string() +
                      " " + (dir / "retorno.xml").string(),
                  &saida),
              0)
        << saida;
    return retorno;
  }

  // dir comes first because both certificates are written into it, and server comes before sim
  // because sim is given its paths. On destruction the simulator goes first and the folder last.
  test::TempDir dir;
  test::TestCertificate client;
  test::TestServerCertificate server;
  SefazSimulator sim;
};

TEST_F(SefazSimulatorTeste, StatusAnswerHoldsToTheOfficialSchema) {
  // One registered service answers both layouts; the version in the message decides which schema
  // the answer is held to.
  for (const std::string versao : {"4.00", "3.10"}) {
    SCOPED_TRACE(versao);
    // 41 and not the 35 of the other tests, so an answer with a fixed 35 would not pass the cUF
    // check below.
    const Resposta r = Postar(Envelope(MensagemConsulta(versao, "41")));
    EXPECT_EQ(r.status, 200);
    EXPECT_THAT(r.corpo, HasSubstr("<nfeResultMsg xmlns=\"" + std::string(kServico) + "\">"));
    const std::string retorno = RetornoValido(r.corpo, versao);
    // The request's environment and state come back.
    EXPECT_THAT(retorno, HasSubstr("<tpAmb>2</tpAmb>"));
    EXPECT_THAT(retorno, HasSubstr("<cStat>107</cStat>"));
    EXPECT_THAT(retorno, HasSubstr("<cUF>41</cUF>"));
  }
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
}

TEST_F(SefazSimulatorTeste, AnAnswerOutOfItsSchemaFailsTheTest) {
  // A status service that forgets the fields its answer must carry.
  test::SimServicoSefaz incompleto = SefazSimulator::StatusServico4();
  // Only the answer is replaced in this copy of the usual service. It repeats the version asked
  // for, which leads to the 4.00 schema named in the verdict.
  incompleto.resposta = [](const test::SimMensagem& m, int cStat, const std::string&) {
    return "<retConsStatServ versao=\"" + m.versao +
           "\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><cStat>" +
           std::to_string(cStat) + "</cStat></retConsStatServ>";
  };
  testing::TestPartResultArray falhas;
  {
    // Declared before outro so that it is destroyed after it: the simulator's destructor reports
    // the failure while this still catches it. Catching the current thread is enough, as the
    // destructor runs here. An EXPECT that fails inside the block lands in falhas too, and would
    // make its size differ from 1.
    testing::ScopedFakeTestPartResultReporter interceptar(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &falhas);
    SefazSimulator outro({server.certPem, server.keyPem, server.caPem});
    outro.AddSefazService(kCaminho, incompleto);
    // The client still gets the answer; the simulator keeps the verdict.
    const Resposta r = Postar(outro, Envelope(MensagemConsulta("4.00", "35")));
    EXPECT_EQ(r.status, 200);
    EXPECT_THAT(r.corpo, HasSubstr("<cStat>107</cStat>"));
    ASSERT_EQ(outro.AnswersOutOfSchema().size(), 1u);
    // The verdict starts with the service's path and the schema's name; what follows is the
    // validator's own text, so only the start is compared.
    EXPECT_THAT(outro.AnswersOutOfSchema()[0],
                StartsWith(std::string(kCaminho) + ": retConsStatServ_v4.00.xsd: "));
  }
  // Destroying the simulator failed the running test, once.
  ASSERT_EQ(falhas.size(), 1);
  // Non-fatal, so a test with such an answer runs to its end and is then marked as failed.
  EXPECT_TRUE(falhas.GetTestPartResult(0).nonfatally_failed());
  EXPECT_THAT(falhas.GetTestPartResult(0).message(),
              HasSubstr("o simulador respondeu fora do schema oficial: " + std::string(kCaminho)));
  // The usual answer holds to its schema and fails nothing.
  EXPECT_EQ(Postar(Envelope(MensagemConsulta("4.00", "35"))).status, 200);
  EXPECT_TRUE(sim.AnswersOutOfSchema().empty());
}

TEST_F(SefazSimulatorTeste, TurnsAreTakenInOrderThenTheUsualAnswer) {
  // Each turn sets one field: cStat with its reason changes the usual answer, httpStatus gives a
  // fault with that code, and body replaces the whole answer.
  SimTurno paralisado;
  paralisado.cStat = 108;
  paralisado.xMotivo = "Serviço Paralisado Momentaneamente (curto prazo)";
  SimTurno indisponivel;
  indisponivel.httpStatus = 503;
  SimTurno proprio;
  proprio.body = "<qualquer/>";
  // The turns queue up for this path and each request uses one, so the four posts below get 108,
  // 503, the literal body and, with the queue empty, the usual 107.
  sim.ScriptService(kCaminho, paralisado);
  sim.ScriptService(kCaminho, indisponivel);
  sim.ScriptService(kCaminho, proprio);

  Resposta r = Postar(Envelope(MensagemConsulta("4.00", "35")));
  EXPECT_EQ(r.status, 200);
  EXPECT_THAT(RetornoValido(r.corpo, "4.00"),
              HasSubstr("<cStat>108</cStat><xMotivo>Serviço Paralisado Momentaneamente (curto "
                        "prazo)</xMotivo>"));
  r = Postar(Envelope(MensagemConsulta("4.00", "35")));
  EXPECT_EQ(r.status, 503);
  EXPECT_THAT(r.corpo, HasSubstr("<soap:Fault>"));
  r = Postar(Envelope(MensagemConsulta("4.00", "35")));
  EXPECT_EQ(r.status, 200);
  // Compared whole, since a scripted body is sent without any envelope around it.
  EXPECT_EQ(r.corpo, "<qualquer/>");
  r = Postar(Envelope(MensagemConsulta("4.00", "35")));
  EXPECT_THAT(RetornoValido(r.corpo, "4.00"), HasSubstr("<cStat>107</cStat>"));
  // A scripted 503 is an answer, not a refusal: the request itself was good, so nothing is listed.
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
}

TEST_F(SefazSimulatorTeste, RequestsOutsideTheRulesAreRefused) {
  struct Caso {
    const char* nome;
    std::string corpo;
    std::string rejeicao;  // start of the simulator's reason
  };
  // Each case spoils one thing, going from the envelope inwards to the message. The version picks
  // the schema file, so 9.99 looks for consStatServ_v9.99.xsd and finds none. In the last case
  // consStatServ has no xmlns of its own and inherits the service's namespace from nfeDadosMsg,
  // which its schema does not accept.
  const Caso casos[] = {
      {"mal formado", "<soap12:Envelope", "envelope mal formado"},
      {"SOAP 1.1",
       Envelope(MensagemConsulta("4.00", "35"), kServico, "http://schemas.xmlsoap.org/soap/envelope/"),
       "envelope: não é soap12:Envelope"},
      {"outro namespace", Envelope(MensagemConsulta("4.00", "35"), "http://example.com/outro"),
       "envelope: Body sem nfeDadosMsg"},
      {"cUF de um dígito", Envelope(MensagemConsulta("4.00", "3")), "schema consStatServ_v4.00.xsd: "},
      {"xServ errado", Envelope(MensagemConsulta("4.00", "35", "STATUS2")),
       "schema consStatServ_v4.00.xsd: "},
      {"versão sem schema", Envelope(MensagemConsulta("9.99", "35")),
       "schema consStatServ_v9.99.xsd: schema inexistente"},
      {"mensagem sem namespace",
       Envelope("<consStatServ versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                "<xServ>STATUS</xServ></consStatServ>"),
       "schema consStatServ_v4.00.xsd: "},
  };
  // Rejections pile up in the one simulator over the whole loop, so the expected size grows by one
  // per case: 1 after the first, 7 after the last.
  std::size_t recusas = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Resposta r = Postar(c.corpo);
    EXPECT_EQ(r.status, 500);
    EXPECT_THAT(r.corpo, HasSubstr("<soap:Fault>"));
    const auto rejeicoes = sim.Rejections();
    // Must be an ASSERT: with an empty list, back() below would be undefined. It also proves that
    // each request was refused for one reason only.
    ASSERT_EQ(rejeicoes.size(), ++recusas);
    EXPECT_THAT(rejeicoes.back(), StartsWith(c.rejeicao));
  }
}

}  // namespace
}  // namespace jox
