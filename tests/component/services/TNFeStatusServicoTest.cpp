// The status service against the local SEFAZ simulator: a real HTTPS exchange with the
// company's test certificate, the request checked by the simulator against the official
// schema, the answer read, the exchange files saved, and the operator's texts of each failure.
#include "component/services/TNFeStatusServico.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/DateTime.h"
#include "tests/fixtures/ConsultasFixture.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using test::SefazSimulator;
using test::SimRequest;
using test::SimTurno;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

constexpr char kCaminhoStatus[] = "/ws/NFeStatusServico4.asmx";
constexpr char kServicoStatus[] = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";
constexpr char kAcaoStatus[] =
    "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
// The request of layout 4.00 for São Paulo (cUF 35) in homologation (tpAmb 2), written out from
// the layout of consStatServ: root with the NF-e namespace and the version, then tpAmb, cUF and
// the fixed xServ.
constexpr char kConsStatServ[] =
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
    "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
constexpr char kTextoErroStatus[] =
    "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n";

class StatusServico : public test::ConsultasFixture {
 protected:
  StatusServico() {
    sim.AddSefazService(kCaminhoStatus, SefazSimulator::StatusServico4());
    url = sim.Url(kCaminhoStatus);
    Enderecos({{"NfeStatusServico", kCaminhoStatus}});
  }

  // The failure text of one exchange.
  std::string Falha(TNFeStatusServico& status) {
    try {
      status.Executar();
    } catch (const EZeltDFeException& e) {
      return e.what();
    }
    ADD_FAILURE() << "the exchange did not fail";
    return "";
  }

  std::string url;
};

