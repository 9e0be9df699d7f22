// The taxpayer-registry query against the local simulator, and Mato Grosso's own body at
// layout 4.00.
#include "component/services/TNFeConsultaCadastro.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "component/services/TWebServices.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

using test::ConsultasFixture;
using testing::HasSubstr;

// Runs the taxpayer-registry query end to end and checks both the request text it builds and the
// fields read from the answer. The fixture ties one path to the simulator and to the address
// table, so a test only sets a number and calls Executar. A scripted turn or a transmit callback
// then replaces the usual answer. Every test works on the service object owned by nfe, so values
// set before Executar are read back from it afterwards.
constexpr char kCaminhoCadastro[] = "/ws/CadConsultaCadastro4.asmx";

class ConsultaCadastro : public ConsultasFixture {
 protected:
  ConsultaCadastro() {
    sim.AddSefazService(kCaminhoCadastro, test::ConsultaCadastro4());
    Enderecos({{"NfeConsultaCadastro", kCaminhoCadastro}});
  }
  // Fetched anew on each call, yet it has to be the same object: the tests set the number through
  // one call and run Executar through another.
  TNFeConsultaCadastro& Servico() { return nfe.WebServices().ConsultaCadastro(); }
};

TEST_F(ConsultaCadastro, RecordFoundByCnpj) {
  Servico().SetCNPJ("11222333000181");
  ASSERT_TRUE(Servico().Executar());
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());

  TNFeConsultaCadastro& c = Servico();
  // The configured state was taken, and is kept.
  EXPECT_EQ(c.UF(), "SP");
  // consCad of layout 2.00, written out from its schema: UF and the one number asked.
  EXPECT_EQ(c.DadosMsg(),
            "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
            "<xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>11222333000181</CNPJ></infCons></ConsCad>");
  EXPECT_EQ(c.cStat(), 111);
  EXPECT_EQ(c.xMotivo(), "Consulta cadastro com uma ocorrência");
  EXPECT_EQ(c.Msg(), "Consulta cadastro com uma ocorrência");
  EXPECT_EQ(c.versao(), "2.00");
  EXPECT_EQ(c.cUF(), 35);
  // An assertion that ends the test, because the next check reads item 0 and needs it to exist.
  ASSERT_EQ(c.RetConsCad().InfCad.Count(), 1);
  EXPECT_EQ(c.RetConsCad().InfCad.Items(0).xNome, "EMPRESA TESTE LTDA");

  // Another answer than 111 or 112 is not a success.
  test::SimTurno turno;
  turno.cStat = 259;
  turno.xMotivo = "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF";
  // No number is set again before the second Executar; the scripted 259 alone turns the result to
  // false.
  sim.ScriptService(kCaminhoCadastro, turno);
  EXPECT_FALSE(Servico().Executar());
  EXPECT_EQ(Servico().Msg(), turno.xMotivo);
}

TEST_F(ConsultaCadastro, OnlyOneNumberIsKept) {
  TNFeConsultaCadastro& c = Servico();
  // The setters run in a ring, IE, CNPJ, CPF and IE again, so each kind of number is seen being
  // displaced by another.
  c.SetIE("110042490114");
  c.SetCNPJ("11222333000181");
  EXPECT_EQ(c.IE(), "");
  c.SetCPF("12345678909");
  EXPECT_EQ(c.CNPJ(), "");
  EXPECT_EQ(c.CPF(), "12345678909");
  // An empty value clears nothing else.
  c.SetCNPJ("");
  EXPECT_EQ(c.CPF(), "12345678909");
  c.SetIE("110042490114");
  EXPECT_EQ(c.CPF(), "");
  EXPECT_EQ(c.IE(), "110042490114");
}

TEST_F(ConsultaCadastro, MatoGrossoTakesItsOwnBody) {
  // Written before Executar, which needs an MT address when it looks up the state's service.
  test::WriteFile(dir / "servicos.ini",
                  "[NFe_MT_H]\r\nNfeConsultaCadastro_4.00=" + sim.Url(kCaminhoCadastro) + "\r\n");
  std::string enviado;
  // Stands in for the network: it keeps the envelope and supplies the answer. The lambda holds
  // enviado by reference, so that string must outlive the calls.
  nfe.OnTransmit = [&](const std::string& envelope, const std::string&, const std::string&,
                       const std::string&, std::string& retorno, int&, int&) {
    enviado = envelope;
    retorno =
        "<nfeResultMsg><retConsCad versao=\"2.00\"><infCons><cStat>111</cStat></infCons>"
        "</retConsCad></nfeResultMsg>";
  };
  Servico().SetUF("MT");
  Servico().SetCNPJ("11222333000181");
  EXPECT_TRUE(Servico().Executar());
  EXPECT_THAT(enviado,
              HasSubstr("<soap12:Body><consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/"
                        "nfe/wsdl/CadConsultaCadastro4\"><nfeDadosMsg><ConsCad xmlns=\"http://"
                        "www.portalfiscal.inf.br/nfe\" versao=\"2.00\">"));
  // Opening and closing tags are matched apart, leaving the query's content between them unchecked
  // here.
  EXPECT_THAT(enviado, HasSubstr("</ConsCad></nfeDadosMsg></consultaCadastro></soap12:Body>"));
  // The usual body element is back for the next state.
  EXPECT_EQ(Servico().BodyElement(), "nfeDadosMsg");
}

}  // namespace
}  // namespace jox
