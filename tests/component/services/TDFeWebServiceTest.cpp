// The SOAP exchange template, through the status service: header rules by layout, state and
// model, the action table, answer extraction, saving, retries, preparation failures, the
// time-zone copy and the integrator route. Most exchanges go through the component's
// transmission hook; the envelope of layout 3.10 goes to the simulator, which checks it.
#include "component/services/TDFeWebService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/services/TNFeStatusServico.h"
#include "component/ssl/TDFeHttpCurl.h"
#include "model/DateTime.h"
#include "model/EZeltDFeException.h"
#include "model/TTimeZoneConf.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"
#include "support/SefazSimulator.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using test::SefazSimulator;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

// Ends with the slash because the expected namespaces and actions are built by appending a service
// name, and for some also a method name, directly to it.
constexpr char kW[] = "http://www.portalfiscal.inf.br/nfe/wsdl/";
// What the status service puts before the specific reason of a failure. It ends in a line break,
// so the tests append the reason directly and compare the whole text with StrEq.
constexpr char kTextoErroWebService[] =
    "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n";
// The order of the three declarations matters, because the envelope is compared as one string and
// not as parsed XML.
constexpr char kAtributosEnvelope[] =
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";

// A status answer of 107 inside the result element `elemento` (which may carry a prefix).
std::string RespostaSoap(const std::string& elemento = "nfeResultMsg", const std::string& cUF = "35") {
  // The name goes into both the opening and the closing tag, so a prefix has to be part of
  // `elemento`. Only ns2 is declared here, on the element itself. The layout in the answer stays
  // 4.00 even when a test asks with 3.10.
  return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" +
         elemento +
         " xmlns:ns2=\"urn:x\"><retConsStatServ versao=\"4.00\" "
         "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic>"
         "<cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>" +
         cUF +
         "</cUF><dhRecbto>2026-05-04T10:11:12-03:00</dhRecbto><tMed>2</tMed>"
         "</retConsStatServ></" +
         elemento + "></soap:Body></soap:Envelope>";
}

// The table of service addresses of these tests; the addresses are never reached.
constexpr char kTabelaServicos[] =
    "[NFe_SP_H]\r\n"
    "NfeStatusServico_3.10=https://sp.example/ws/status310\r\n"
    "NfeStatusServico_4.00=https://sp.example/ws/status400\r\n"
    "[NFe_BA_H]\r\n"
    "SoapAction=SOAP_V4_BA\r\n"
    "NfeStatusServico_3.10=https://ba.example/ws/status310\r\n"
    "NfeStatusServico_4.00=https://ba.example/ws/status400\r\n"
    "[NFCe_BA_H]\r\n"
    "NfeStatusServico_3.10=https://ba.example/nfce/status310\r\n"
    "[NFe_SVC-AN_H]\r\n"
    "NfeStatusServico_3.10=https://svc-an.example/ws/status310\r\n"
    "[NFe_RS_H]\r\n"
    "SoapAction=SOAP_ESTRELA\r\n"
    "NfeStatusServico_4.00=https://rs.example/ws/status400\r\n"
    "[NFCe_SP_H]\r\n"
    "NfeStatusServico_4.00=https://sp.example/nfce/status400\r\n"
    "[NFe_MG_H]\r\n"
    "NfeStatusServico_4.00=https://nfe.svrs.rs.gov.br/ws/NfeStatusServico/"
    "NfeStatusServico4.asmx\r\n"
    "[SOAP_V4_BA]\r\n"
    "NFeStatusServico_4.00=urn:teste:acao-ba\r\n"
    "[SOAP_ESTRELA]\r\n"
    "NFeStatusServico_4.00=*\r\n";

// One hooked exchange as the component handed it over.
struct Envio {
  // The order matches the braces in the transmission hook. As the four are strings, swapping two
  // of them would still compile and only the expectations would notice.
  std::string dados, url, soapAction, mimeType;
};

