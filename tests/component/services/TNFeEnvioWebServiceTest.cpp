// The generic sender against the local SEFAZ simulator: the caller's message goes unchanged to
// the caller's address and action, the answer's body comes back as received, nothing is saved.
#include "component/services/TNFeEnvioWebService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/services/TWebServices.h"
#include "component/ssl/TDFeHttpCurl.h"
#include "model/EZeltDFeException.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorCSC.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using test::SefazSimulator;
using testing::HasSubstr;
using testing::StartsWith;

// Every test starts from a fixture that holds a running simulator, a configured component and a
// service already loaded with address, action and message, so a test changes just what it is about
// and calls Executar. The simulator's handler looks at resposta and falhar when a request arrives,
// which lets a test choose the answer after setup. The checks then compare the request the
// simulator recorded with what the service reports through its getters.
constexpr char kCaminhoEnvio[] = "/ws/QualquerServico.asmx";
constexpr char kActionEnvio[] = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/x";
constexpr char kMensagem[] =
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
    "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
// Whatever the body holds comes back, even a refusal: the sender judges nothing.
constexpr char kConteudo[] =
    "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
    "<retConsStatServ versao=\"4.00\"><cStat>999</cStat></retConsStatServ></nfeResultMsg>";

class EnvioWebService : public testing::Test {
 protected:
  EnvioWebService()
      : client(test::MakeTestCertificate(dir / "pki")),
        server(test::MakeTestServerCertificate(dir / "pki")),
        sim({server.certPem, server.keyPem, server.caPem}) {
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    // Keeps the certificate store inside the test's temporary folder.
    nfe.SSL().PastaCertificados = (dir / "store").string();
    c.Certificados().SetDadosPFX(test::ReadFile(client.pfx));
    c.Certificados().SetSenha(client.password);
    c.Arquivos().SetPathSalvar(dir / "Salvar");
    // Saving is switched on at three places and pointed into the temporary folder, so a write by
    // the sender would show up as a file there.
    c.Arquivos().Salvar = true;
    c.Geral().Salvar = true;
    c.WebServices().Salvar = true;
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    // The client must know the test CA to accept the simulator's certificate. The cast is to a
    // reference, so an HTTP class other than TDFeHttpCurl throws std::bad_cast and the test fails
    // during setup, although the setting above reads httpWinHttp.
    dynamic_cast<TDFeHttpCurl&>(nfe.SSL().SSLHttpClass()).ArquivoCA = server.caPem.string();
    // The simulator answers at once; a handshake on a busy machine may take seconds.
    c.WebServices().SetTimeOut(static_cast<int>(test::kEsperaFolgada.count()));
    sim.AddService(kCaminhoEnvio, kActionEnvio, [this](const test::SimRequest&) {
      test::SimResponse r;
      if (falhar) {
        r.dropConnection = true;
      } else {
        r.body = resposta;
      }
      return r;
    });
    Servico().SetURLEnvio(sim.Url(kCaminhoEnvio));
    Servico().SetSoapActionEnvio(kActionEnvio);
    Servico().SetXMLEnvio(kMensagem);
  }

  TNFeEnvioWebService& Servico() { return nfe.WebServices().EnvioWebService(); }

  // Members are built in this order: dir comes first because both certificates are created under
  // it, and sim needs the server's files.
  test::TempDir dir;
  test::TestCertificate client;
  test::TestServerCertificate server;
  SefazSimulator sim;
  TZeltNFe nfe;
  // The blanks around kConteudo are deliberate: RetWS is expected to equal kConteudo exactly, so
  // they must be gone from the result.
  std::string resposta =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
      "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body> " +
      std::string(kConteudo) + " </soap:Body></soap:Envelope>";
  std::atomic<bool> falhar{false};
};

