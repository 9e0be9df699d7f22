// The distribution service against the local SEFAZ simulator: the request is checked against
// the official schema, every document received is stored under its key, and keys that are not
// the layout's digits never name a file.
#include "component/services/TDistribuicaoDFe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/services/TWebServices.h"
#include "component/ssl/TDFeHttpCurl.h"
#include "model/EZeltDFeException.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorDistribuicao.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

using test::SefazSimulator;
using testing::ElementsAre;
using testing::HasSubstr;

// Used both in the address table and when the service is registered at the simulator; the two have
// to agree for the request to arrive.
constexpr char kCaminhoDistribuicao[] = "/ws/NFeDistribuicaoDFe.asmx";
constexpr char kActionDistribuicao[] =
    "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse";
// The keys inside the fixtures (tests/data/answers/dist-*.xml).
constexpr char kChaveResumo[] = "43240512345678909000550010000012341000012344";
// The digits after the date part are the CNPJ that the fixture asks for, 11222333000181.
constexpr char kChaveNFe[] = "35240511222333000181550010000000421876543219";

std::string Fixture(const std::string& nome) {
  return test::ReadFile(test::TestDataDir() / "answers" / nome);
}

// The recursive iterator throws when the root does not exist, so callers that may find no folder
// test for it first.
std::vector<std::filesystem::path> ArquivosSob(const std::filesystem::path& raiz) {
  std::vector<std::filesystem::path> lista;
  for (const auto& e : std::filesystem::recursive_directory_iterator(raiz))
    if (e.is_regular_file()) lista.push_back(e.path());
  return lista;
}

// Points the component's distribution service at the simulator and sets the query for state 35
// from NSU 0. A test calls Responder with the answer it wants and then Executar.
class Distribuicao : public test::ConsultasFixture {
 protected:
  Distribuicao() {
    // The lookup uses the national section, NFe_AN_H, and the service's own layout 1.01, although
    // the author state is SP.
    Enderecos({{"NFeDistribuicaoDFe", kCaminhoDistribuicao}}, "NFe_AN_H", "1.01");
    TConfiguracoesNFe& c = nfe.Configuracoes();
    // The extra level "base" leaves room inside the temporary folder for a path that climbs out of
    // the download folder, so such a file could be detected.
    c.Arquivos().SetPathSalvar(dir / "base" / "Salvar");
    c.Arquivos().DownloadDFe.PathDownload = dir / "base" / "Down";
    c.Arquivos().Salvar = true;
    c.Arquivos().SalvarEvento = false;
    Servico().SetcUFAutor(35);
    Servico().SetCNPJCPF("11222333000181");
    Servico().SetultNSU("0");
  }

  // Validates the answer against the schema before serving it, so an error in a test's own data
  // shows up here and not as a puzzling failure of the component. Needs xmllint on the machine;
  // its messages are captured and printed on failure.
  void Responder(const std::string& retorno) {
    const std::string arquivo = (dir / "ret.xml").string();
    test::WriteFile(arquivo, retorno);
    std::string saida;
    EXPECT_EQ(test::RunCommand("xmllint --noout --schema " +
                                   (test::SchemasDir() / "retDistDFeInt_v1.01.xsd").string() + " " +
                                   arquivo + " 2>&1",
                               &saida),
              0)
        << saida;
    sim.AddService(kCaminhoDistribuicao, kActionDistribuicao, test::DistribuicaoDFe(sim, retorno));
  }

  // Returns a reference to the component's own service object, so the query set in the constructor
  // is the one Executar sends.
  TDistribuicaoDFe& Servico() { return nfe.WebServices().DistribuicaoDFe(); }
};

TEST_F(Distribuicao, DocumentsAreStoredUnderTheirKeysAndEventsOnlyListed) {
  // One document of each kind. The last NSU, 4, is below the highest, 9, so more is waiting, and
  // the test reads both values back after a single call.
  Responder(test::RetDistDFeInt(
      138, "Documento(s) localizado(s)", "000000000000004", "000000000000009",
      {{"000000000000001", "resNFe_v1.01.xsd", Fixture("dist-resNFe.xml")},
       {"000000000000002", "resEvento_v1.01.xsd", Fixture("dist-resEvento.xml")},
       {"000000000000003", "procNFe_v4.00.xsd", Fixture("dist-procNFe.xml")},
       {"000000000000004", "procEventoNFe_v1.00.xsd", Fixture("dist-procEventoNFe.xml")}}));

  EXPECT_TRUE(Servico().Executar());
  EXPECT_EQ(Servico().Msg(), "Documento(s) localizado(s)");
  EXPECT_EQ(Servico().retDistDFeInt().ultNSU, "000000000000004");
  EXPECT_EQ(Servico().retDistDFeInt().maxNSU, "000000000000009");
  // Event summary: type 110111, the key, sequence "01"; processed event: digits of its Id.
  EXPECT_THAT(Servico().Recusados(), testing::IsEmpty());
  // The list also names the events, although they are not written. In the last name, type, key and
  // sequence follow each other without separators, and the key in it is not kChaveNFe.
  EXPECT_THAT(Servico().ListaArqs(),
              ElementsAre(std::string(kChaveResumo) + "-resNFe.xml",
                          std::string("110111") + kChaveResumo + "01-resEventoNFe.xml",
                          std::string(kChaveNFe) + "-nfe.xml",
                          "1101113524051122233300018155001000000041111111112801"
                          "-procEventoNFe.xml"));

  // With SalvarEvento off only the two documents are written, each the packed element.
  const std::vector<std::filesystem::path> gravados = ArquivosSob(dir / "base" / "Down");
  // An exact count, so a written event would fail here even if both documents were present.
  ASSERT_EQ(gravados.size(), 2u) << testing::PrintToString(gravados);
  for (const auto& [chave, sufixo, elemento] : {std::tuple{kChaveResumo, "-resNFe.xml", "<resNFe"},
                                                std::tuple{kChaveNFe, "-nfe.xml", "<nfeProc"}}) {
    SCOPED_TRACE(sufixo);
    // Captured by name: clang 14 cannot capture a structured binding.
    const auto achado = std::find_if(gravados.begin(), gravados.end(),
                                     [chave = chave, sufixo = sufixo](const auto& p) {
                                       return p.filename() == std::string(chave) + sufixo;
                                     });
    ASSERT_NE(achado, gravados.end());
    EXPECT_THAT(test::ReadFile(*achado), HasSubstr(elemento));
  }
}

