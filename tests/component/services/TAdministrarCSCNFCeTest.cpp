// The NFC-e security-code service against the local SEFAZ simulator: the request as the layout
// writes it, the answer read, success only for 150 to 153, and the failure text.
#include "component/services/TAdministrarCSCNFCe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "component/services/TWebServices.h"
#include "support/SimuladorCSC.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr char kCaminhoAdmCSC[] = "/ws/CscNFCe.asmx";
constexpr char kWsdlAdmCSC[] = "http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe";
constexpr char kActionAdmCSC[] = "http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe/admCscNFCe";

class AdministrarCSC : public test::ConsultasFixture {
 protected:
  AdministrarCSC() {
    Enderecos({{"AdministrarCSCNFCe", kCaminhoAdmCSC}}, "NFCe_SP_H", "1.00");
    nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
    sim.AddService(kCaminhoAdmCSC, kActionAdmCSC, [this](const test::SimRequest&) {
      test::SimResponse r;
      if (falhar) {
        r.status = 500;
        r.body = "falha";
      } else {
        r.body = test::EnvelopeResposta("cscNFCeResult", kWsdlAdmCSC, retorno);
      }
      return r;
    });
  }

  TAdministrarCSCNFCe& Servico() { return nfe.WebServices().AdministrarCSCNFCe(); }

  std::string retorno;
  std::atomic<bool> falhar{false};
};

TEST_F(AdministrarCSC, RevocationIsSentAsTheLayoutWritesItAndItsAnswerRead) {
  retorno = test::RetAdmCscNFCe("2", "3", 153, "CSC revogado", "000001", "0123456789ABCDEF");
  Servico().SetRaizCNPJ("11222333");
  Servico().SetindOP(ioRevogaCSC);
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
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].Action(), kActionAdmCSC);
  EXPECT_THAT(pedidos[0].body, HasSubstr("<soap12:Body><nfeDadosMsg xmlns=\"" + std::string(kWsdlAdmCSC) +
                                         "\">" + pedido + "</nfeDadosMsg></soap12:Body>"));
  EXPECT_THAT(pedidos[0].body, testing::Not(HasSubstr("Header")));
  EXPECT_EQ(Servico().Servico(), kWsdlAdmCSC);
  EXPECT_EQ(Servico().SoapAction(), kActionAdmCSC);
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

  // Request and answer saved under the time stamp with "ped-csc" and "csc"; each file takes the
  // time it is written, so the two stamps may differ by a second.
  EXPECT_THAT(Arquivos(dir / "Salvar"),
              testing::UnorderedElementsAre(testing::MatchesRegex("[0-9]{14}-csc\\.xml"),
                                            testing::MatchesRegex("[0-9]{14}-ped-csc\\.xml")));
}

TEST_F(AdministrarCSC, OnlyCodes150To153AreSuccess) {
  struct Caso {
    int cStat;
    bool sucesso;
  };
  const Caso casos[] = {{149, false}, {150, true}, {151, true}, {153, true}, {154, false}};
  Servico().SetRaizCNPJ("11222333");
  Servico().SetindOP(ioConsultaCSC);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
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
    ADD_FAILURE() << "the exchange did not fail";
  } catch (const EZeltDFeException& e) {
    EXPECT_THAT(e.what(), StartsWith("WebService Administrar CSC da NFC-e:\r\n"
                                     "- Inativo ou Inoperante tente novamente.\r\n"));
  }
}

}  // namespace
}  // namespace jox
