// The five proof finders of the search screen over a fixture archive of events and
// inutilizações.
#include "stored/ComprovanteEvento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stored/ArquivosDePasta.h"
#include "support/SimuladorConsultas.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Keys of documents 123 (NF-e), 123 (NFC-e) and 77 (NF-e) of 11.222.333/0001-81, series 1.
constexpr char kNFe123[] = "35240511222333000181550010000001231000001234";
// Same company, series and number as the key above, but with model 65 in place of 55, so only the
// model can separate the two documents.
constexpr char kNFCe123[] = "35240511222333000181650010000001231000001238";
constexpr char kNFe77[] = "35240511222333000181550010000000771000007771";

// A voided range as the authority returns it: the request (whose service is INUTILIZAR) with
// its answer.
std::string ProcInut(const std::string& id) {
  // The id goes in after "ID", and the tests look for that text to tell which voided range was
  // shown.
  return "<ProcInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><inutNFe "
         "versao=\"4.00\">"
         "<infInut Id=\"ID" +
         id +
         "\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF></infInut>"
         "</inutNFe><retInutNFe "
         "versao=\"4.00\"><infInut><cStat>102</cStat></infInut></retInutNFe></ProcInutNFe>";
}

// Records what the finder reports. Messages, months and focused models pile up over all searches
// of a test, while the text and the PDF path hold only the last proof; the path stays empty until
// one has been shown. The text is copied into a string, because a view need not outlive the call.
struct OuvinteComprovante : IOuvinteComprovante {
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void mesPesquisado(const std::string& m) override { meses.push_back(m); }
  void focarNumero(int modelo) override { focos.push_back(modelo); }
  void mostrarComprovante(const std::string& t, const fs::path& p) override {
    texto = t;
    pdf = p;
  }
  std::vector<std::string> mensagens;
  std::vector<std::string> meses;
  std::vector<int> focos;
  std::string texto;
  fs::path pdf;
};

// Each test files its proofs under a temporary archive and then searches by type and number
// through Localizar, with the recorder standing in for the screen.
class ComprovanteEventoTest : public testing::Test {
 protected:
  ComprovanteEventoTest() {
    // The context names one month folder, but the tests also file proofs in its sibling months and
    // expect them to be found. Neither archive folder is created here; Prova makes those a test
    // needs. The viewing folder is created at once.
    ctx.pastaEvento = dir / "Evento" / "P2024_05";
    ctx.pastaInutilizacao = dir / "Inutilizadas" / "P2024_05";
    ctx.anoBusca = "2024";
    ctx.pastaVisualizacao = dir / "VEEvento";
    fs::create_directories(ctx.pastaVisualizacao);
  }

  // A proof and its PDF in a month of the archive; gives the XML's path.
  fs::path Prova(const char* raiz, const char* mes, const std::string& nome,
                 const std::string& texto, bool comPdf = true) {
    // The PDF takes the XML's name with another extension, which is how the tests expect the
    // finder to pair them. Its content includes the name, so copies can be told apart.
    const fs::path pasta = dir / raiz / mes;
    fs::create_directories(pasta);
    test::WriteFile(pasta / (nome + ".xml"), texto);
    if (comPdf) test::WriteFile(pasta / (nome + ".pdf"), "%PDF-1.4 " + nome);
    return pasta / (nome + ".xml");
  }
  // Builds the name from type, key and sequence, as in "110110", the 44 digits, "01" and
  // "-procEventoNFe". The type is also given to the XML, so name and content agree.
  fs::path Evento(const char* mes, const std::string& tipo, const std::string& chave,
                  const char* seq, const std::string& nProt, bool comPdf = true) {
    return Prova("Evento", mes, tipo + chave + seq + "-procEventoNFe",
                 test::ProcEventoNFe(chave, tipo, nProt), comPdf);
  }
  // The names come in sorted order, so the tests can list them exactly: for one proof, the PDF
  // before the XML.
  std::vector<std::string> Visualizacao() {
    std::vector<std::string> nomes;
    for (const auto& e : EntradasOrdenadas(ctx.pastaVisualizacao))
      nomes.push_back(e.path().filename().string());
    return nomes;
  }
  // The same recorder serves every call in a test, so its lists also hold what earlier searches
  // reported.
  bool Localizar(TipoComprovante tipo, long long numero) {
    return LocalizarComprovante(Comprovante(tipo), ctx, numero, ouvinte);
  }

