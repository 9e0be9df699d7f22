// The protocol query against the local simulator: the request by key sent to the key's own
// state, the answer read, and the stored document of the list brought up to date as nfeProc.
#include "component/TNFeConsulta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "component/ConsultasFixture.h"
#include "component/TNotasFiscais.h"
#include "component/TWebServices.h"
#include "model/EZeltNFeException.h"

namespace jox {
namespace {

using test::ConsultasFixture;
using testing::HasSubstr;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;

constexpr char kCaminho[] = "/ws/NFeConsultaProtocolo4.asmx";
// The key of the fixture document: SP, May 2024, CNPJ 11222333000181, model 55, series 1,
// number 1234, normal emission, code 12345678; check digit 9 by modulo 11 (weights 2 to 9 from
// the right), worked out apart from the code.
constexpr char kChave[] = "35240511222333000181550010000012341123456789";

class Consulta : public ConsultasFixture {
 protected:
  Consulta() { nfe.Configuracoes().Arquivos().PathNFe = dir / "nfe"; }

  TNFeConsulta& Servico() { return nfe.WebServices().Consulta(); }

  // The fixture document, loaded from a copy in the test's folder and signed again with the
  // company's certificate.
  NotaFiscal& DocumentoAssinado() {
    std::filesystem::create_directories(dir / "entrada");
    std::filesystem::copy_file(test::TestDataDir() / "nfe" / "nfe-4-itens.xml",
                               dir / "entrada" / "nota.xml");
    EXPECT_TRUE(nfe.NotasFiscais().LoadFromFile(dir / "entrada" / "nota.xml"));
    NotaFiscal& nota = nfe.NotasFiscais().Items(0);
    nota.Assinar();
    return nota;
  }
};

TEST_F(Consulta, AuthorisedAnswerStoresTheProcessedDocument) {
  NotaFiscal& nota = DocumentoAssinado();
  const std::string digest = nota.NFe().signature.DigestValue;
  ASSERT_FALSE(digest.empty());
  sim.AddSefazService(kCaminho, test::ConsultaProtocolo4(digest));
  Enderecos({{"NfeConsultaProtocolo", kCaminho}});

  Servico().SetNFeChave(kChave);
  ASSERT_TRUE(Servico().Executar());
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());

  TNFeConsulta& c = Servico();
  EXPECT_EQ(c.cStat(), 100);
  EXPECT_EQ(c.XMotivo(), "Autorizado o uso da NF-e");
  EXPECT_EQ(c.Msg(), "Autorizado o uso da NF-e");
  EXPECT_EQ(c.Protocolo(), test::kProtocoloAutorizacao);
  EXPECT_EQ(c.protNFe().nProt, test::kProtocoloAutorizacao);
  EXPECT_EQ(c.protNFe().digVal, digest);
  EXPECT_EQ(c.cUF(), 35);
  EXPECT_EQ(c.RetNFeDFe(), "");
  EXPECT_EQ(c.DadosMsg(),
            "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
            "<tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>" +
                std::string(kChave) + "</chNFe></consSitNFe>");

  // The document took the protocol, and its text became nfeProc with the protNFe exactly as
  // the authority sent it.
  EXPECT_EQ(nota.NFe().procNFe.nProt, test::kProtocoloAutorizacao);
  EXPECT_EQ(nota.NFe().procNFe.cStat, 100);
  const std::string& ret = c.RetWS();
  const std::size_t p = ret.find("<protNFe");
  const std::string protNFe = ret.substr(p, ret.find("</protNFe>") + 10 - p);
  const std::string& xml = nota.XMLOriginal();
  EXPECT_THAT(xml, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                              "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns"));
  EXPECT_THAT(xml, HasSubstr(protNFe + "</nfeProc>"));

  // Stored under the document's own name in its folder, and in the file it was loaded from.
  const auto proprio = dir / "nfe" / (std::string(kChave) + "-nfe.xml");
  ASSERT_TRUE(std::filesystem::exists(proprio));
  EXPECT_EQ(test::ReadFile(proprio), xml);
  EXPECT_EQ(test::ReadFile(dir / "entrada" / "nota.xml"), xml);
  EXPECT_EQ(ValidarComXmllint(proprio, "procNFe_v4.00.xsd"), "");