// Gives each test a component set up for SP in the test environment, with its files in a temporary
// folder and its network replaced by a hook. A test scripts the exchange by filling `respostas`
// and `internos` before Executar, then reads what happened from `envios` and `log`. A test that
// assigns its own OnTransmit gives up both the script and the recording.
class WebService : public testing::Test {
 protected:
  WebService() {
    test::WriteFile(dir / "servicos.ini", kTabelaServicos);
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Arquivos().SetPathSalvar(dir / "Salvar");
    c.Arquivos().SetPathSchemas(test::SchemasDir());
    c.Arquivos().SetIniServicos(dir / "servicos.ini");
    c.WebServices().SetUF("SP");
    // Selects the sections of the address table that end in _H and puts tpAmb 2 into the request.
    // SP with NF-e, for example, reads [NFe_SP_H].
    c.WebServices().Ambiente = taHomologacao;
    // The flag is handed back for each line, not just for errors. With false, a failure leaves
    // Executar as an exception; with true, the failure counts as taken and the caller gets a false
    // result instead.
    nfe.OnGerarLog = [this](const std::string& linha, bool& tratado) {
      log.push_back(linha);
      tratado = tratarFalhas;
    };
    // Stands in for the network. Each call uses up one entry of each list, and an empty list falls
    // back to the usual answer or to code 0. With `internos` = {12029}, the first attempt reports
    // 12029 and a second attempt succeeds, which is how a retry is played out.
    nfe.OnTransmit = [this](const std::string& dados, const std::string& url,
                            const std::string& acao, const std::string& mime, std::string& resposta,
                            int& http, int& interno) {
      envios.push_back({dados, url, acao, mime});
      resposta = respostas.empty() ? RespostaSoap() : respostas.front();
      if (!respostas.empty()) respostas.erase(respostas.begin());
      http = 200;
      interno = 0;
      if (!internos.empty()) {
        interno = internos.front();
        internos.erase(internos.begin());
      }
    };
  }

