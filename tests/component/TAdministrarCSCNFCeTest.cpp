// The NFC-e security-code service against the local SEFAZ simulator: the request as the layout
// writes it, the answer read, success only for 150 to 153, and the failure text.
#include "component/TAdministrarCSCNFCe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "component/TDFeHttpCurl.h"
#include "component/TWebServices.h"
#include "component/TZeltNFe.h"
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

// The path goes both into the address table and into the simulator's registration, so the request
// the component sends to the configured address is answered by the handler below.
constexpr char kCaminho[] = "/ws/CscNFCe.asmx";
constexpr char kWsdl[] = "http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe";
constexpr char kAction[] = "http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe/admCscNFCe";

class AdministrarCSC : public testing::Test {
 protected:
  AdministrarCSC()
      : client(test::MakeTestCertificate(dir / "pki")),
        server(test::MakeTestServerCertificate(dir / "pki")),
        sim({server.certPem, server.keyPem, server.caPem}) {
    // The section has to agree with the model, state and environment set further down (NFC-e, SP,
    // homologation); otherwise the lookup finds no address and nothing reaches the simulator.
    test::WriteFile(dir / "servicos.ini",
                    "[NFCe_SP_H]\r\nAdministrarCSCNFCe_1.00=" + sim.Url(kCaminho) + "\r\n");
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Geral().SetModeloDF(moNFCe);
    nfe.SSL().PastaCertificados = (dir / "store").string();
    c.Certificados().SetDadosPFX(test::ReadFile(client.pfx));
    c.Certificados().SetSenha(client.password);
    c.Arquivos().SetPathSalvar(dir / "Salvar");
    c.Arquivos().SetPathSchemas(test::SchemasDir());
    c.Arquivos().SetIniServicos(dir / "servicos.ini");
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    // The cast is to a reference, so a transport of another class throws std::bad_cast here and
    // stops the test in the fixture. It follows SetSSLHttpLib because that call chooses the
    // transport, and it supplies the CA under which the simulator's own certificate can be
    // verified.
    dynamic_cast<TDFeHttpCurl&>(nfe.SSL().SSLHttpClass()).ArquivoCA = server.caPem.string();
    // The handler reads falhar and retorno when a request arrives, not when it is registered. A
    // test can therefore change the answer between two calls to Executar without registering the
    // service again, but must set it before the call.
    sim.AddService(kCaminho, kAction, [this](const test::SimRequest&) {
      test::SimResponse r;
      if (falhar) {
        r.status = 500;
        r.body = "falha";
      } else {
        r.body = test::EnvelopeResposta("cscNFCeResult", kWsdl, retorno);
      }
      return r;
    });
  }

  TAdministrarCSCNFCe& Servico() { return nfe.WebServices().AdministrarCSCNFCe(); }