  test::TempDir dir;
  ContextoComprovante ctx;
  OuvinteComprovante ouvinte;
};

TEST_F(ComprovanteEventoTest, ACorrectionLetterAndACancellationOfOneMonthAreToldApartByTheirText) {
  // Both proofs have the same month, key and sequence; only the event type differs.
  const fs::path cce = Evento("P2024_05", "110110", kNFe123, "01", "135240000000201");
  const fs::path canc = Evento("P2024_05", "110111", kNFe123, "01", test::kProtocoloCancelamento);

  ASSERT_TRUE(Localizar(TipoComprovante::CartaCorrecaoNFe, 123));
  EXPECT_EQ(ouvinte.pdf,
            cce.parent_path() / ("110110" + std::string(kNFe123) + "01-procEventoNFe.pdf"));
  EXPECT_THAT(ouvinte.texto, HasSubstr("<descEvento>Carta de Correcao</descEvento>"));
  EXPECT_THAT(Visualizacao(), ElementsAre(cce.stem().string() + ".pdf", cce.filename().string()));

  ASSERT_TRUE(Localizar(TipoComprovante::CancelamentoNFe, 123));
  EXPECT_THAT(ouvinte.texto, HasSubstr(test::kProtocoloCancelamento));
  // The viewing folder holds only the last proof found.
  EXPECT_THAT(Visualizacao(), ElementsAre(canc.stem().string() + ".pdf", canc.filename().string()));
  // The viewing folder receives a copy equal to the archived XML.
  EXPECT_EQ(test::ReadFile(ctx.pastaVisualizacao / canc.filename()), test::ReadFile(canc));
  // Neither successful search gives a message.
  EXPECT_TRUE(ouvinte.mensagens.empty());
}

TEST_F(ComprovanteEventoTest, OfTwoCorrectionLettersTheHigherSequenceIsShown) {
  Evento("P2024_05", "110110", kNFe123, "01", "135240000000201");
  // The second letter is for the same document and month, so the sequence, 02 against 01, is what
  // decides.
  const fs::path segunda = Evento("P2024_05", "110110", kNFe123, "02", "135240000000202");
  ASSERT_TRUE(Localizar(TipoComprovante::CartaCorrecaoNFe, 123));
  EXPECT_EQ(ouvinte.pdf, segunda.parent_path() / (segunda.stem().string() + ".pdf"));
  EXPECT_THAT(ouvinte.texto, HasSubstr("135240000000202"));
}

TEST_F(ComprovanteEventoTest, DecemberWinsOverMarchAndTheScanStopsThere) {
  Evento("P2024_03", "110111", kNFe123, "01", "135240000000301");
  Evento("P2024_12", "110111", kNFe123, "01", "135240000001201");
  ASSERT_TRUE(Localizar(TipoComprovante::CancelamentoNFe, 123));
  EXPECT_THAT(ouvinte.texto, HasSubstr("135240000001201"));
  // Month 12 is reported twice, and no other month appears: a scan that had gone on to March would
  // have left more entries.
  EXPECT_THAT(ouvinte.meses, ElementsAre("12", "12"));
}

TEST_F(ComprovanteEventoTest, AVoidedRangeIsFoundByItsLastNumberOnlyAndByItsModel) {
  // State 35, 2024, the company, model 55, series 1, numbers 100 to 105; and an NFC-e's 7 to 7.
  const std::string nfe =
      "352411222333000181550010000001000000001"
      "05";
  // The range 7 to 7 has the same first and last number, and its model digits are 65.
  const std::string nfce = "35241122233300018165001000000007000000007";
  // State 2, year 2, company 14, model 2, series 3 and two numbers of 9 digits make 41. The
  // literal is written in two pieces, and a lost digit would shift the fields without any other
  // sign.
  ASSERT_EQ(nfe.size(), 41u);
  Prova("Inutilizadas", "P2024_05", nfe + "-procInutNFe", ProcInut(nfe));
  Prova("Inutilizadas", "P2024_05", nfce + "-procInutNFe", ProcInut(nfce));

  // 100 is inside the range but is its first number, so it is not found; 105, the last, is.
  EXPECT_FALSE(Localizar(TipoComprovante::InutilizacaoNFe, 100));
  ASSERT_TRUE(Localizar(TipoComprovante::InutilizacaoNFe, 105));
  EXPECT_THAT(ouvinte.texto, HasSubstr("ID" + nfe));
  // Number 7 exists only under model 65, so the NF-e finder misses it and the NFC-e finder then
  // succeeds.
  EXPECT_FALSE(Localizar(TipoComprovante::InutilizacaoNFe, 7));
  ASSERT_TRUE(Localizar(TipoComprovante::InutilizacaoNFCe, 7));
  EXPECT_THAT(ouvinte.texto, HasSubstr("ID" + nfce));
  // Two of the four searches failed, and each gave one message and sent the focus back to the
  // field of model 55.
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Nº N.F.e. não foi localizado !", "Nº N.F.e. não foi localizado !"));
  EXPECT_THAT(ouvinte.focos, ElementsAre(55, 55));
}