  // Lists the saved files without the first 14 characters of their names, so that the fixed
  // endings can be compared. A folder that was not created counts as no files. The sort is needed
  // because a directory iterator promises no order, and a name shorter than 14 characters would
  // make substr throw.
  std::vector<std::string> ArquivosSalvos() {
    std::vector<std::string> nomes;
    if (!std::filesystem::exists(dir / "Salvar")) return nomes;
    for (const auto& e : std::filesystem::directory_iterator(dir / "Salvar"))
      nomes.push_back(e.path().filename().string().substr(14));
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  // Declared before the component and therefore destroyed after it, so the folder outlives the
  // object whose paths point into it.
  test::TempDir dir;
  TZeltNFe nfe;
  std::vector<std::string> log;
  // Copied into `tratado` for each log line; tests change it between exchanges.
  bool tratarFalhas = false;
  std::vector<Envio> envios;
  std::vector<std::string> respostas;  // in order; then the usual answer
  std::vector<int> internos;           // internal codes the hook reports, in order
};

// Runs one exchange per row and compares the address, the namespace, the action and the complete
// envelope. Layout 4.00 rows expect no SOAP header, while layout 3.10 rows expect one whose
// namespace is that of the service and whose cUF is that of the configured state.
TEST_F(WebService, NamespaceActionAndHeaderFollowLayoutStateAndModel) {
  struct Caso {
    const char* nome;
    std::string uf;
    TkdwVersaoDF versao;
    TkdwModeloDF modelo;
    TkdwTipoEmissao emissao;
    std::string url, servico, acao;
    std::string cabecalho;  // the SOAP header, empty when none
  };
  // A std::string, because the rows join it to literals with +, which two character arrays do not
  // support.
  const std::string w = kW;
  // The three BA rows of layout 3.10 differ from one another in model or emission type. Only NF-e
  // in normal emission uses NfeStatusServico and an action with a method name; NFC-e and SVC-AN
  // use NfeStatusServico2 as both namespace and action. Under SVC-AN the address changes but the
  // header keeps BA's code 29. The table's SOAP_V4_BA section has an entry for 4.00 only, so the
  // 3.10 row keeps the built-in action.
  const Caso casos[] = {
      {"SP 4.00", "SP", ve400, moNFe, teNormal, "https://sp.example/ws/status400",
       w + "NFeStatusServico4", w + "NFeStatusServico4/nfeStatusServicoNF", ""},
      {"SP 3.10", "SP", ve310, moNFe, teNormal, "https://sp.example/ws/status310",
       w + "NfeStatusServico2", w + "NfeStatusServico2",
       "<soap12:Header><nfeCabecMsg xmlns=\"" + w +
           "NfeStatusServico2\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"
           "</soap12:Header>"},
      {"BA 3.10 NF-e", "BA", ve310, moNFe, teNormal, "https://ba.example/ws/status310",
       w + "NfeStatusServico", w + "NfeStatusServico/NfeStatusServicoNF",
       "<soap12:Header><nfeCabecMsg xmlns=\"" + w +
           "NfeStatusServico\"><cUF>29</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"
           "</soap12:Header>"},
      {"BA 3.10 NFC-e", "BA", ve310, moNFCe, teNormal, "https://ba.example/nfce/status310",
       w + "NfeStatusServico2", w + "NfeStatusServico2",
       "<soap12:Header><nfeCabecMsg xmlns=\"" + w +
           "NfeStatusServico2\"><cUF>29</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"
           "</soap12:Header>"},
      {"BA 3.10 SVC-AN", "BA", ve310, moNFe, teSVCAN, "https://svc-an.example/ws/status310",
       w + "NfeStatusServico2", w + "NfeStatusServico2",
       "<soap12:Header><nfeCabecMsg xmlns=\"" + w +
           "NfeStatusServico2\"><cUF>29</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"
           "</soap12:Header>"},
      // The table's SOAP_V4_BA gives the action; the namespace is the service's own.
      {"BA 4.00", "BA", ve400, moNFe, teNormal, "https://ba.example/ws/status400",
       w + "NFeStatusServico4", "urn:teste:acao-ba", ""},
      // An action of "*" in the table sends none.
      {"RS 4.00 *", "RS", ve400, moNFe, teNormal, "https://rs.example/ws/status400",
       w + "NFeStatusServico4", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    envios.clear();
    TConfiguracoesNFe& conf = nfe.Configuracoes();
    conf.WebServices().SetUF(c.uf);
    conf.Geral().VersaoDF = c.versao;
    conf.Geral().SetModeloDF(c.modelo);
    conf.Geral().SetFormaEmissao(c.emissao);
    respostas = {RespostaSoap("nfeResultMsg", c.uf == "BA" ? "29" : "43")};
    // Created anew for each row, so no result of the previous row can satisfy the checks.
    TNFeStatusServico status(nfe);

    EXPECT_TRUE(status.Executar());
    EXPECT_EQ(status.URL(), c.url);
    EXPECT_EQ(status.Servico(), c.servico);
    EXPECT_EQ(status.SoapAction(), c.acao);
    // The header element is back for the next exchange.
    EXPECT_EQ(status.HeaderElement(), "nfeCabecMsg");
    // Must be an ASSERT, since the next checks index the first element. A failure here ends the
    // whole test, including the rows still to come.
    ASSERT_EQ(envios.size(), 1u);
    EXPECT_EQ(envios[0].url, c.url);
    EXPECT_EQ(envios[0].soapAction, c.acao);
    EXPECT_EQ(envios[0].mimeType, "");
    const std::string versao = c.versao == ve400 ? "4.00" : "3.10";
    const std::string cUF = c.uf == "SP" ? "35" : c.uf == "BA" ? "29" : "43";
    // Comparing the whole string also proves what is absent: a stray header or an extra attribute
    // fails the row. The body takes its namespace from the service and not from the action, which
    // the BA 4.00 row shows, where the action is a urn of the table.
    EXPECT_EQ(envios[0].dados,
              std::string(test::kDeclaracaoXml) + "<soap12:Envelope " + kAtributosEnvelope + ">" +
                  c.cabecalho + "<soap12:Body><nfeDadosMsg xmlns=\"" + c.servico +
                  "\"><consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" +
                  versao + "\"><tpAmb>2</tpAmb><cUF>" + cUF +
                  "</cUF><xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body>"
                  "</soap12:Envelope>");
  }
}

TEST_F(WebService, ResultIsCutOutWhateverItsFormOrPrefix) {
  // The result arrives as escaped text instead of child elements. One decoding turns `&amp;amp;`
  // into `&amp;`, which the XML reader then yields as `&`. A second decoding before the reading
  // would leave a bare ampersand, which is not well-formed XML.
  const std::string escapado =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
      "<nfeResultMsg>&lt;retConsStatServ versao=\"4.00\"&gt;&lt;cStat&gt;107&lt;/cStat&gt;"
      "&lt;xMotivo&gt;A &amp;amp; B&lt;/xMotivo&gt;&lt;/retConsStatServ&gt;</nfeResultMsg>"
      "</soap:Body></soap:Envelope>";
  struct Caso {
    const char* nome;
    std::string resposta;
    std::string xMotivo;
  };
  // The rows vary the prefix, the letter case and the older result names. The prefix m has no
  // declaration in the envelope, so the extraction has to go by the written name and cannot depend
  // on resolving namespaces.
  const Caso casos[] = {
      {"prefixado", RespostaSoap("ns2:nfeResultMsg"), "Servico em Operacao"},
      {"nome antigo, outra caixa", RespostaSoap("NFESTATUSSERVICONF2RESULT"), "Servico em Operacao"},
      {"com prefixo e nome antigo", RespostaSoap("m:NfeStatusServicoNFResult"), "Servico em Operacao"},
      // Escaped once: decoded once, so the field keeps its own escaped ampersand.
      {"escapado", escapado, "A & B"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    respostas = {c.resposta};
    TNFeStatusServico status(nfe);
    EXPECT_TRUE(status.Executar());
    EXPECT_EQ(status.cStat(), 107);
    EXPECT_EQ(status.xMotivo(), c.xMotivo);
  }
}

// An answer that arrives but lacks the result element fails only after it was saved and logged, so
// the files remain for finding the cause. The raw answer is also appended to the error text.
TEST_F(WebService, AnswerWithoutResultIsAnErrorAndStillSaved) {
  nfe.Configuracoes().WebServices().Salvar = true;
  const std::string semResultado =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
      "<outraCoisa/></soap:Body></soap:Envelope>";
  respostas = {semResultado};
  TNFeStatusServico status(nfe);
  EXPECT_THAT(
      [&] { status.Executar(); },
      ThrowsMessage<EZeltDFeException>(StrEq(
          std::string(kTextoErroWebService) + "Erro ao obter resposta do webservice.\r\n" + semResultado)));
  // The order is that of plain character sorting: the hyphen comes before the dot, so each -soap
  // name precedes its shorter counterpart.
  EXPECT_THAT(ArquivosSalvos(),
              ElementsAre("-ped-sta-soap.xml", "-ped-sta.xml", "-sta-soap.xml", "-sta.xml"));
  for (const auto& e : std::filesystem::directory_iterator(dir / "Salvar")) {
    const std::string nome = e.path().filename().string();
    // Compares the entire ending, so the request's -ped-sta.xml does not match. The extracted
    // answer is empty here, which leaves just the XML declaration in this file, while the -soap
    // file holds the full text received.
    if (nome.substr(14) == "-sta.xml") {
      EXPECT_EQ(test::ReadFile(e.path()), test::kDeclaracaoXml);
    } else if (nome.substr(14) == "-sta-soap.xml") {
      EXPECT_EQ(test::ReadFile(e.path()), test::kDeclaracaoXml + semResultado);
    }
  }
  // The service's log line came before the failure's.
  ASSERT_EQ(log.size(), 3u);
  // The first line, at index 0, is the start line. The layout is blank here because no answer was
  // read, yet the environment is still shown as 2.
  EXPECT_THAT(log[1], testing::StartsWith("Versão Layout:  \r\nAmbiente: 2\r\n"));
  EXPECT_THAT(log[2], testing::StartsWith(std::string("ERRO: ") + kTextoErroWebService));
  // The component has to be idle again even though the exchange ended in an exception.
  EXPECT_EQ(nfe.Status(), stIdle);
}

// Plays the same transport failure twice, once with a handler that asks for a retry and once with
// one that takes the failure.
TEST_F(WebService, ErrorHandlerCanAskForAnotherAttemptOrTakeTheFailure) {
  // Holds its own copies, because the handler receives the texts by reference.
  struct Chamada {
    int http, interno;
    std::string url, dados, acao;
  };
  std::vector<Chamada> chamadas;
  bool retentar = true;
  // One variable drives both outputs, so exactly one of them is set: true asks for another attempt
  // and leaves the failure untaken, false takes it and asks for none.
  nfe.OnTransmitError = [&](int http, int interno, const std::string& url, const std::string& dados,
                            const std::string& acao, bool& Retentar, bool& Tratado) {
    chamadas.push_back({http, interno, url, dados, acao});
    Retentar = retentar;
    Tratado = !retentar;
  };

  // The hook fails once (internal code 12029), the handler asks again: same envelope twice.
  internos = {12029};
  TNFeStatusServico status(nfe);
  EXPECT_TRUE(status.Executar());
  // The first call used up 12029 and the second found the list empty, so it reported 0 along with
  // the usual answer. The handler was therefore called once for two transmissions.
  ASSERT_EQ(envios.size(), 2u);
  EXPECT_EQ(envios[0].dados, envios[1].dados);
  ASSERT_EQ(chamadas.size(), 1u);
  // The HTTP code was 200, so the internal code alone is enough to make the attempt a failure.
  EXPECT_EQ(chamadas[0].http, 200);
  EXPECT_EQ(chamadas[0].interno, 12029);
  EXPECT_EQ(chamadas[0].url, "https://sp.example/ws/status400");
  EXPECT_EQ(chamadas[0].dados, envios[0].dados);
  EXPECT_EQ(chamadas[0].acao, std::string(kW) + "NFeStatusServico4/nfeStatusServicoNF");

  // Taken without a retry: the exchange goes on without an answer.
  retentar = false;
  internos = {12029};
  // An explicit empty answer is needed, because with an empty list the hook would deliver the
  // usual 107 together with the error code. As nothing was received, the expected text ends after
  // the reason, with no line break and no raw answer behind it.
  respostas = {""};
  EXPECT_THAT([&] { status.Executar(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq(std::string(kTextoErroWebService) + "Erro ao obter resposta do webservice.")));
}

// A status service that lacks nothing but its address. Clearing url_ in DefinirURL lets the
// preparation get past the service and action and stop at the address check.
class ServicoSemEndereco : public TNFeStatusServico {
 public:
  using TNFeStatusServico::TNFeStatusServico;
  // Overridden because the start line and the error text both carry this name.
  std::string ClassName() const override { return "ServicoSemEndereco"; }

 protected:
  void DefinirURL() override { url_.clear(); }
};

// Covers three ways to fail before sending: no service and action, no address, and a state missing
// from the address table. The first two pass through the log handler, the third does not.
TEST_F(WebService, PreparationFailuresStopBeforeAnythingIsBuilt) {
  // The general class is used directly here. Without a derived class to define service and action,
  // the preparation stops at its first step.
  TNFeWebService generico(nfe);
  EXPECT_THAT([&] { generico.Executar(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("DefinirServicoEAction não implementado para: TNFeWebService")));
  ServicoSemEndereco semEndereco(nfe);
  EXPECT_THAT([&] { semEndereco.Executar(); },
              ThrowsMessage<EZeltDFeException>(StrEq("URL não definida para: ServicoSemEndereco")));
  EXPECT_THAT(log, ElementsAre("Inicio TNFeWebService",
                               "ERRO: DefinirServicoEAction não implementado para: TNFeWebService",
                               "Inicio ServicoSemEndereco",
                               "ERRO: URL não definida para: ServicoSemEndereco"));

  // Taken by the log handler: a false result, still nothing sent.
  log.clear();
  // Once the handler takes the first error, the preparation goes on to the check of the still
  // empty service name, which fails too. That explains two error lines for one call, and the false
  // result.
  tratarFalhas = true;
  EXPECT_FALSE(generico.Executar());
  EXPECT_THAT(log, ElementsAre("Inicio TNFeWebService",
                               "ERRO: DefinirServicoEAction não implementado para: TNFeWebService",
                               "ERRO: Servico não definido para: TNFeWebService"));

  // A lookup error reaches the caller as it stands, without the funnel.
  log.clear();
  tratarFalhas = false;
  // The table has no PR section, so the lookup itself raises the error. The log then holds the
  // start line without an ERRO line.
  nfe.Configuracoes().WebServices().SetUF("PR");
  TNFeStatusServico status(nfe);
  EXPECT_THAT([&] { status.Executar(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("Sessão \"NFe_PR_H\", não encontrada no arquivo \"ZeltNFeServicos\"")));
  EXPECT_THAT(log, ElementsAre("Inicio TNFeStatusServico"));
  // Checked at the end, so it holds for each of the calls above: none of them reached the
  // transmission hook.
  EXPECT_TRUE(envios.empty());
  EXPECT_TRUE(ArquivosSalvos().empty());
  EXPECT_EQ(nfe.Status(), stIdle);
}

// Contrasts two settings around an exchange: the time zone is copied to the process and stays
// there, whereas the TLS version is put back afterwards.
TEST_F(WebService, TimeZoneAndTransportSettingsAroundTheExchange) {
  TWebServicesConf& ws = nfe.Configuracoes().WebServices();
  ws.TimeZoneConf.SetModoDeteccao(tzManual);
  ws.TimeZoneConf.SetTimeZoneStr("-02:00");
  // Clears what the process holds, so the zone seen inside the hook must have been set by this
  // exchange.
  ResetTimeZoneConf();
  nfe.SSL().SSLType = LT_TLSv1_2;
  // Replaces the fixture's hook and leaves both result codes as they came in, which the component
  // takes as success.
  nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&,
                       const std::string&, std::string& resposta, int&, int&) {
    // While the message is on its way: the configured zone is the process-wide one.
    EXPECT_EQ(GetTimeZoneConf(), ws.TimeZoneConf);
    // Changes the setting in mid-exchange. The check for TLS 1.2 after Executar can then pass only
    // if the component restores the earlier value.
    nfe.SSL().SSLType = LT_TLSv1;
    resposta = RespostaSoap();
  };
  TNFeStatusServico status(nfe);
  EXPECT_TRUE(status.Executar());
  EXPECT_EQ(GetTimeZoneConf().ModoDeteccao(), tzManual);
  EXPECT_EQ(GetTimeZoneConf().TimeZoneStr(), "-02:00");
  EXPECT_EQ(nfe.SSL().SSLType, LT_TLSv1_2);
  // The zone belongs to the whole process, so without this reset it would carry over into tests
  // that run later.
  ResetTimeZoneConf();
}

// The correction takes one hour off when the answer came from an SVRS host and its time lies more
// than an hour from now, in either direction, unless São Paulo has summer time on that date.
TEST_F(WebService, SvrsReceiptTimeAnHourAheadIsCorrectedOutsideSummerTime) {
  // Whole seconds, as the answer carries them.
  const DateParts p = DecodeDateTime(Now());
  // Drops the fraction of a second that Now() may carry. The answer's text has whole seconds, so
  // up to one second, about 1.2e-5 of a day, would be lost and exceed the tolerance of 1e-7.
  const TDateTime agora = EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second);
  // TDateTime counts in days, so a minute is 1/1440.
  const TDateTime minuto = 1.0 / (24 * 60);
  struct Caso {
    const char* nome;
    std::string uf;  // MG's address here is an SVRS host
    TDateTime recebido;
    TDateTime esperado;
  };
  // At 65 minutes ahead the hour is removed and 5 remain; at 45 the time is left alone. At 65
  // minutes behind the hour is removed as well, giving 125 behind. The 2018 rows are far from now,
  // so only the season decides: noon in July becomes 11:00, noon in November stays. The rows
  // relative to now assume that São Paulo has no summer time today.
  const Caso casos[] = {
      {"SVRS, 65 minutos", "MG", agora + 65 * minuto, agora + 5 * minuto},
      {"SVRS, 45 minutos", "MG", agora + 45 * minuto, agora + 45 * minuto},
      {"SVRS, 65 minutos antes", "MG", agora - 65 * minuto, agora - 125 * minuto},
      // 20 Nov 2018: São Paulo in summer time (4 Nov 2018 to 17 Feb 2019).
      {"SVRS, horário de verão", "MG", EncodeDateTime(2018, 11, 20, 12, 0, 0),
       EncodeDateTime(2018, 11, 20, 12, 0, 0)},
      {"SVRS, fora do verão", "MG", EncodeDateTime(2018, 7, 10, 12, 0, 0),
       EncodeDateTime(2018, 7, 10, 11, 0, 0)},
      {"outro endereço", "SP", agora + 65 * minuto, agora + 65 * minuto},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe.Configuracoes().WebServices().SetUF(c.uf);
    // The answer's cUF is São Paulo's in every case.
    respostas = {ReplaceAll(RespostaSoap(), "2026-05-04T10:11:12",
                            FormatDateTime("yyyy-mm-dd'T'hh:nn:ss", c.recebido))};
    TNFeStatusServico status(nfe);
    ASSERT_TRUE(status.Executar());
    // The tolerance is about 9 milliseconds, enough for rounding in the floating-point date but
    // far below one second.
    EXPECT_NEAR(status.dhRecbto(), c.esperado, 1e-7);
  }
}

// The service log is shown through OnVisualizar only when the log handler left the line untaken.
TEST_F(WebService, VisualizarShowsTheServiceLogUnlessAHandlerTookIt) {
  std::vector<std::string> mostrados;
  nfe.Configuracoes().WebServices().Visualizar = true;
  TNFeStatusServico status(nfe);
  status.OnVisualizar = [&](const std::string& texto) { mostrados.push_back(texto); };
  ASSERT_TRUE(status.Executar());
  ASSERT_EQ(mostrados.size(), 1u);
  // The line shown is the service's own log line; index 0 holds the start line, which is not
  // shown.
  EXPECT_EQ(mostrados[0], log[1]);

  // Here the flag takes ordinary lines, not failures. The exchange still succeeds, and the count
  // staying at 1 proves that nothing more was shown.
  tratarFalhas = true;  // the handler takes every line
  ASSERT_TRUE(status.Executar());
  EXPECT_EQ(mostrados.size(), 1u);
}

// A fiscal integrator that records what it is given and answers the lines it holds.
class IntegradorTeste : public TZeltIntegrador {
 public:
  // Resets what was recorded but keeps `linhas`, so an answer set up by a test survives a Clear
  // made while the request is being built.
  void Clear() override {
    parametros.clear();
    componente.clear();
    metodo.clear();
  }
  void SetParametro(const std::string& nome, const std::string& valor) override {
    // A list of pairs rather than a map, because order counts and versaoDados is sent twice.
    parametros.emplace_back(nome, valor);
  }
  void SetNomeComponente(const std::string& nome) override { componente = nome; }
  void SetMetodo(const std::string& nome) override { metodo = nome; }
  std::vector<std::string> Enviar() override { return linhas; }

  std::vector<std::pair<std::string, std::string>> parametros;
  std::string componente, metodo;
  std::vector<std::string> linhas;
};

// Both halves use the same service object and the same linked integrator; the model decides the
// route. The last part covers replies too short to hold an answer.
TEST_F(WebService, IntegratorCarriesNfceButNeverNfe) {
  IntegradorTeste integrador;
  nfe.SetIntegrador(&integrador);

  // NF-e: the hook carries it, the integrator being unlinked meanwhile.
  bool ligadoDuranteEnvio = true;
  // The flag starts as true, so the check below also fails if this hook is not called at all.
  nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&,
                       const std::string&, std::string& resposta, int&, int&) {
    ligadoDuranteEnvio = nfe.Integrador() != nullptr;
    resposta = RespostaSoap();
  };
  TNFeStatusServico status(nfe);
  EXPECT_TRUE(status.Executar());
  EXPECT_FALSE(ligadoDuranteEnvio);
  // The link must be back after the exchange, or the NFC-e half below would have no integrator to
  // use.
  EXPECT_EQ(nfe.Integrador(), &integrador);

  // NFC-e without a hook: the integrator's seventh line is the answer, in Base64.
  nfe.OnTransmit = nullptr;
  // Also moves the address lookup to [NFCe_SP_H], which has an entry for layout 4.00.
  nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
  integrador.linhas = {"1", "2", "3", "4", "5", "6", Base64Encode(RespostaSoap())};
  EXPECT_TRUE(status.Executar());
  EXPECT_EQ(status.cStat(), 107);
  EXPECT_EQ(integrador.componente, "NFCE");
  EXPECT_EQ(integrador.metodo, "NfeStatusServico2Soap12");
  // The first four parameters describe the request, with homologacao 1 for the test environment.
  // The last one holds the complete SOAP envelope in Base64, not just the inner message.
  EXPECT_THAT(integrador.parametros,
              ElementsAre(std::pair<std::string, std::string>("versaoDados", "4.00"),
                          std::pair<std::string, std::string>("cUF", "35"),
                          std::pair<std::string, std::string>("homologacao", "1"),
                          std::pair<std::string, std::string>("versaoDados", "4.00"),
                          std::pair<std::string, std::string>(
                              "dados", Base64Encode(status.EnvelopeSoap()))));

  struct Caso {
    std::vector<std::string> linhas;
    std::string texto;
  };
  // One or two lines give the general text. With four lines there is still no seventh to decode,
  // and the third line is reported as the reason.
  const Caso casos[] = {
      {{"1"}, "Resposta do Integrador inválida"},
      {{"1", "2"}, "Resposta do Integrador inválida"},
      {{"1", "2", "Certificado não encontrado", "4"}, "Certificado não encontrado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    integrador.linhas = c.linhas;
    EXPECT_THAT([&] { status.Executar(); },
                ThrowsMessage<EZeltDFeException>(StrEq(std::string(kTextoErroWebService) + c.texto)));
  }
}

// The envelope of layout 3.10, with its header, as the simulator's 3.10 service takes it.
TEST(WebServiceHttps, HeaderOfLayout310IsAcceptedByTheService) {
  // No fixture and no hook here, so the envelope travels over a real HTTPS connection to the local
  // simulator.
  test::TempDir dir;
  const auto client = test::MakeTestCertificate(dir / "pki");
  const auto server = test::MakeTestServerCertificate(dir / "pki");
  SefazSimulator sim({server.certPem, server.keyPem, server.caPem});
  // Starts from the 4.00 status service and changes only namespace and action. Both are the same
  // text, as layout 3.10 in SP uses no method name in its action.
  test::SimServicoSefaz servico310 = SefazSimulator::StatusServico4();
  servico310.wsdlNamespace = std::string(kW) + "NfeStatusServico2";
  servico310.soapAction = servico310.wsdlNamespace;
  sim.AddSefazService("/ws/status310", servico310);
  // Can be written only once the simulator exists, because the address comes from it.
  test::WriteFile(dir / "servicos.ini",
                  "[NFe_SP_H]\r\nNfeStatusServico_3.10=" + sim.Url("/ws/status310") + "\r\n");

  TZeltNFe nfe;
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetSSLCryptLib(cryWinCrypt);
  c.Geral().SetSSLHttpLib(httpWinHttp);
  c.Geral().VersaoDF = ve310;
  // Keeps the certificate store of this run inside the temporary folder.
  nfe.SSL().PastaCertificados = (dir / "store").string();
  // Takes the content of the PFX file, not its path.
  c.Certificados().SetDadosPFX(test::ReadFile(client.pfx));
  c.Certificados().SetSenha(client.password);
  c.Arquivos().SetPathSalvar(dir / "Salvar");
  c.Arquivos().SetPathSchemas(test::SchemasDir());
  c.Arquivos().SetIniServicos(dir / "servicos.ini");
  c.WebServices().SetUF("SP");
  // Makes the client accept the simulator's certificate by naming the test authority. The cast is
  // to a reference, so a different transport class would throw std::bad_cast here instead of going
  // on without the authority.
  dynamic_cast<TDFeHttpCurl&>(nfe.SSL().SSLHttpClass()).ArquivoCA = server.caPem.string();
  // The simulator answers at once; a handshake on a busy machine may take seconds.
  c.WebServices().SetTimeOut(static_cast<int>(test::kEsperaFolgada.count()));

  TNFeStatusServico status(nfe);
  EXPECT_TRUE(status.Executar());
  EXPECT_EQ(status.versao(), "3.10");
  // Prints the simulator's own reasons when the list is not empty, which tells more than the
  // failed comparison.
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  const auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_THAT(requests[0].body,
              HasSubstr("<soap12:Header><nfeCabecMsg xmlns=\"" + std::string(kW) +
                        "NfeStatusServico2\"><cUF>35</cUF><versaoDados>3.10</versaoDados>"
                        "</nfeCabecMsg></soap12:Header>"));
}

}  // namespace
}  // namespace jox
