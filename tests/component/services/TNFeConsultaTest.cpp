// The protocol query against the local simulator: the request by key sent to the key's own
// state, the answer read, and the stored document of the list brought up to date as nfeProc.
#include "component/services/TNFeConsulta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "component/documents/TNotasFiscais.h"
#include "component/services/TWebServices.h"
#include "model/DateTime.h"
#include "model/EZeltNFeException.h"
#include "support/SimuladorCSC.h"
#include "tests/fixtures/ConsultasFixture.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using test::ConsultasFixture;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;

constexpr char kCaminhoConsulta[] = "/ws/NFeConsultaProtocolo4.asmx";
// The key of the fixture document: SP, May 2024, CNPJ 11222333000181, model 55, series 1,
// number 1234, normal emission, code 12345678; check digit 9 by modulo 11 (weights 2 to 9 from
// the right), worked out apart from the code.
constexpr char kChaveConsulta[] = "35240511222333000181550010000012341123456789";
constexpr char kCancelada[] = "Cancelamento de NF-e homologado";

// The signed NF-e element of a document's text, as the processed document carries it.
std::string ElementoNFe(const std::string& xml) {
  const std::size_t inicio = xml.find("<NFe xmlns");
  const std::size_t fim = xml.find("</NFe>", inicio);
  return inicio == std::string::npos || fim == std::string::npos
             ? ""
             : xml.substr(inicio, fim + 6 - inicio);
}

// The document with its events: the processed document's content (the NF-e and its protocol)
// and the answer's events, each in an element of the answer's version (4.00).
std::string NFeDFe(const std::string& conteudoNFeProc, const std::string& eventos) {
  return std::string(test::kDeclaracaoXml) + "<NFeDFe><procNFe versao=\"4.00\">" + conteudoNFeProc +
         "</procNFe><procEventoNFe versao=\"4.00\">" + eventos + "</procEventoNFe></NFeDFe>";
}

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
  sim.AddSefazService(kCaminhoConsulta, test::ConsultaProtocolo4(digest));
  Enderecos({{"NfeConsultaProtocolo", kCaminhoConsulta}});

  Servico().SetNFeChave(kChaveConsulta);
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
                std::string(kChaveConsulta) + "</chNFe></consSitNFe>");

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
  const auto proprio = dir / "nfe" / (std::string(kChaveConsulta) + "-nfe.xml");
  ASSERT_TRUE(std::filesystem::exists(proprio));
  EXPECT_EQ(test::ReadFile(proprio), xml);
  EXPECT_EQ(test::ReadFile(dir / "entrada" / "nota.xml"), xml);
  EXPECT_EQ(ValidarComXmllint(proprio, "procNFe_v4.00.xsd"), "");

  // Request and answer files named by the key.
  const std::vector<std::string> salvos = Arquivos(dir / "Salvar");
  EXPECT_NE(std::find(salvos.begin(), salvos.end(), std::string(kChaveConsulta) + "-ped-sit.xml"),
            salvos.end());
  EXPECT_NE(std::find(salvos.begin(), salvos.end(), std::string(kChaveConsulta) + "-sit.xml"),
            salvos.end());
}

