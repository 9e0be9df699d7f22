#include "app/ui/PainelSchemas.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "JanelaDeTeste.h"
#include "support/ArchiveBuilder.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;

class PainelSchemasTest : public test::JanelaDeTeste {
 protected:
  AppState& estado() { return core.estado; }
};

// The notice over the schema panel starts the update; the panel then logs the process and hands
// back to the main panel.
TEST_F(PainelSchemasTest, TheNoticesButtonRunsTheUpdateAndTheLogShowsIt) {
  test::WriteArchive(pasta.path() / "s.zip", test::ArchiveFormat::Zip,
                     {{"PL_009_V4/nfe_v4.00.xsd",
                       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>\n"},
                      {"PL_009_V4/leiame.txt", test::BytesIncompressiveis(70000)}});
  rede.fabricante.Serve("/schemas", test::ReadFile(pasta.path() / "s.zip"));
  auto& e = estado();
  e.setText(C::E_PATHSCHEMAS, (pasta.path() / "Schemas").string());
  e.setText(C::E_SCHEMAS, "PL_009_V4.txt");
  e.setText(C::E_NOMESCHEMA, "schemas_pl009.pdf");
  e.setText(C::E_LINKSCHEMAS, rede.fabricante.Url("/schemas"));
  janela.show();
  // The show event has set the splash and the network time unknown: the main panel's size and
  // the time the start-up would have taken.
  core.aparencia.redimensionar(815, 566);
  core.run.DataRede = "11/12/2026";
  core.run.HoraRede = "02:17:33";
  e.setVisible(C::P_RUN, false);
  e.setVisible(C::P_SCHEMAS);
  e.setVisible(C::P_AVSCHEMAS);
  ASSERT_TRUE(visivel("P_AVSCHEMAS"));
  test::GravarTela(janela, "schemas_aviso");

  QTest::mouseClick(achar<QPushButton>("Button18"), Qt::LeftButton);
  EXPECT_EQ(rede.fabricante.Count("/schemas"), 1);
  EXPECT_TRUE(visivel("P_NFE"));
  EXPECT_FALSE(visivel("P_SCHEMAS"));
  EXPECT_TRUE(std::filesystem::exists(pasta.path() / "Schemas/PL_009_V4.txt"));

  // The panel as it stood at the end, for a person to look at.
  e.setVisible(C::P_NFE, false);
  e.setVisible(C::P_SCHEMAS);
  EXPECT_FALSE(visivel("P_AVSCHEMAS"));
  EXPECT_EQ(achar<QGroupBox>("GroupBox24")->title(), QStringLiteral(" Processo concluído. "));
  EXPECT_TRUE(achar<QPlainTextEdit>("MemoSCH")->toPlainText().endsWith(
      QStringLiteral("11/12/2026 02:17:33 Schemas atualizados !!!")));
  test::GravarTela(janela, "schemas_concluido");
}

TEST_F(PainelSchemasTest, TheUpdatePanelShowsItsBarsAndTheNotice) {
  auto& e = estado();
  janela.show();
  core.aparencia.redimensionar(520, 425);
  e.setVisible(C::P_RUN, false);
  e.setVisible(C::P_DOWNINS);
  e.setValue(C::P_ENTRADA, 4000000);
  e.setValue(C::G0, 90);
  e.setValue(C::G2, 1500000);
  ASSERT_TRUE(visivel("P_DOWNINS"));
  EXPECT_EQ(achar<QProgressBar>("P_ENTRADA")->value(), 4000000);
  EXPECT_EQ(achar<QProgressBar>("G0")->value(), 90);
  EXPECT_EQ(achar<QProgressBar>("G2")->maximum(), 4000000);
  test::GravarTela(janela, "atualizacao_painel");
}

}  // namespace
}  // namespace jox