// The configured limit of an answer holds for its documents once decompressed: three
// summaries of 400 KiB (a few KiB on the wire) pass 1 MiB together, the answer is refused with
// the limit's name and nothing of it is stored.
TEST_F(Distribuicao, DocumentsPastTheConfiguredLimitRefuseTheAnswer) {
  // The limit is 1,048,576 bytes. Two summaries of 409,600 make 819,200 and still fit; the third
  // brings 1,228,800, which is why the error names NSU 3.
  nfe.Configuracoes().WebServices().SetTamanhoMaximoResposta(1024 * 1024);
  std::string resumo = Fixture("dist-resNFe.xml");
  // Pads with spaces after the root element, which XML allows and which compress to almost
  // nothing. The fixture has to be shorter than 400 KiB, or this would cut it off.
  resumo.resize(400 * 1024, ' ');
  Responder(test::RetDistDFeInt(138, "Documento(s) localizado(s)", "000000000000003",
                                "000000000000003",
                                {{"000000000000001", "resNFe_v1.01.xsd", resumo},
                                 {"000000000000002", "resNFe_v1.01.xsd", resumo},
                                 {"000000000000003", "resNFe_v1.01.xsd", resumo}}));
  // Caught by hand to examine part of the text; the ADD_FAILURE covers the case where nothing is
  // thrown.
  try {
    Servico().Executar();
    ADD_FAILURE() << "the answer was taken";
  } catch (const EZeltDFeException& e) {
    EXPECT_THAT(e.what(), HasSubstr("os documentos descompactados passam do limite de 1 MiB por "
                                    "resposta (Documento NSU 000000000000003; "
                                    "Configuracoes.WebServices.TamanhoMaximoResposta)"));
  }
  // Accepts a missing folder as well as an empty one. The existence check comes first because
  // ArquivosSob would throw without it.
  EXPECT_FALSE(std::filesystem::exists(dir / "base" / "Down") &&
               !ArquivosSob(dir / "base" / "Down").empty());
}

TEST_F(Distribuicao, KeyOutsideTheLayoutWritesNothing) {
  std::string resumo = Fixture("dist-resNFe.xml");
  const std::string chave = "<chNFe>" + std::string(kChaveResumo) + "</chNFe>";
  // Without a match, find gives npos and the replace below would throw, hiding the real cause.
  ASSERT_NE(resumo.find(chave), std::string::npos);
  resumo.replace(resumo.find(chave), chave.size(), "<chNFe>../../x</chNFe>");
  Responder(test::RetDistDFeInt(138, "Documento(s) localizado(s)", "000000000000001",
                                "000000000000001",
                                {{"000000000000001", "resNFe_v1.01.xsd", resumo}}));

  // A refused document does not fail the exchange: the result stays true and the reason goes to
  // Recusados, with the offending value quoted.
  EXPECT_TRUE(Servico().Executar());
  EXPECT_TRUE(Servico().ListaArqs().empty());
  EXPECT_THAT(Servico().Recusados(),
              ElementsAre("Documento do NSU 000000000000001 não gravado: chave inválido(a) no "
                          "retorno: \"../../x\""));
  EXPECT_FALSE(std::filesystem::exists(dir / "base" / "Down") &&
               !ArquivosSob(dir / "base" / "Down").empty());
  // Where the key would lead if used as a name: two levels up from base/Down is the temporary
  // folder itself, and from one subfolder deeper it is base.
  EXPECT_FALSE(std::filesystem::exists(dir / "x-resNFe.xml"));
  EXPECT_FALSE(std::filesystem::exists(dir / "base" / "x-resNFe.xml"));
}

// Code 137 comes with no documents, and Executar must still report true, as it does for 138.
TEST_F(Distribuicao, NothingFoundIsSuccessWithoutFiles) {
  Responder(test::RetDistDFeInt(137, "Nenhum documento localizado", "000000000000009",
                                "000000000000009", {}));
  EXPECT_TRUE(Servico().Executar());
  EXPECT_TRUE(Servico().ListaArqs().empty());
  EXPECT_EQ(Servico().retDistDFeInt().cStat, 137);
}

}  // namespace
}  // namespace jox
