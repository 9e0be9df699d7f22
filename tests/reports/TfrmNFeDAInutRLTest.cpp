// The inutilização document: an answer of the local SEFAZ simulator read back into the
// component's record as the operator's tool reads it, printed and saved by the DANFE
// component, checked on its layout and on its PDF.
#include "reports/TfrmNFeDAInutRLRetrato.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReportsTestSupport.h"
#include "component/messages/TinutNFe.h"
#include "component/services/TNFeInutilizacao.h"
#include "component/services/TWebServices.h"
#include "model/DateTime.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "support/RecordingPrintSink.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Used twice in the fixture, to register the simulated service and to give the component its
// address; the two have to agree for the request to arrive.
constexpr char kCaminho[] = "/ws/NFeInutilizacao4.asmx";

using test::TextoDoItem;

// Joins the simulator, the component and the DANFE component in one setup; sim, nfe and dir come
// from the base fixture. Tests that need a real answer call Inutilizar first, the others fill the
// record themselves or print it empty.
class DocumentoInutilizacao : public test::ConsultasFixture {
 protected:
  DocumentoInutilizacao() : danfe(test::Fonts()) {
    sim.AddSefazService(kCaminho, test::Inutilizacao4());
    Enderecos({{"NfeInutilizacao", kCaminho}});
    nfe.Configuracoes().Arquivos().PathInu = dir / "Inu";
    // Links the two components: nfe can then print through danfe, and danfe can find the record to
    // print when its PDF method is called without arguments.
    danfe.SetZeltNFe(&nfe);
    danfe.SetPathPDF((dir / "Inu").string());
    danfe.MostraPreview = false;
    // Print jobs go to the recorder, so a test can examine them without a printer.
    danfe.SetImpressora(&sink);
  }

  // Number 10 voided, and the answer read into the component's record.
  void Inutilizar() {
    ASSERT_TRUE(nfe.WebServices().Inutiliza("11.222.333/0001-81", "Numeração pulada por falha no sistema", 2024, 55,
                                            1, 10, 10));
    // The service keeps the raw answer in RetWS, while printing works from the InutNFe record, so
    // the answer has to be parsed into it before anything is printed. The range was asked for as
    // 10 to 10, which the document shows as "10 a 10".
    nfe.InutNFe().LerXMLFromString(nfe.WebServices().Inutilizacao().RetWS());
  }

  // Declared before danfe, which holds a pointer to it: members are destroyed in reverse order, so
  // the recorder outlives its user.
  test::RecordingPrintSink sink;
  TZeltNFeDANFeRL danfe;
};