TEST_F(StatusServico, IsAnsweredAndItsFieldsRead) {
  std::vector<TStatusZeltNFe> estados;
  nfe.OnStatusChange = [&] { estados.push_back(nfe.Status()); };
  TNFeStatusServico status(nfe);
  const TDateTime antes = Now();

  EXPECT_TRUE(status.Executar());

  EXPECT_EQ(status.cStat(), 107);
  EXPECT_EQ(status.xMotivo(), "Serviço em Operação");
  EXPECT_EQ(status.versao(), "4.00");
  EXPECT_EQ(status.tpAmb(), taHomologacao);
  EXPECT_EQ(status.verAplic(), "SIMULADOR-1.0");
  EXPECT_EQ(status.cUF(), 35);
  EXPECT_EQ(status.TMed(), 1);
  EXPECT_EQ(status.xObs(), "");
  EXPECT_EQ(status.dhRetorno(), 0);
  // The simulator stamps its local time; the answer carries whole seconds.
  EXPECT_GE(status.dhRecbto(), antes - 1.0 / 86400);
  EXPECT_LE(status.dhRecbto(), Now() + 1.0 / 86400);
  EXPECT_EQ(status.Msg(), "Serviço em Operação\r\n");
  EXPECT_THAT(status.RetWS(), StartsWith("<retConsStatServ versao=\"4.00\""));
  EXPECT_EQ(status.URL(), url);
  EXPECT_EQ(status.VersaoServico(), "4.00");
  EXPECT_EQ(status.Servico(), kServicoStatus);
  EXPECT_EQ(status.SoapAction(), kAcaoStatus);
  EXPECT_THAT(estados, ElementsAre(stNFeStatusServico, stIdle));

  // The simulator found the envelope and the request valid (official schema).
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  const auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const SimRequest& r = requests[0];
  EXPECT_EQ(r.Action(), kAcaoStatus);
  EXPECT_THAT(r.clientSubject, HasSubstr("CN=EMPRESA TESTE:11222333000181"));
  // Layout 4.00: no SOAP header.
  EXPECT_EQ(r.body, std::string(test::kDeclaracaoXml) +
                        "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                        "<nfeDadosMsg xmlns=\"" +
                        kServicoStatus + "\">" + kConsStatServ +
                        "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
  EXPECT_EQ(status.DadosMsg(), kConsStatServ);
}

TEST_F(StatusServico, AnswerIsLoggedLineByLine) {
  // A fixed answer, so that every line of the log is known: dhRecbto at 09:15:42 on
  // 10 March 2026 (the offset is not applied), dhRetorno empty.
  SimTurno turno;
  turno.body =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
      "<nfeResultMsg xmlns=\"" +
      std::string(kServicoStatus) +
      "\"><retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
      "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>108</cStat>"
      "<xMotivo>Serviço Paralisado Momentaneamente (curto prazo)</xMotivo><cUF>35</cUF>"
      "<dhRecbto>2026-03-10T09:15:42-03:00</dhRecbto><tMed>3</tMed>"
      "<xObs>Manutenção programada</xObs></retConsStatServ></nfeResultMsg></soap:Body>"
      "</soap:Envelope>";
  sim.ScriptService(kCaminhoStatus, turno);
  TNFeStatusServico status(nfe);

  // Not 107: a false result, not a failure.
  EXPECT_FALSE(status.Executar());
  EXPECT_EQ(status.cStat(), 108);
  EXPECT_EQ(status.Msg(),
            "Serviço Paralisado Momentaneamente (curto prazo)\r\nManutenção programada");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Inicio TNFeStatusServico");
  EXPECT_EQ(log[1],
            "Versão Layout: 4.00 \r\n"
            "Ambiente: 2\r\n"
            "Versão Aplicativo: SP_NFE_PL009_V4 \r\n"
            "Status Código: 108\r\n"
            "Status Descrição: Serviço Paralisado Momentaneamente (curto prazo)\r\n"
            "UF: SP\r\n"
            "Recebimento: 10/03/2026 09:15:42\r\n"
            "Tempo Médio: 3\r\n"
            "Retorno: \r\n"
            "Observação: Manutenção programada\r\n");
}

TEST_F(StatusServico, RequestAndAnswerAreSavedUnderTheExchangeNames) {
  struct Caso {
    bool salvarSoap;
    std::vector<std::string> sufixos;  // in name order after the 14-digit time stamp
  };
  const Caso casos[] = {
      {false, {"-ped-sta.xml", "-sta.xml"}},
      {true, {"-ped-sta-soap.xml", "-ped-sta.xml", "-sta-soap.xml", "-sta.xml"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.salvarSoap);
    std::filesystem::remove_all(dir / "Salvar");
    nfe.Configuracoes().WebServices().Salvar = c.salvarSoap;
    TNFeStatusServico status(nfe);
    ASSERT_TRUE(status.Executar());

    std::vector<std::string> nomes = Arquivos(dir / "Salvar");
    ASSERT_EQ(nomes.size(), c.sufixos.size());
    // Request and answer may be stamped a second apart; sort by what follows the stamp.
    std::sort(nomes.begin(), nomes.end(), [](const std::string& a, const std::string& b) {
      return a.substr(14) < b.substr(14);
    });
    for (std::size_t i = 0; i < nomes.size(); ++i) {
      SCOPED_TRACE(nomes[i]);
      EXPECT_EQ(nomes[i].substr(14), c.sufixos[i]);
      EXPECT_TRUE(std::regex_match(nomes[i].substr(0, 14), std::regex("[0-9]{14}")));
    }
    const auto nome = [&](const std::string& sufixo) {
      for (const std::string& n : nomes)
        if (n.substr(14) == sufixo) return dir / "Salvar" / n;
      return dir / "Salvar" / "ausente";
    };
    EXPECT_EQ(test::ReadFile(nome("-ped-sta.xml")), std::string(test::kDeclaracaoXml) + kConsStatServ);
    EXPECT_EQ(test::ReadFile(nome("-sta.xml")), test::kDeclaracaoXml + status.RetWS());
    if (c.salvarSoap) {
      EXPECT_EQ(test::ReadFile(nome("-ped-sta-soap.xml")),
                std::string(test::kDeclaracaoXml) + status.EnvelopeSoap().substr(std::strlen(test::kDeclaracaoXml)));
      EXPECT_EQ(test::ReadFile(nome("-sta-soap.xml")), status.RetornoWS());
    }
  }
}

TEST_F(StatusServico, ServerCertificateIsTrustedOnlyWithTheTestCa) {
  TNFeStatusServico status(nfe);
  Http().ArquivoCA.clear();
  EXPECT_THAT(Falha(status),
              StartsWith(std::string(kTextoErroStatus) + "Erro Interno: 12175\r\nErro HTTP: 0\r\nURL: " +
                         url + "\r\nO certificado do servidor 127.0.0.1 não foi aceito: "));
  EXPECT_TRUE(sim.Requests().empty());
  // The failure passed the funnel and the component is idle again.
  ASSERT_FALSE(log.empty());
  EXPECT_THAT(log.back(), StartsWith(std::string("ERRO: ") + kTextoErroStatus));
  EXPECT_EQ(nfe.Status(), stIdle);

  Http().ArquivoCA = server.caPem.string();
  EXPECT_TRUE(status.Executar());
  EXPECT_EQ(status.cStat(), 107);
}

TEST_F(StatusServico, CertificateOfAnotherHostFails) {
  const auto outro = test::MakeTestServerCertificate(PastaPki(), "DNS:outro.example", "outro");
  SefazSimulator outroNome({outro.certPem, outro.keyPem, server.caPem});
  outroNome.AddSefazService(kCaminhoStatus, SefazSimulator::StatusServico4());
  const std::string outroUrl = outroNome.Url(kCaminhoStatus);
  test::WriteFile(dir / "servicos.ini", "[NFe_SP_H]\r\nNfeStatusServico_4.00=" + outroUrl + "\r\n");
  TNFeStatusServico status(nfe);
  EXPECT_THAT(Falha(status),
              StartsWith(std::string(kTextoErroStatus) + "Erro Interno: 12175\r\nErro HTTP: 0\r\nURL: " +
                         outroUrl + "\r\nO certificado do servidor 127.0.0.1 não foi aceito: "));
  EXPECT_TRUE(outroNome.Requests().empty());
}

TEST_F(StatusServico, TransportFailuresGiveTheServiceText) {
  // Past a TLS handshake on a loaded machine, far below the server's delay; with its tenths.
  const auto prazo = test::kPrazoEsgotavel + std::chrono::milliseconds(500);
  nfe.Configuracoes().WebServices().SetTimeOut(static_cast<int>(prazo.count()));
  struct Caso {
    const char* nome;
    SimTurno turno;
    std::string depoisDaUrl;
    std::string fim;  // when set, `depoisDaUrl` begins the cause and this ends it
  };
  SimTurno tarde;
  tarde.delay = std::chrono::minutes(10);  // the simulator's delays end with it
  SimTurno erro500;
  erro500.httpStatus = 500;
  SimTurno derrubada;
  derrubada.dropConnection = true;
  const std::string servidor = url.substr(8, url.find('/', 8) - 8);
  const Caso casos[] = {
      {"tempo esgotado", tarde, "Tempo esgotado: " + servidor + " não respondeu em 15,5 s.", ""},
      {"HTTP 500", erro500, "", ""},
      {"conexão derrubada", derrubada,
       "A conexão com " + servidor + " foi encerrada antes da resposta (", ")."},
  };
  const std::string cabecalhos[] = {"Erro Interno: 12002\r\nErro HTTP: 0\r\n",
                                    "Erro Interno: 0\r\nErro HTTP: 500\r\n",
                                    "Erro Interno: 12030\r\nErro HTTP: 0\r\n"};
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    sim.ScriptService(kCaminhoStatus, c.turno);
    TNFeStatusServico status(nfe);
    const auto inicio = std::chrono::steady_clock::now();
    const std::string esperado =
        std::string(kTextoErroStatus) + cabecalhos[i] + "URL: " + url + "\r\n" + c.depoisDaUrl;
    const std::string falha = Falha(status);
    if (c.fim.empty()) {
      EXPECT_EQ(falha, esperado);
    } else {
      EXPECT_THAT(falha, StartsWith(esperado));
      EXPECT_THAT(falha, testing::EndsWith(c.fim));
    }
    // The time-out ends the exchange; the server's delay is not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, prazo + test::kEsperaFolgada);
    EXPECT_EQ(nfe.Status(), stIdle);
  }
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
}

// The failure handler is told the transport's codes of the send that failed: the server's HTTP
// status, or the internal code of a connection that ended without an answer (12030, as the
// transport's failure text shows it).
TEST_F(StatusServico, TheFailureHandlerIsToldTheCodesOfTheFailedSend) {
  std::vector<std::pair<int, int>> codigos;
  nfe.OnTransmitError = [&](int http, int interno, const std::string&, const std::string&,
                            const std::string&, bool&,
                            bool&) { codigos.emplace_back(http, interno); };
  SimTurno erro500;
  erro500.httpStatus = 500;
  SimTurno derrubada;
  derrubada.dropConnection = true;
  TNFeStatusServico status(nfe);
  for (const SimTurno& turno : {erro500, derrubada}) {
    sim.ScriptService(kCaminhoStatus, turno);
    EXPECT_THROW(status.Executar(), EZeltDFeException);
  }
  EXPECT_THAT(codigos, ElementsAre(std::pair(500, 0), std::pair(0, 12030)));
}

TEST_F(StatusServico, AverageTimeSetsTheBatchWaitWhenAsked) {
  TWebServicesConf& ws = nfe.Configuracoes().WebServices();
  ws.AguardarConsultaRet = 250;
  TNFeStatusServico status(nfe);
  ASSERT_TRUE(status.Executar());
  EXPECT_EQ(ws.AguardarConsultaRet, 250u);

  ws.AjustaAguardaConsultaRet = true;
  ASSERT_TRUE(status.Executar());
  // tMed 1 second from the simulator: 1 × 1000 ms.
  EXPECT_EQ(ws.AguardarConsultaRet, 1000u);
}

TEST_F(StatusServico, ExpiredCertificateIsRefusedBeforeSending) {
  test::TestCertificateOptions opcoes;
  opcoes.days = -1;
  const test::TestCertificate vencido = test::MakeTestCertificate(PastaPki(), opcoes, "vencido");
  nfe.Configuracoes().Certificados().SetDadosPFX(test::ReadFile(vencido.pfx));
  nfe.Configuracoes().Certificados().SetSenha(vencido.password);
  // The expiry date in the machine's local time, by `date` from what openssl reports.
  std::string fim = test::OpensslX509(vencido.certPem, "-enddate");
  fim = fim.substr(fim.find('=') + 1);
  std::string data;
  test::RunCommand("date -d '" + fim + "' +%d/%m/%Y", &data);
  while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) data.pop_back();

  TNFeStatusServico status(nfe);
  EXPECT_EQ(Falha(status),
            std::string(kTextoErroStatus) + "Data de Validade do Certificado já expirou: " + data);
  EXPECT_TRUE(sim.Requests().empty());

  // Without the check the certificate goes to the handshake, where the server refuses it.
  nfe.Configuracoes().Certificados().VerificarValidade = false;
  EXPECT_THAT(Falha(status), testing::Not(HasSubstr("Data de Validade")));
  // The server records its refusal on its own thread, possibly after the client gave up.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sim.Rejections().empty() && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(sim.Rejections().empty());
}

}  // namespace
}  // namespace jox
