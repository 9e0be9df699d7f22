// The start-up as the operator sees it: the splash, the probe frame while the bulletin is read,
// the main panel with the clock running and the maker's message, and the legal notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "JanelaDeTeste.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;

class PartidaTelaTest : public test::JanelaDeTeste {
 protected:
  // The files and the time answer must be ready before a test starts the program up. The schema
  // file bears the name the bulletins give in JOX_VSCH400; it is empty, and the start-up still
  // goes through without a message.
  PartidaTelaTest() {
    test::WriteFile(pasta.path() / "config.jox",
                    "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\nEMPRESA|Loja Modelo\r\nHVERAO|16/02/2019|N\r\n"
                    "AMBPROD|N\r\nFORMADEEMISSAO|1\r\n");
    std::filesystem::create_directories(pasta.path() / "Schemas");
    test::WriteFile(pasta.path() / "Schemas" / "leiaute_v4.00.txt", "");
    // 05:17:33 GMT is 02:17:33 at three hours behind, the local time the clock label starts from.
    rede.fabricante.ServeTime("Fri, 11 Dec 2026 05:17:33 GMT");
  }
  AppState& estado() { return core.estado; }
};

TEST_F(PartidaTelaTest, FromTheSplashToTheMainPanelWithTheClockRunning) {
  // The bulletin is made of lines with fields parted by bars, closed by the FIM line. The text in
  // JOX_MS and the 11 in JOX_CM are what L_MENSJOX is later checked for.
  rede.fabricante.Serve(test::RedeDeTeste::kPrimario,
                        "JOX_MNT|N|\r\nJOX_WSAT|S|N|N|\r\nJOX_HVERAODFE|16/02/2019|N|\r\n"
                        "JOX_VNFE400|4.00.utc|S|01/12/2026|\r\nJOX_VSCH400|leiaute_v4.00.txt|\r\n"
                        "JOX_MS|Nova versão do emissor disponível a partir de segunda-feira.|\r\n"
                        "JOX_CM|11|clWhite|$00804000|N|\r\nFIM|FIM|FIM|\r\n");
  janela.show();
  ASSERT_TRUE(visivel("P_RUN"));
  EXPECT_EQ(janela.width(), 190);
  test::GravarTela(janela, "Partida_inicio");

  // The click itself takes the splash away and widens the window from 190 to 520; both are checked
  // with no wait in between.
  QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("B_RUN")), Qt::LeftButton);
  EXPECT_FALSE(visivel("P_RUN"));
  EXPECT_EQ(janela.width(), 520);
  // The probe frame while the bulletin's reading step runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return estado().timerOn(Temporizador::T_PCON); }, 10000));
  // Lets the event loop run a little longer, so the frame is up to date when it is checked and
  // captured.
  QTest::qWait(150);
  EXPECT_TRUE(visivel("OK_NET"));
  EXPECT_EQ(estado().color(C::FAROL1), 0x008000u);
  test::GravarTela(janela, "Partida_sondagem");

  // T_12 running is the sign that the start-up has reached the main panel. If it never comes, the
  // recorded messages are printed, as they may tell where it stopped.
  ASSERT_TRUE(QTest::qWaitFor([&] { return estado().timerOn(Temporizador::T_12); }, 20000))
      << testing::PrintToString(gravadas.dialogs.mensagens);
  EXPECT_TRUE(visivel("P_NFE"));
  EXPECT_EQ(janela.size(), QSize(815, 566));
  // Seven seconds later by the steady clock.
  gravadas.relogio.passo += std::chrono::seconds(7);
  // The step is run by hand after the recorded clock was moved on, so no real seconds are waited
  // for: 02:17:33 plus 7 gives 02:17:40.
  programa.core.passo(Temporizador::T_12);
  const auto* hora = janela.findChild<QLabel*>(QStringLiteral("L_HORA"));
  ASSERT_NE(hora, nullptr);
  EXPECT_EQ(hora->text(), QStringLiteral("11/12/2026 02:17:40"));
  const auto* mensagem = janela.findChild<QLabel*>(QStringLiteral("L_MENSJOX"));
  ASSERT_NE(mensagem, nullptr);
  EXPECT_EQ(mensagem->font().pointSize(), 11);
  EXPECT_TRUE(gravadas.dialogs.mensagens.empty());
  test::GravarTela(janela, "Partida_painel_relogio");
}

TEST_F(PartidaTelaTest, TheLegalNoticeOverTheMainPanel) {
  // This bulletin carries the JOX_AVL lines in place of the maker's message, and the legal notice
  // comes up by itself once the start-up ends.
  rede.fabricante.Serve(test::RedeDeTeste::kPrimario,
                        "JOX_MNT|N|\r\nJOX_WSAT|S|N|N|\r\nJOX_HVERAODFE|16/02/2019|N|\r\n"
                        "JOX_VNFE400|4.00.utc|S|01/12/2026|\r\nJOX_VSCH400|leiaute_v4.00.txt|\r\n"
                        "JOX_AVLCOD|2026-12|3|S|\r\nJOX_AVLCAB|Atualização dos termos de uso|\r\n"
                        "JOX_AVLMENS1|A partir de janeiro o emissor passa a exigir o certificado "
                        "digital A1 renovado.|\r\nJOX_AVLMENS2|Dúvidas: fale com a Equipe JOX.|\r\n"
                        "JOX_AVCM|11|clNavy|clWhite|\r\nJOX_AVLL1|https://termos.example/jox|\r\n"
                        "FIM|FIM|FIM|\r\n");
  janela.show();
  QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("B_RUN")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return estado().timerOn(Temporizador::T_12); }, 20000))
      << testing::PrintToString(gravadas.dialogs.mensagens);
  ASSERT_TRUE(visivel("P_AVLEGAL"));
  EXPECT_TRUE(visivel("C_AVLLI"));
  test::GravarTela(janela, "Partida_aviso_legal");
  // Closing the notice hides only that panel; the main panel beneath it must still be visible.
  QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("Image89")), Qt::LeftButton);
  EXPECT_FALSE(visivel("P_AVLEGAL"));
  EXPECT_TRUE(visivel("P_NFE"));
}

}  // namespace
}  // namespace jox