TEST_F(Consulta, AuthorisedWithEventsSavesTheDocumentWithItsEvents) {
  NotaFiscal& nota = DocumentoAssinado();
  const std::string digest = nota.NFe().signature.DigestValue;
  const std::string assinada = ElementoNFe(nota.XMLOriginal());
  ASSERT_FALSE(assinada.empty());
  const std::string cce = test::ProcEventoNFe(kChaveConsulta, "110110", "135240000000201");
  sim.AddSefazService(kCaminhoConsulta, test::ConsultaProtocolo4(digest, cce));
  Enderecos({{"NfeConsultaProtocolo", kCaminhoConsulta}});

  Servico().SetNFeChave(kChaveConsulta);
  ASSERT_TRUE(Servico().Executar());

  // A correction letter is no cancellation: the authorisation gives the protocol.
  TNFeConsulta& c = Servico();
  EXPECT_EQ(c.Protocolo(), test::kProtocoloAutorizacao);
  EXPECT_EQ(c.DhRecbto(), EncodeDateTime(2024, 5, 10, 10, 31, 1));
  EXPECT_EQ(c.Msg(), "Autorizado o uso da NF-e");
  ASSERT_EQ(c.procEventoNFe().Count(), 1);
  const TRetEventoNFe& evento = c.procEventoNFe().Items(0).RetEventoNFe;
  EXPECT_EQ(evento.XML, cce);
  ASSERT_EQ(evento.retEvento.Count(), 1);
  EXPECT_EQ(evento.retEvento.Items(0).RetInfEvento.tpEvento, teCCe);
  EXPECT_EQ(evento.retEvento.Items(0).RetInfEvento.nProt, "135240000000201");

  // The signed document alone became nfeProc, and the document with its events was built from
  // that nfeProc's content and the answer's events.
  const std::string protocolo = test::ProtNFeAutorizado(kChaveConsulta, "2", digest);
  EXPECT_EQ(nota.XMLOriginal(), std::string(test::kDeclaracaoXml) +
                                    "<nfeProc versao=\"4.00\" "
                                    "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                                    assinada + protocolo + "</nfeProc>");
  const std::string esperado = NFeDFe(assinada + protocolo, cce);
  EXPECT_EQ(c.RetNFeDFe(), esperado);

  // Both saved in the document's folder.
  EXPECT_THAT(Arquivos(dir / "nfe"), testing::ElementsAre(std::string(kChaveConsulta) + "-NFeDFe.xml",
                                                          std::string(kChaveConsulta) + "-nfe.xml"));
  EXPECT_EQ(test::ReadFile(dir / "nfe" / (std::string(kChaveConsulta) + "-NFeDFe.xml")), esperado);
  EXPECT_EQ(test::ReadFile(dir / "nfe" / (std::string(kChaveConsulta) + "-nfe.xml")), nota.XMLOriginal());

  // Generated again from its fields, the document keeps the protocol as the authority sent it.
  EXPECT_THAT(nota.GerarXML(), testing::EndsWith("</NFe>" + protocolo + "</nfeProc>"));
}

TEST_F(Consulta, CancelledByEventKeepsTheAuthorisedDocumentButNotItsStatus) {
  NotaFiscal& nota = DocumentoAssinado();
  const std::string digest = nota.NFe().signature.DigestValue;
  sim.AddSefazService(kCaminhoConsulta, test::ConsultaProtocolo4(digest));
  Enderecos({{"NfeConsultaProtocolo", kCaminhoConsulta}});
  Servico().SetNFeChave(kChaveConsulta);
  ASSERT_TRUE(Servico().Executar());
  ASSERT_TRUE(nota.Confirmada());
  const std::string processado = nota.XMLOriginal();

  // The same key asked again after its cancellation.
  const std::string cancelamento =
      test::ProcEventoNFe(kChaveConsulta, "110111", test::kProtocoloCancelamento);
  test::SimServicoSefaz cancelada = test::ConsultaProtocolo4(digest, cancelamento);
  cancelada.cStat = 101;
  cancelada.xMotivo = kCancelada;
  sim.AddSefazService(kCaminhoConsulta, cancelada);
  ASSERT_TRUE(Servico().Executar());

  // The cancellation event gives protocol, time and message; the answer keeps its own.
  TNFeConsulta& c = Servico();
  EXPECT_EQ(c.cStat(), 101);
  EXPECT_EQ(c.XMotivo(), kCancelada);
  EXPECT_EQ(c.Protocolo(), test::kProtocoloCancelamento);
  EXPECT_EQ(c.DhRecbto(), EncodeDateTime(2024, 5, 11, 16, 45, 10));
  EXPECT_EQ(c.Msg(), "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(c.protNFe().nProt, test::kProtocoloAutorizacao);
  EXPECT_EQ(c.retCancNFe().cStat, 0);
  ASSERT_EQ(c.procEventoNFe().Count(), 1);
  EXPECT_EQ(c.procEventoNFe().Items(0).RetEventoNFe.retEvento.Items(0).RetInfEvento.tpEvento,
            teCancelamento);

  // Without AtualizarXMLCancelado the stored text stays the authorised nfeProc, while the
  // document's status is the authority's: cancelled, no longer confirmed.
  EXPECT_EQ(nota.XMLOriginal(), processado);
  EXPECT_EQ(nota.NFe().procNFe.cStat, 101);
  EXPECT_EQ(nota.NFe().procNFe.nProt, test::kProtocoloAutorizacao);
  EXPECT_TRUE(nota.Cancelada());
  EXPECT_FALSE(nota.Confirmada());

  // The document with its cancellation is kept beside it.
  const std::size_t abre = processado.find('>', processado.find("<nfeProc")) + 1;
  const std::string conteudo = processado.substr(abre, processado.rfind("</nfeProc>") - abre);
  const std::string esperado = NFeDFe(conteudo, cancelamento);
  EXPECT_EQ(c.RetNFeDFe(), esperado);
  EXPECT_EQ(test::ReadFile(dir / "nfe" / (std::string(kChaveConsulta) + "-NFeDFe.xml")), esperado);
  EXPECT_EQ(test::ReadFile(dir / "nfe" / (std::string(kChaveConsulta) + "-nfe.xml")), processado);
}

TEST_F(Consulta, CancelledDocumentTakesTheCancellationWhenAsked) {
  const std::string digest = DocumentoAssinado().NFe().signature.DigestValue;
  sim.AddSefazService(kCaminhoConsulta, test::ConsultaProtocolo4(digest));
  Enderecos({{"NfeConsultaProtocolo", kCaminhoConsulta}});
  Servico().SetNFeChave(kChaveConsulta);
  ASSERT_TRUE(Servico().Executar());
  // The authorised document as the operator opens it later: read from its stored nfeProc,
  // protocol text included.
  const auto arquivo = dir / "nfe" / (std::string(kChaveConsulta) + "-nfe.xml");
  const std::string salvo = test::ReadFile(arquivo);
  nfe.NotasFiscais().Clear();
  ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(arquivo));
  NotaFiscal& nota = nfe.NotasFiscais().Items(0);
  ASSERT_EQ(nota.NFe().procNFe.nProt, test::kProtocoloAutorizacao);

  test::SimServicoSefaz cancelada = test::ConsultaProtocolo4(
      digest, test::ProcEventoNFe(kChaveConsulta, "110111", test::kProtocoloCancelamento));
  cancelada.cStat = 101;
  cancelada.xMotivo = kCancelada;
  sim.AddSefazService(kCaminhoConsulta, cancelada);
  nfe.Configuracoes().Geral().AtualizarXMLCancelado = true;
  nfe.Configuracoes().Arquivos().Salvar = false;
  ASSERT_TRUE(Servico().Executar());

  const TProcNFe& p = nota.NFe().procNFe;
  EXPECT_EQ(p.nProt, test::kProtocoloCancelamento);
  EXPECT_EQ(p.cStat, 101);
  EXPECT_EQ(p.xMotivo, kCancelada);
  EXPECT_EQ(p.dhRecbto, EncodeDateTime(2024, 5, 11, 16, 45, 10));

  // The document generated again ends in a protocol written from those fields, not in the
  // authorisation it carried; its signature still holds and the whole is a valid nfeProc.
  const std::string& xml = nota.XMLOriginal();
  EXPECT_THAT(xml, HasSubstr("</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
                             "<verAplic>SIMULADOR-1.0</verAplic><chNFe>" +
                             std::string(kChaveConsulta) + "</chNFe><dhRecbto>2024-05-11T16:45:10"));
  EXPECT_THAT(
      xml, testing::EndsWith("<nProt>" + std::string(test::kProtocoloCancelamento) +
                             "</nProt><digVal>" + digest + "</digVal><cStat>101</cStat><xMotivo>" +
                             kCancelada + "</xMotivo></infProt></protNFe></nfeProc>"));
  EXPECT_THAT(xml, Not(HasSubstr(test::kProtocoloAutorizacao)));
  test::WriteFile(dir / "cancelada.xml", xml);
  EXPECT_EQ(ValidarComXmllint(dir / "cancelada.xml", "procNFe_v4.00.xsd"), "");
  std::string saida;
  EXPECT_EQ(
      test::RunCommand("xmlsec1 --verify --enabled-key-data x509 --id-attr:Id infNFe "
                       "--trusted-pem " +
                           client.caPem.string() + " " + (dir / "cancelada.xml").string() + " 2>&1",
                       &saida),
      0)
      << saida;

  // With Arquivos.Salvar off nothing is written.
  EXPECT_EQ(test::ReadFile(arquivo), salvo);
  EXPECT_FALSE(std::filesystem::exists(dir / "nfe" / (std::string(kChaveConsulta) + "-NFeDFe.xml")));
}

TEST_F(Consulta, KeyOfNoListedDocumentIsOnlyReported) {
  // A cancellation of the layouts before events, for another key of the same issuer; its
  // check digit 9 worked out as for the fixture key.
  const std::string outra = "35240511222333000181550010000000421876543219";
  std::string resposta = test::ReadFile(test::TestDataDir() / "answers" / "retConsSitNFe-101.xml");
  resposta = resposta.substr(resposta.find("<retConsSitNFe"));
  test::SimTurno turno;
  turno.body = test::EnvelopeResposta(
      "nfeResultMsg", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4", resposta);
  sim.AddSefazService(kCaminhoConsulta, test::ConsultaProtocolo4(""));
  sim.ScriptService(kCaminhoConsulta, turno);
  Enderecos({{"NfeConsultaProtocolo", kCaminhoConsulta}});

  NotaFiscal& nota = DocumentoAssinado();
  const std::string antes = nota.XMLOriginal();
  // The listed document's environment is the one asked for, whatever the configuration says:
  // only the homologation section has the address.
  nfe.Configuracoes().WebServices().Ambiente = taProducao;

  Servico().SetNFeChave(outra);
  ASSERT_TRUE(Servico().Executar());
  EXPECT_THAT(Servico().DadosMsg(), HasSubstr("<tpAmb>2</tpAmb>"));

  TNFeConsulta& c = Servico();
  EXPECT_EQ(c.cStat(), 101);
  EXPECT_EQ(c.Protocolo(), "135240000000999");
  EXPECT_EQ(c.DhRecbto(), EncodeDateTime(2024, 5, 11, 16, 45, 10));
  EXPECT_EQ(c.Msg(), kCancelada);
  EXPECT_EQ(c.retCancNFe().cStat, 101);
  EXPECT_EQ(c.retCancNFe().nProt, "135240000000999");
  EXPECT_EQ(c.retCancNFe().chNFE, outra);
  EXPECT_EQ(c.retCancNFe().verAplic, "SP_NFE_PL_006");
  EXPECT_EQ(c.protNFe().nProt, "135240000000142");
  EXPECT_EQ(c.RetNFeDFe(), "");

  // The listed document is not touched and nothing is saved for it.
  EXPECT_EQ(nota.XMLOriginal(), antes);
  EXPECT_EQ(nota.NFe().procNFe.cStat, 0);
  EXPECT_EQ(nota.NFe().procNFe.nProt, "");
  EXPECT_TRUE(Arquivos(dir / "nfe").empty());

  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Inicio TNFeConsulta");
  EXPECT_EQ(log[1],
            "Versão Layout: 4.00 \r\n"
            "Identificador: " +
                outra +
                " \r\n"
                "Ambiente: 2 \r\n"
                "Versão Aplicativo: SP_NFE_PL009_V4 \r\n"
                "Status Código: 101 \r\n"
                "Status Descrição: Cancelamento de NF-e homologado \r\n"
                "UF: SP \r\n"
                "Chave Acesso: " +
                outra +
                " \r\n"
                "Recebimento: 11/05/2024 16:45:10 \r\n"
                "Protocolo: 135240000000999 \r\n"
                "Digest Value: q1w2e3r4t5y6u7i8o9p0a1s2d3E= \r\n");
}

TEST_F(Consulta, DigestOfAnotherDocumentIsRefused) {
  NotaFiscal& nota = DocumentoAssinado();
  const std::string antes = nota.XMLOriginal();
  sim.AddSefazService(kCaminhoConsulta, test::ConsultaProtocolo4("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
  Enderecos({{"NfeConsultaProtocolo", kCaminhoConsulta}});
  Servico().SetNFeChave(kChaveConsulta);

  EXPECT_THAT([&] { Servico().Executar(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("\r\nDigestValue do documento " + std::string(kChaveConsulta) + " não confere.")));
  EXPECT_EQ(nota.XMLOriginal(), antes);
  EXPECT_FALSE(std::filesystem::exists(dir / "nfe" / (std::string(kChaveConsulta) + "-nfe.xml")));
}

TEST_F(Consulta, KeyOfAnotherStateAsksThatState) {
  // MG (31), otherwise the fixture key; check digit 0 worked out as above.
  const std::string chaveMG = "31240511222333000181550010000012341123456780";
  sim.AddSefazService(kCaminhoConsulta, test::ConsultaProtocolo4("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
  // The table is read once: both layouts' addresses from the start.
  test::WriteFile(dir / "servicos.ini",
                  "[NFe_MG_H]\r\nNfeConsultaProtocolo_3.10=" + sim.Url(kCaminhoConsulta) +
                      "\r\nNfeConsultaProtocolo_4.00=" + sim.Url(kCaminhoConsulta) + "\r\n");

  Servico().SetNFeChave(chaveMG);
  ASSERT_TRUE(Servico().Executar());
  EXPECT_EQ(Servico().URL(), sim.Url(kCaminhoConsulta));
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
  EXPECT_EQ(Servico().NFeChave(), kChaveConsulta);
}

}  // namespace
}  // namespace jox