TEST_F(DocumentoInutilizacao, VoidedNumberFromTheSimulator) {
  Inutilizar();
  // Through the component, as the inutilização tool calls it.
  nfe.ImprimirInutilizacaoPDF();
  // The answer's Id is "ID" and the protocol: its digits name the file.
  const auto pdf = dir / "Inu" / (std::string(test::kProtocoloInutilizacao) + "-procInutNFe.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // The component reports the full path of the PDF it has just saved.
  EXPECT_EQ(danfe.ArquivoPDF(), pdf.string());
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  EXPECT_THAT(test::PdfInfoField(pdf, "Page size"), HasSubstr("(A4)"));
  // The text is checked by fragments. The printing date changes with every run, so only its
  // caption is looked for.
  const std::string texto = test::PdfText(pdf);
  for (const std::string& esperado :
       {std::string("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), std::string("INUTILIZAÇÃO DE NUMERAÇÃO"),
        std::string("10 a 10"), std::string("102 - Inutilização de número homologado"),
        std::string(test::kProtocoloInutilizacao), std::string("HOMOLOGAÇÃO - SEM VALOR FISCAL"),
        std::string("NÚMERAÇÃO INUTILIZADA"), std::string("DATA E HORA DA IMPRESSÃO: ")})
    EXPECT_THAT(texto, HasSubstr(esperado));

  // The same record is laid out again without a PDF, because named items tell which value stands
  // in which field. The year asked for as 2024 appears here in two digits, "24".
  const LaidPage p = danfe.PrepararInutilizacao(nfe.InutNFe()).pages.at(0);
  EXPECT_EQ(TextoDoItem(p, "rllOrgao"), "35");
  EXPECT_EQ(TextoDoItem(p, "rllAno"), "24");
  EXPECT_EQ(TextoDoItem(p, "rllModelo"), "55");
  EXPECT_EQ(TextoDoItem(p, "rllSerie"), "1");
  EXPECT_EQ(TextoDoItem(p, "rllNumeracao"), "10 a 10");
  // The date and time are checked by shape only. The expression has to match the whole text, so
  // nothing may follow the seconds.
  EXPECT_THAT(TextoDoItem(p, "rllProtocolo"),
              ::testing::MatchesRegex(std::string(test::kProtocoloInutilizacao) +
                                      " [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
  // The environment is bold; the other values are not.
  EXPECT_TRUE(p.TextItem("rllTipoAmbiente")->font.bold);
  EXPECT_FALSE(p.TextItem("rllStatus")->font.bold);

  // Printed: one job named "Inutilização".
  nfe.ImprimirInutilizacao();
  // One job after both outputs also shows that saving the PDF earlier did not send anything to the
  // printer.
  ASSERT_EQ(sink.jobs.size(), 1u);
  EXPECT_EQ(sink.jobs[0].job.title, "Inutilização");
  EXPECT_EQ(sink.jobs[0].doc.pages.size(), 1u);
}

TEST_F(DocumentoInutilizacao, AnswerWithoutIdNamesTheFileBySuffixAlone) {
  // A stored answer of another authority, without the Id attribute.
  nfe.InutNFe().LerXMLFromString(
      "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut><tpAmb>1</tpAmb>"
      "<verAplic>SP_NFE</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo>"
      "<cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>3</serie><nNFIni>15</nNFIni>"
      "<nNFFin>17</nNFFin><dhRecbto>2024-05-10T10:31:05-03:00</dhRecbto><nProt>135240000000555</nProt>"
      "</infInut></retInutNFe>");
  // Called on danfe itself and without a record, unlike in the test above: it takes the one just
  // read into the linked component.
  danfe.ImprimirINUTILIZACAOPDF();
  // With no digits to take from an Id, the name is the suffix alone, leading hyphen included.
  EXPECT_TRUE(std::filesystem::exists(dir / "Inu" / "-procInutNFe.pdf"));
  const std::string texto = test::PdfText(dir / "Inu" / "-procInutNFe.pdf");
  EXPECT_THAT(texto, HasSubstr("15 a 17"));
  EXPECT_THAT(texto, HasSubstr("PRODUÇÃO"));
  // The environment comes from the answer's tpAmb, here 1. The word for homologation must be
  // missing altogether, as it would mark a valid document as having no fiscal value.
  EXPECT_THAT(texto, Not(HasSubstr("HOMOLOGAÇÃO")));
}

TEST_F(DocumentoInutilizacao, SystemLine) {
  struct Caso {
    std::string sistema;
    std::string usuario;
    std::string linha;
  };
  // System and user are joined by " - " only when both are given; one alone stands without a
  // separator, spaces around the system's name are trimmed, and with neither the default text is
  // used.
  const Caso casos[] = {{"", "MARIA", "MARIA"},
                        {"  JOXPLAU 2.0 ", "MARIA", "JOXPLAU 2.0 - MARIA"},
                        {"JOXPLAU 2.0", "", "JOXPLAU 2.0"},
                        {"", "", TfrmNFeDAInutRLRetrato::kSistemaPadrao}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    // Both fields are set in each case because danfe keeps them between cases. No number was
    // voided here, so the line must also print from an empty record.
    danfe.Sistema = c.sistema;
    danfe.Usuario = c.usuario;
    EXPECT_EQ(TextoDoItem(danfe.PrepararInutilizacao(nfe.InutNFe()).pages.at(0), "rllblSistema"), c.linha);
  }
}

TEST_F(DocumentoInutilizacao, Picture) {
  Inutilizar();
  // Set by hand after the answer was read, so that the picture has a justification to show.
  nfe.InutNFe().RetInutNFe.xJust = "Numeração pulada por falha no sistema";
  danfe.Usuario = "MARIA";
  LaidDocument doc = danfe.PrepararInutilizacao(nfe.InutNFe());
  ASSERT_EQ(doc.pages.size(), 1u);
  // Besides producing the picture, the test requires that the layout check finds no problem on the
  // page.
  EXPECT_THAT(test::LayoutProblems(doc), ::testing::IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(test::WritePagePicture(doc, 0, "inutilizacao")));
}

}  // namespace
}  // namespace jox