  // A missing folder gives an empty list, where directory_iterator would throw. The names are
  // sorted because the iteration order is unspecified and the tests compare by position.
  std::vector<std::string> ArquivosSalvos() {
    std::vector<std::string> nomes;
    if (!std::filesystem::exists(dir / "Salvar")) return nomes;
    for (const auto& e : std::filesystem::directory_iterator(dir / "Salvar"))
      nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  // The declaration order matters: client and server are created inside dir, and sim takes the
  // file names held by server. Members are initialised in this order whatever the constructor's
  // list says, so moving sim up would make it read an unconstructed server.
  test::TempDir dir;
  test::TestCertificate client;
  test::TestServerCertificate server;
  SefazSimulator sim;
  TZeltNFe nfe;
  std::string retorno;
  std::atomic<bool> falhar{false};
};

TEST_F(AdministrarCSC, RevocationIsSentAsTheLayoutWritesItAndItsAnswerRead) {
  retorno = test::RetAdmCscNFCe("2", "3", 153, "CSC revogado", "000001", "0123456789ABCDEF");
  Servico().SetRaizCNPJ("11222333");
  Servico().SetindOP(ioRevogaCSC);
  // The number 1 is padded to 000001 in the request, and the 000001 of the answer is read back as
  // 1, so both directions of the conversion are covered.
  Servico().SetidCsc(1);
  Servico().SetcodigoCsc("0123456789ABCDEF");

  EXPECT_TRUE(Servico().Executar());

  // admCscNFCe 1.00 written out by hand: tpAmb 2 (homologation), indOp 3 (revoke), the eight
  // digits of the CNPJ root, and for a revocation the code to revoke, idCsc with six digits.
  const std::string pedido =
      "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
      "<tpAmb>2</tpAmb><indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc>"
      "<idCsc>000001</idCsc><codigoCsc>0123456789ABCDEF</codigoCsc></dadosCsc></admCscNFCe>";
  EXPECT_EQ(Servico().DadosMsg(), pedido);
  const std::vector<test::SimRequest> pedidos = sim.Requests();
  // An assertion and not an expectation, because the lines after it index the first request and
  // would read past an empty vector.
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].Action(), kAction);
  EXPECT_THAT(pedidos[0].body, HasSubstr("<soap12:Body><nfeDadosMsg xmlns=\"" + std::string(kWsdl) +
                                         "\">" + pedido + "</nfeDadosMsg></soap12:Body>"));
  // The search covers the whole body, so a SOAP header under any prefix would make it fail.
  EXPECT_THAT(pedidos[0].body, testing::Not(HasSubstr("Header")));
  EXPECT_EQ(Servico().Servico(), kWsdl);
  EXPECT_EQ(Servico().SoapAction(), kAction);
  EXPECT_EQ(Servico().VersaoServico(), "1.00");

  const TRetAdmCSCNFCe& r = Servico().retAdmCSCNFCe();
  EXPECT_EQ(r.versao, "1.00");
  EXPECT_EQ(r.tpAmb, taHomologacao);
  EXPECT_EQ(r.indOP, ioRevogaCSC);
  EXPECT_EQ(r.cStat, 153);
  ASSERT_EQ(r.dadosCsc.Count(), 1);
  EXPECT_EQ(r.dadosCsc.Items(0).idCsc, 1);
  EXPECT_EQ(r.dadosCsc.Items(0).codigoCsc, "0123456789ABCDEF");
  EXPECT_EQ(Servico().Msg(), "CSC revogado");

  // Request and answer saved under the time stamp with "ped-csc" and "csc".
  const std::vector<std::string> salvos = ArquivosSalvos();
  // With equal stamps, "-csc" sorts before "-ped-csc", so the answer comes first in the list
  // although the request is sent first.
  ASSERT_EQ(salvos.size(), 2u);
  EXPECT_THAT(salvos[0], testing::MatchesRegex("[0-9]{14}-csc\\.xml"));
  EXPECT_THAT(salvos[1], testing::MatchesRegex("[0-9]{14}-ped-csc\\.xml"));
}

TEST_F(AdministrarCSC, OnlyCodes150To153AreSuccess) {
  struct Caso {
    int cStat;
    bool sucesso;
  };
  // 149 and 154 lie just outside the two ends of the range, 150 and 153 are the ends themselves,
  // so a bound shifted by one is caught on either side.
  const Caso casos[] = {{149, false}, {150, true}, {151, true}, {153, true}, {154, false}};
  Servico().SetRaizCNPJ("11222333");
  Servico().SetindOP(ioConsultaCSC);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    // The same service object runs each case, so a code or message left over from the previous
    // answer would show up as a mismatch here.
    retorno = test::RetAdmCscNFCe("2", "1", c.cStat, "Motivo " + std::to_string(c.cStat));
    EXPECT_EQ(Servico().Executar(), c.sucesso);
    EXPECT_EQ(Servico().retAdmCSCNFCe().cStat, c.cStat);
    EXPECT_EQ(Servico().Msg(), "Motivo " + std::to_string(c.cStat));
  }
  // A consultation carries no dadosCsc group.
  EXPECT_EQ(Servico().DadosMsg(),
            "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
            "<tpAmb>2</tpAmb><indOp>1</indOp><raizCNPJ>11222333</raizCNPJ></admCscNFCe>");
}

TEST_F(AdministrarCSC, FailedExchangeRaisesTheServiceText) {
  falhar = true;
  Servico().SetRaizCNPJ("11222333");
  try {
    Servico().Executar();
    // Reached only if Executar returns normally; without this line the test would pass when no
    // exception is raised.
    ADD_FAILURE() << "the exchange did not fail";
  } catch (const EZeltDFeException& e) {
    // Only the beginning of the text is compared, which leaves room for details of the failure
    // after it.
    EXPECT_THAT(e.what(), StartsWith("WebService Administrar CSC da NFC-e:\r\n"
                                     "- Inativo ou Inoperante tente novamente.\r\n"));
  }
}

}  // namespace
}  // namespace jox