  // Request and answer files named by the key.
  const std::vector<std::string> salvos = Arquivos(dir / "Salvar");
  EXPECT_NE(std::find(salvos.begin(), salvos.end(), std::string(kChave) + "-ped-sit.xml"),
            salvos.end());
  EXPECT_NE(std::find(salvos.begin(), salvos.end(), std::string(kChave) + "-sit.xml"),
            salvos.end());
}

TEST_F(Consulta, DigestOfAnotherDocumentIsRefused) {
  NotaFiscal& nota = DocumentoAssinado();
  const std::string antes = nota.XMLOriginal();
  sim.AddSefazService(kCaminho, test::ConsultaProtocolo4("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
  Enderecos({{"NfeConsultaProtocolo", kCaminho}});
  Servico().SetNFeChave(kChave);

  EXPECT_THAT([&] { Servico().Executar(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("\r\nDigestValue do documento " + std::string(kChave) + " não confere.")));
  EXPECT_EQ(nota.XMLOriginal(), antes);
  EXPECT_FALSE(std::filesystem::exists(dir / "nfe" / (std::string(kChave) + "-nfe.xml")));
}

TEST_F(Consulta, KeyOfAnotherStateAsksThatState) {
  // MG (31), otherwise the fixture key; check digit 0 worked out as above.
  const std::string chaveMG = "31240511222333000181550010000012341123456780";
  sim.AddSefazService(kCaminho, test::ConsultaProtocolo4("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
  // The table is read once: both layouts' addresses from the start.
  test::WriteFile(dir / "servicos.ini",
                  "[NFe_MG_H]\r\nNfeConsultaProtocolo_3.10=" + sim.Url(kCaminho) +
                      "\r\nNfeConsultaProtocolo_4.00=" + sim.Url(kCaminho) + "\r\n");

  Servico().SetNFeChave(chaveMG);
  ASSERT_TRUE(Servico().Executar());
  EXPECT_EQ(Servico().URL(), sim.Url(kCaminho));
  EXPECT_EQ(Servico().cUF(), 31);
  EXPECT_EQ(Servico().Protocolo(), test::kProtocoloAutorizacao);

  // Below layout 4.00 the header names the key's state, not the configured one.
  nfe.Configuracoes().Geral().VersaoDF = ve310;
  std::string enviado;
  nfe.OnTransmit = [&](const std::string& envelope, const std::string&, const std::string&,
                       const std::string&, std::string& retorno, int&, int&) {
    enviado = envelope;
    retorno =
        "<nfeResultMsg><retConsSitNFe versao=\"3.10\"><cStat>217</cStat></retConsSitNFe>"
        "</nfeResultMsg>";
  };
  EXPECT_FALSE(Servico().Executar());
  EXPECT_THAT(enviado, HasSubstr("<nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                                 "NfeConsulta2\"><cUF>31</cUF><versaoDados>3.10</versaoDados>"));
}

TEST_F(Consulta, InvalidKeyIsRefused) {
  const std::string chaves[] = {
      "35240511222333000181550010000012341123456788",  // check digit
      "3524051122233300018155001000001234112345678",   // 43 digits
      "35240511222333000182550010000012341123456780",  // issuer CNPJ, right check digit
  };
  for (const std::string& chave : chaves) {
    SCOPED_TRACE(chave);
    EXPECT_THAT([&] { Servico().SetNFeChave(chave); },
                ThrowsMessage<EZeltNFeException>(StrEq("Chave \"" + chave + "\" inválida.")));
  }
  // Punctuation around a valid key is dropped.
  Servico().SetNFeChave("3524 0511 2223 3300 0181 5500 1000 0012 3411 2345 6789");
  EXPECT_EQ(Servico().NFeChave(), kChave);
}

}  // namespace
}  // namespace jox