TEST_F(EnvioWebService, SendsTheMessageUnchangedAndGivesTheBodyBack) {
  EXPECT_TRUE(Servico().Executar());

  const std::vector<test::SimRequest> pedidos = sim.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].Action(), kActionEnvio);
  // The namespace is the whole action, its last segment "/x" included. Matching from the opening
  // to the closing Body tag also proves that nothing else was put around the message.
  EXPECT_THAT(pedidos[0].body,
              HasSubstr("<soap12:Body><nfeDadosMsg xmlns=\"" + std::string(kActionEnvio) + "\">" +
                        kMensagem + "</nfeDadosMsg></soap12:Body>"));
  EXPECT_EQ(Servico().Servico(), kActionEnvio);
  EXPECT_EQ(Servico().SoapAction(), kActionEnvio);
  EXPECT_EQ(Servico().URL(), sim.Url(kCaminhoEnvio));
  EXPECT_EQ(Servico().Versao(), "4.00");
  EXPECT_EQ(Servico().DadosMsg(), kMensagem);
  EXPECT_EQ(Servico().RetWS(), kConteudo);
  // Every Salvar switch is on, yet nothing of this exchange is written.
  EXPECT_FALSE(std::filesystem::exists(dir / "Salvar") &&
               !std::filesystem::is_empty(dir / "Salvar"));
}

TEST_F(EnvioWebService, HeaderBelowLayout4CarriesTheMessageVersion) {
  struct Caso {
    std::string xml;
    std::string versao;
  };
  // The version comes from the root element's own versao attribute. The first case has a
  // declaration with version="1.0" and a comment ahead of the root, and single quotes: 2.00. The
  // second has the decoy xversao="9" and blanks around the equals sign: 3.10. In the third only a
  // child carries versao, so the result is empty.
  const Caso casos[] = {
      {"<?xml version=\"1.0\"?><!-- x --><consCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
       "versao='2.00'><infCons/></consCad>",
       "2.00"},
      {"<consSitNFe xversao=\"9\" versao = \"3.10\"><tpAmb>2</tpAmb></consSitNFe>", "3.10"},
      {"<consSitNFe><evento versao=\"1.00\"/></consSitNFe>", ""},
  };
  // With 3.10 configured the header is sent, yet its versaoDados follows the message: the first
  // case gives 2.00.
  nfe.Configuracoes().Geral().VersaoDF = ve310;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    Servico().SetXMLEnvio(c.xml);
    EXPECT_TRUE(Servico().Executar());
    EXPECT_EQ(Servico().Versao(), c.versao);
    const std::vector<test::SimRequest> pedidos = sim.Requests();
    ASSERT_FALSE(pedidos.empty());
    // Requests accumulate over the loop, so the last one belongs to the current case. An empty
    // version still sends the header, with versaoDados empty.
    EXPECT_THAT(pedidos.back().body, HasSubstr("<nfeCabecMsg xmlns=\"" + std::string(kActionEnvio) +
                                               "\"><cUF>35</cUF><versaoDados>" + c.versao +
                                               "</versaoDados></nfeCabecMsg>"));
  }
}

TEST_F(EnvioWebService, BodyUnderAnotherPrefixIsFoundToo) {
  resposta = "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>" +
             std::string(kConteudo) + "</env:Body></env:Envelope>";
  EXPECT_TRUE(Servico().Executar());
  EXPECT_EQ(Servico().RetWS(), kConteudo);
}

TEST_F(EnvioWebService, FailedExchangeRaisesTheTextWithTheService) {
  falhar = true;
  try {
    Servico().Executar();
    // Without this line an exchange that wrongly succeeds would skip the catch block and pass
    // unnoticed.
    ADD_FAILURE() << "the exchange did not fail";
  } catch (const EZeltDFeException& e) {
    // Just the fixed beginning is compared; the detail after the last line break is left open.
    EXPECT_THAT(e.what(), StartsWith("WebService: " + std::string(kActionEnvio) +
                                     "\r\n- Inativo ou Inoperante tente novamente.\r\n"));
  }
}

}  // namespace
}  // namespace jox
