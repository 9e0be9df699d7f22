// The protocol query of a stored document against the local SEFAZ simulator: the copy in the
// query folder takes the component's rewrite, the archive keeps its bytes.
#include "stored/ConsultaProtocolo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "component/services/TNFeConsulta.h"
#include "component/services/TWebServices.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"
#include "support/SimuladorConsultas.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kCaminho[] = "/ws/NFeConsultaProtocolo4.asmx";
constexpr char kCaminho310[] = "/ws/NfeConsulta2.asmx";

class ConsultaProtocolo : public test::ConsultasFixture {
 protected:
  ConsultaProtocolo() {
    nfe.Configuracoes().Arquivos().PathNFe = dir / "GERAXML";
    fs::create_directories(dir / "GERAXML");
    fs::create_directories(consulta);
    Enderecos({{"NfeConsultaProtocolo", kCaminho}});
  }

  // A stored document of the month folder; its digest is the one the authority keeps.
  fs::path Arquivar(int nNF, std::string* chave = nullptr, std::string* digest = nullptr) {
    test::DocumentoArmazenado d;
    d.nNF = nNF;
    const fs::path arquivo = test::ArquivarDocumento(dir / "NFE" / "P2024_05", d, chave);
    if (digest) {
      const std::string xml = test::ReadFile(arquivo);
      const std::size_t a = xml.find("<DigestValue>") + 13;
      *digest = xml.substr(a, xml.find("</DigestValue>") - a);
    }
    return arquivo;
  }

  const fs::path consulta = dir / "CONSULTA";
};

TEST_F(ConsultaProtocolo, AnswerWithTheProtocolRewritesOnlyTheCopy) {
  std::string chave, digest;
  const fs::path arquivo = Arquivar(1234, &chave, &digest);
  const std::string antes = Sha256(test::ReadFile(arquivo));
  // A processed answer whose protocol differs from the stored one: the copy must change.
  sim.AddSefazService(kCaminho, test::ConsultaProtocolo4(digest));
  sim.ScriptService(kCaminho, test::TurnoCom(150, "Autorizado o uso da NF-e, autorização fora de prazo"));
  test::WriteFile(consulta / "anterior.xml", "<velho/>");
  test::WriteFile(consulta / "leiame.txt", "fica");

  CONSULTA_PROTOCOLO(nfe, consulta, arquivo);

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  const TNFeConsulta& c = nfe.WebServices().Consulta();
  EXPECT_EQ(c.cStat(), 150);
  EXPECT_EQ(c.Protocolo(), test::kProtocoloAutorizacao);
  EXPECT_EQ(nfe.Configuracoes().Geral().VersaoDF, ve400);
  ASSERT_EQ(nfe.NotasFiscais().Count(), 1u);
  const NotaFiscal& nota = nfe.NotasFiscais().Items(0);
  EXPECT_EQ(nota.NFe().procNFe.nProt, test::kProtocoloAutorizacao);
  EXPECT_EQ(nota.NFe().procNFe.cStat, 150);

  // The archive keeps its bytes; the copy took the answer's protocol; the other XML left.
  EXPECT_EQ(Sha256(test::ReadFile(arquivo)), antes);
  EXPECT_THAT(test::ReadFile(consulta / arquivo.filename()), HasSubstr("<cStat>150</cStat>"));
  EXPECT_THAT(Arquivos(consulta), ElementsAre(arquivo.filename().string(), "leiame.txt"));
  // The component's NF-e folder is the chain's work folder: the query writes nothing there.
  EXPECT_THAT(Arquivos(dir / "GERAXML"), testing::IsEmpty());
  EXPECT_EQ(nfe.Configuracoes().Arquivos().PathNFe, dir / "GERAXML");
}

TEST_F(ConsultaProtocolo, CancelledAnswerLeavesTheArchiveAndGivesTheCode) {
  std::string chave, digest;
  const fs::path arquivo = Arquivar(1234, &chave, &digest);
  const std::string antes = test::ReadFile(arquivo);
  sim.AddSefazService(kCaminho, test::ConsultaProtocolo4(digest));
  sim.ScriptService(kCaminho, test::TurnoCom(101, "Cancelamento de NF-e homologado"));

  CONSULTA_PROTOCOLO(nfe, consulta, arquivo);

  EXPECT_EQ(nfe.WebServices().Consulta().cStat(), 101);
  EXPECT_EQ(nfe.WebServices().Consulta().XMotivo(), "Cancelamento de NF-e homologado");
  EXPECT_EQ(test::ReadFile(arquivo), antes);
}

TEST_F(ConsultaProtocolo, TwoCallsLeaveOnlyTheSecondCopyAndTheVersionFollowsTheDocument) {
  std::string digest;
  const fs::path primeiro = Arquivar(1234, nullptr, &digest);
  // The second document is of layout 3.10.
  test::DocumentoArmazenado d;
  d.nNF = 77;
  test::ArquivoArmazenado a = test::NFeProcArmazenado(d);
  a.xml = ReplaceAll(a.xml, "<infNFe versao=\"4.00\"", "<infNFe versao=\"3.10\"");
  const fs::path segundo = dir / "NFE" / "P2024_05" / (a.chave + "-nfe.xml");
  test::WriteFile(segundo, a.xml);
  sim.AddSefazService(kCaminho, test::ConsultaProtocolo4(digest));
  // The 3.10 service under its own WSDL; the authority no longer knows the document (217).
  test::SimServicoSefaz v310 = test::ConsultaProtocolo4(digest);
  v310.wsdlNamespace = "http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta2";
  v310.soapAction = v310.wsdlNamespace;
  v310.cStat = 217;
  v310.xMotivo = "Rejeição: NF-e não consta na base de dados da SEFAZ";
  sim.AddSefazService(kCaminho310, v310);
  // One address table holds both versions.
  test::WriteFile(dir / "servicos.ini",
                  "[NFe_SP_H]\r\nNfeConsultaProtocolo_4.00=" + sim.Url(kCaminho) +
                      "\r\nNfeConsultaProtocolo_3.10=" + sim.Url(kCaminho310) + "\r\n");

  CONSULTA_PROTOCOLO(nfe, consulta, primeiro);
  EXPECT_EQ(nfe.Configuracoes().Geral().VersaoDF, ve400);
  CONSULTA_PROTOCOLO(nfe, consulta, segundo);
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());

  EXPECT_EQ(nfe.Configuracoes().Geral().VersaoDF, ve310);
  EXPECT_EQ(nfe.WebServices().Consulta().cStat(), 217);
  EXPECT_THAT(Arquivos(consulta), ElementsAre(segundo.filename().string()));
  EXPECT_EQ(test::ReadFile(consulta / segundo.filename()), a.xml);
  const auto pedidos = sim.Requests();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_THAT(pedidos[1].body, HasSubstr("versao=\"3.10\""));
}

TEST_F(ConsultaProtocolo, AMissingFileFailsAtTheLoadWithTheQueryFolderEmpty) {
  test::WriteFile(consulta / "anterior.xml", "<velho/>");
  EXPECT_THROW(CONSULTA_PROTOCOLO(nfe, consulta, dir / "nao-existe-nfe.xml"), std::exception);
  EXPECT_TRUE(Arquivos(consulta).empty());
  EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
}  // namespace jox