TEST_F(ComprovanteEventoTest, TheNFCeCancellationIsFiledAsEveryEventAndTheNFeFindersPassItOver) {
  const fs::path canc = Evento("P2024_05", "110111", kNFCe123, "01", test::kProtocoloCancelamento);
  EXPECT_FALSE(Localizar(TipoComprovante::CancelamentoNFe, 123));
  ASSERT_TRUE(Localizar(TipoComprovante::CancelamentoNFCe, 123));
  EXPECT_EQ(ouvinte.pdf, canc.parent_path() / (canc.stem().string() + ".pdf"));
  // The single message comes from the NF-e search; the NFC-e search that followed added none.
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Nº N.F.e. não foi localizado !"));
}

TEST_F(ComprovanteEventoTest, NumberZeroEmptiesTheViewingFolderAndIsNotFound) {
  Evento("P2024_05", "110110", kNFe123, "01", "135240000000201");
  // A leftover of an earlier view, which has to go even though the search finds nothing.
  test::WriteFile(ctx.pastaVisualizacao / "anterior.pdf", "%PDF");
  EXPECT_FALSE(Localizar(TipoComprovante::CartaCorrecaoNFe, 0));
  EXPECT_TRUE(Visualizacao().empty());
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Nº N.F.e. não foi localizado !"));
  // Only one month is reported, so number zero does not lead to a scan of the whole year.
  EXPECT_THAT(ouvinte.meses, ElementsAre("12"));
  EXPECT_TRUE(ouvinte.pdf.empty());
}

TEST_F(ComprovanteEventoTest, AProofWithoutItsPdfIsShownWithTheXmlCopiedAlone) {
  const fs::path cce = Evento("P2024_05", "110110", kNFe77, "01", "135240000000201", false);
  ASSERT_TRUE(Localizar(TipoComprovante::CartaCorrecaoNFe, 77));
  EXPECT_THAT(Visualizacao(), ElementsAre(cce.filename().string()));
  // A path for the PDF is still handed to the screen although no such file exists, so whoever
  // receives it has to check before opening it.
  EXPECT_FALSE(fs::exists(ouvinte.pdf));
}

TEST_F(ComprovanteEventoTest, AFolderNamedWithXmlKeepsItsNameInThePdfsPath) {
  // The folder's name contains "xml", so replacing that text throughout the path would spoil the
  // folder as well; only the extension may change.
  ctx.pastaEvento = dir / "xmlarquivo" / "Evento" / "P2024_05";
  // The proof is filed in April while the context names May, a folder that is not even created
  // here. The finder has to reach the sibling month and keep the rest of the path as it is.
  const fs::path pasta = ctx.pastaEvento.parent_path() / "P2024_04";
  fs::create_directories(pasta);
  const std::string nome = "110110" + std::string(kNFe77) + "01-procEventoNFe";
  test::WriteFile(pasta / (nome + ".xml"),
                  test::ProcEventoNFe(kNFe77, "110110", "135240000000201"));
  test::WriteFile(pasta / (nome + ".pdf"), "%PDF-1.4");
  ASSERT_TRUE(Localizar(TipoComprovante::CartaCorrecaoNFe, 77));
  EXPECT_EQ(ouvinte.pdf, pasta / (nome + ".pdf"));
  EXPECT_THAT(Visualizacao(), UnorderedElementsAre(nome + ".xml", nome + ".pdf"));
}

}  // namespace
}  // namespace jox
