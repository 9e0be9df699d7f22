/*
 * Drives the monthly package screen as a user would, by filling the month and year boxes and
 * calling the click handlers, then reads back files, gauges, messages and log lines. Documents are
 * filed as real XML under NFE/P2024_05 of a fresh working folder, and the package is expected in
 * DOCMES. The forms given to the program link a real DANFE component, so the PDF checks look for a
 * file on disk. Paths run from the boxes through Button19 to the linked options and back into the
 * window's state.
 */
#include "app/stored/TelaPacoteMensal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/IFormulariosImpressos.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/app/ProgramaDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;

// The program's DANFE for the tests: the options that matter to a PDF, then linked.
struct Formularios : IFormulariosImpressos {
  // Keeps a copy of the options for the test to inspect, then hands the component a pointer to the
  // member danfe, so this object has to outlive the program that prints through it.
  void vincularDANFE(TZeltNFe& componente, const OpcoesDANFE& o) override {
    opcoes.push_back(o);
    danfe.SetPathPDF(o.PathPDF);
    danfe.MostraPreview = o.MostraPreview;
    danfe.SetCancelada(o.Cancelada);
    componente.SetDANFE(&danfe);
  }
  // ADD_FAILURE marks the test failed but lets it run on, so a wrongly chosen model shows up
  // without a crash.
  void vincularDANFCe(TZeltNFe&, const OpcoesDANFCe&) override { ADD_FAILURE() << "no NFC-e here"; }
  TZeltNFeDANFeRL danfe;
  std::vector<OpcoesDANFE> opcoes;
};

class TelaPacoteMensalTest : public testing::Test {
 protected:
  TelaPacoteMensalTest() { p.montarPastas("2024", "05"); }
  TelaPacoteMensal& tela() { return p.programa.pacoteMensal; }
  AppState& e() { return p.estado(); }

  // Declared before p because members are built in this order and destroyed in reverse: the
  // pointer given to p stays valid for as long as p lives.
  Formularios formularios;
  test::ProgramaDeTeste p{&formularios};
};

TEST_F(TelaPacoteMensalTest, OpeningStopsAutomaticEmissionAndEmptiesTheGauges) {
  e().setTimerOn(Temporizador::T_1A1);
  e().setText(C::G_AUT, " Parar a emissão ");
  e().setValue(C::G_PDF, 40);
  e().setValue(C::GEC07, 2);
  // A left-over index, like the gauges at 40 and 2 above, so that the zeros expected below can
  // come from nothing but the opening.
  tela().gec().IndiceGEC = 9;
  tela().Image51Click();
  EXPECT_FALSE(e().timerOn(Temporizador::T_1A1));
  EXPECT_EQ(e().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_EQ(e().value(C::G_PDF), 0);
  EXPECT_EQ(e().value(C::GEC07), 0);
  EXPECT_EQ(tela().gec().IndiceGEC, 0);
  EXPECT_EQ(e().text(C::E_PATHXMLPDF), (p.trabalho() / "DOCMES").string());
  EXPECT_TRUE(e().visible(C::P_PDF));
  // From index 1, one step has to move GEC01 to 1, which shows that the emptied gauges still
  // advance.
  tela().gec().IndiceGEC = 1;
  tela().gec().AvancarGEC();
  EXPECT_EQ(e().value(C::GEC01), 1);
  tela().Image53Click();
  EXPECT_FALSE(e().visible(C::P_PDF));
}

TEST_F(TelaPacoteMensalTest, OptionOneWritesThePdfIntoTheFolderAndShowsIt) {
  e().setChecked(C::C_PREVIEW);  // the package never previews
  std::string chave;
  test::ArquivarDocumento(p.trabalho() / "NFE" / "P2024_05", {}, &chave);
  e().setText(C::C_MESPDF, "05");
  e().setText(C::C_ANOPDF, "2024");
  tela().Button19Click();

  const fs::path docmes = p.trabalho() / "DOCMES";
  EXPECT_TRUE(fs::exists(docmes / (chave + "-nfe.pdf")));
  EXPECT_TRUE(fs::exists(docmes / (chave + "-nfe.xml")));
  // A gauge of 100 after one document is a full gauge, not a count of files.
  EXPECT_EQ(e().value(C::G_PDF), 100);
  EXPECT_EQ(p.programa.core.run.ChaveAtual, chave);
  EXPECT_THAT(p.portas.enderecos.arquivos, ElementsAre(docmes));
  // Stops here unless the DANFE was linked exactly once, since the next lines index the first
  // entry.
  ASSERT_EQ(formularios.opcoes.size(), 1u);
  EXPECT_EQ(formularios.opcoes[0].PathPDF, docmes.string() + "/");
  EXPECT_FALSE(formularios.opcoes[0].MostraPreview);
  // Afterwards the forms write into the mail folder again.
  EXPECT_EQ(p.programa.core.danfe.PathPDF, e().text(C::E_PATHEMAIL) + "/");
  EXPECT_TRUE(e().enabled(C::Button19));
  EXPECT_THAT(p.portas.dialogs.mensagens, ElementsAre(HasSubstr("Foram gerados: 1 arquivos xml,")));
}

TEST_F(TelaPacoteMensalTest, AnUnreadableDocumentIsNamedInTheMessagePanelAndTheOthersGoOn) {
  std::string chave;
  test::ArquivarDocumento(p.trabalho() / "NFE" / "P2024_05", {}, &chave);
  // The name ends like a good document's, so the file is picked up; its cut-off content is what
  // gets it ignored.
  test::WriteFile(p.trabalho() / "NFE" / "P2024_05" / "quebrado-nfe.xml", "<nfeProc><NFe>");
  e().setText(C::C_MESPDF, "05");
  e().setText(C::C_ANOPDF, "2024");
  tela().Button19Click();

  const fs::path docmes = p.trabalho() / "DOCMES";
  EXPECT_TRUE(fs::exists(docmes / (chave + "-nfe.pdf")));
  EXPECT_FALSE(fs::exists(docmes / "quebrado-nfe.xml"));
  // The two files are counted apart: 1 generated and 1 ignored, not 2 generated.
  EXPECT_THAT(
      p.portas.dialogs.mensagens,
      ElementsAre("Foram gerados: 1 arquivos xml,\re seus respectivos pdf e eventos.\r"
                  "Voce será direcionado para a pasta ...\r"
                  "1 arquivo(s) ignorado(s): veja o quadro de mensagens."));
  EXPECT_TRUE(e().visible(C::M_ERROS));
  EXPECT_EQ(e().text(C::M_ERROS),
            "Duplo Click sobre a tela de mensagens para fechar !!!\n\nPacote do mês 05/2024:\n\n"
            "Arquivo ignorado: quebrado-nfe.xml: o arquivo não contém uma N.F.e.");
  // Contains, because other lines may be in the log as well.
  EXPECT_THAT(
      p.portas.log.linhas,
      testing::Contains(
          "Pacote do mês: Arquivo ignorado: quebrado-nfe.xml: o arquivo não contém uma N.F.e."));
  EXPECT_THAT(p.portas.enderecos.arquivos, ElementsAre(docmes));
  EXPECT_TRUE(e().enabled(C::Button19));
}

}  // namespace
}  // namespace jox
