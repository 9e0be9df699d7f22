/*
 * Works the window through simulated clicks, keys and Qt events, then compares the widgets with
 * core.estado and with what the recording ports in gravadas noted: dialog messages, processes
 * started, wakes. The fixture leaves the window on the main panel with a company filled in, and
 * each test sets out from there, two of them going on to a settings tab through aba(). Clicks are
 * mostly followed by processEvents(), so that the queued effects of a panel change are in place
 * before the checks.
 */
#include "app/ui/PainelSuporte.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

#include "JanelaDeTeste.h"
#include "app/ui/PainelConfig.h"
#include "support/SmtpTestServer.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::IsEmpty;

class PainelSuporteTest : public test::JanelaDeTeste {
 protected:
  // The order matters: config.jox is written before the window shows, and the panel and size are
  // set after show(), because the show event brings up the splash and would undo them. The texts
  // go straight into the state; the first test finds the company name again in the support
  // request.
  PainelSuporteTest() {
    test::WriteFile(pasta.path() / "config.jox", "CNPJ|11.222.333/0001-81|SP\r\n");
    janela.show();
    core.estado.setVisible(C::P_RUN, false);
    core.aparencia.redimensionar(815, 566);
    core.estado.setVisible(C::P_NFE);
    core.estado.setText(C::E_CONFIGNOME, "Comercial Exemplo Ltda");
    core.estado.setText(C::E_CONFIGCONTATO, "Maria");
    core.estado.setText(C::E_CONFIGFONES, "(11) 5555-0000");
    core.estado.setText(C::E_ID, "nfe@empresa.com.br");
    QApplication::processEvents();
  }

  // The settings page on the tab of this title.
  void aba(const char* titulo) {
    // The tab is found by its title, so moving tabs about does not break the callers. A title that
    // no tab carries leaves the current page as it was.
    core.configuracao.Image36Click();
    auto& abas = janela.painelConfig().abas();
    for (int i = 0; i < abas.count(); ++i)
      if (abas.tabText(i) == QString::fromUtf8(titulo)) abas.setCurrentIndex(i);
    QApplication::processEvents();
  }
};

TEST_F(PainelSuporteTest, TheMainPanelOpensTheSupportPanelWhoseRemoteToolsStayOff) {
  auto* abrir = achar<QPushButton>("Image5");
  ASSERT_NE(abrir, nullptr);
  EXPECT_EQ(abrir->toolTip(), QString::fromUtf8("Entrar em contato ou solicitar suporte à Equipe JOX"));
  QTest::mouseClick(abrir, Qt::LeftButton);
  QApplication::processEvents();

  ASSERT_TRUE(visivel("P_SUPORTE"));
  EXPECT_FALSE(visivel("P_NFE"));
  auto* memo = achar<QPlainTextEdit>("M_SUPORTE");
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("Empresa: Comercial Exemplo Ltda")));
  // The focus is already in the memo, so the operator can type without clicking first.
  EXPECT_EQ(QApplication::focusWidget(), memo);
  // The remote-support tools are programs of another system: their buttons and the
  // administrator box cannot be used, and nothing is started.
  for (const char* nome : {"Image76", "Image111", "C_SUPADM"}) {
    SCOPED_TRACE(nome);
    ASSERT_NE(achar(nome), nullptr);
    EXPECT_TRUE(achar(nome)->isVisible());
    EXPECT_FALSE(achar(nome)->isEnabled());
  }
  // A click sent to a disabled button must have no effect, so the list of started processes stays
  // empty.
  QTest::mouseClick(achar<QPushButton>("Image76"), Qt::LeftButton);
  QTest::mouseClick(achar<QPushButton>("Image111"), Qt::LeftButton);
  EXPECT_THAT(gravadas.processos.iniciados, IsEmpty());
  EXPECT_FALSE(visivel("L_SUPEMAIL"));

  // Enter in the request's memo makes a new line there.
  memo->moveCursor(QTextCursor::Start);
  // With the cursor at the start, the typed word lands ahead of the text the panel filled in,
  // which lets the check below look for it at the very beginning.
  QTest::keyClicks(memo, QStringLiteral("Ajuda"));
  QTest::keyClick(memo, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), memo);
  // rfind with position 0 can match only at index 0, so this is a prefix test: the state's text
  // must begin with "Ajuda" and the new line.
  EXPECT_TRUE(core.estado.text(C::M_SUPORTE).rfind("Ajuda\n", 0) == 0);
  test::GravarTela(janela, "P_SUPORTE");

  // The clip with an empty watch folder, then the exit.
  QTest::mouseClick(achar<QPushButton>("Image74"), Qt::LeftButton);
  // ElementsAre wants exactly this one message, so it also shows that nothing before it opened a
  // box.
  EXPECT_THAT(gravadas.dialogs.mensagens,
              ElementsAre("Não existe N.F.e./N.F.C.e. em formato .txt a ser emitida."));
  QTest::mouseClick(achar<QPushButton>("Image78"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(visivel("P_SUPORTE"));
  EXPECT_TRUE(visivel("P_NFE"));
}

TEST_F(PainelSuporteTest, TheStartUpPanelOpensItTooAndTheLegalNoticeAndManualAreAtHand) {
  // The constructor left the main panel up, so the splash is put back by hand. Only the visibility
  // changes: the window keeps 815 by 566 until Image78 closes the support panel, and the 190 by
  // 425 checked then is set on that way out.
  core.estado.setVisible(C::P_NFE, false);
  core.estado.setVisible(C::P_RUN, true);
  QApplication::processEvents();
  QTest::mouseClick(achar<QPushButton>("Image6"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(visivel("P_SUPORTE"));
  EXPECT_EQ(janela.size(), QSize(815, 566));
  test::GravarTela(janela, "P_SUPORTE_partida");
  QTest::mouseClick(achar<QPushButton>("Image78"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(visivel("P_SUPORTE"));
  EXPECT_EQ(janela.size(), QSize(190, 425));
  test::GravarTela(janela, "P_RUN_suporte");

  core.aparencia.redimensionar(815, 566);
  core.estado.setVisible(C::P_RUN, false);
  core.estado.setVisible(C::P_NFE, true);
  QApplication::processEvents();
  test::GravarTela(janela, "P_NFE_canal");
  QTest::mouseClick(achar<QPushButton>("Image25"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Manual não encontrado."));
  // The heading is written straight into the state, as nothing in this test fetches a bulletin.
  core.estado.setText(C::L_AVLCAB, "Nova regra do DANFE");
  QTest::mouseClick(achar<QPushButton>("Image9"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(visivel("P_AVLEGAL"));
}

TEST_F(PainelSuporteTest, TheBackupTabOffersTheMountedVolumesAndCopiesTheMonth) {
  test::TempDir drive;
  // A volume with 250 free out of 1000: 750 are used, which is the 75 expected on G_PEN further
  // down.
  gravadas.unidades.unidades = {{drive.path(), 250, 1000}};
  // The folder P2024_05 is what month 05 and year 2024, entered below, must lead to. It holds a
  // single document, hence the bar's maximum and value of 1.
  test::WriteFile(pasta.path() / "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml",
                  "<nfeProc/>");
  aba("Backup");
  auto& abas = janela.painelConfig().abas();
  EXPECT_EQ(abas.tabText(abas.currentIndex() + 1), QStringLiteral("Chave"));

  // A path typed counts once typed whole: a volume that is not mounted is refused.
  auto* unidade = achar<QComboBox>("C_BKPUNID");
  ASSERT_NE(unidade, nullptr);
  unidade->setFocus();
  QTest::keyClicks(unidade, QStringLiteral("/media/pen"));
  EXPECT_THAT(gravadas.dialogs.mensagens, IsEmpty());
  QTest::keyClick(unidade, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Unidade removivel: (/media/pen)  não existe !!!"));
  EXPECT_EQ(unidade->currentText(), QString());

  // The list offers the volume mounted now; choosing it shows its space used.
  unidade->showPopup();
  ASSERT_EQ(unidade->count(), 1);
  EXPECT_EQ(unidade->itemText(0).toStdString(), drive.path().string());
  unidade->hidePopup();
  unidade->setCurrentIndex(0);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // emits it itself.
  emit unidade->activated(0);
  EXPECT_EQ(achar<QProgressBar>("G_PEN")->value(), 75);

  achar<QComboBox>("C_BKPMES")->setEditText(QStringLiteral("05"));
  // Likewise setEditText does not emit editingFinished, which normally comes with Enter or the
  // loss of focus; without these emits the month and year would not count as entered.
  emit achar<QComboBox>("C_BKPMES")->lineEdit()->editingFinished();
  achar<QComboBox>("C_BKPANO")->setEditText(QStringLiteral("2024"));
  emit achar<QComboBox>("C_BKPANO")->lineEdit()->editingFinished();
  // The refusal of the unmounted volume is still recorded; left there, it would make the exact
  // match below fail.
  gravadas.dialogs.mensagens.clear();
  QTest::mouseClick(achar<QPushButton>("Button4"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens,
              ElementsAre("Processo concluído, verifique o espaço da unidade removível!"));
  // The copy keeps the whole source path under the volume. relative_path() drops the leading
  // slash, because joining an absolute path with / would discard the drive's path: /tmp/a has to
  // become tmp/a beneath it.
  EXPECT_TRUE(fs::exists(drive.path() / pasta.path().relative_path() /
                         "NFE/P2024_05/35240511222333000181550010000000011000000016-nfe.xml"));
  auto* nfe = achar<QProgressBar>("G_BKPNFE");
  EXPECT_EQ(nfe->maximum(), 1);
  EXPECT_EQ(nfe->value(), 1);
  EXPECT_EQ(achar<QLabel>("L_BKPNFE")->text(), QStringLiteral("...\\...\\NFE\\P2024_05"));
  EXPECT_EQ(achar<QProgressBar>("G_BKPEV")->value(), 0);
  test::GravarTela(janela, "P_CONFIG_Backup");
}

TEST_F(PainelSuporteTest, TheEmailTabHoldsTheTestMailWhoseBoxesClearUnderThePointer) {
  aba("Email");
  auto* botao = achar<QPushButton>("Image38");
  ASSERT_NE(botao, nullptr);
  EXPECT_TRUE(botao->isVisible());
  // All four boxes are ticked first, so that the clearing has something to show.
  for (C c : {C::C_TEMAIL1, C::C_TEMAIL2, C::C_TEMAIL3, C::C_TEMAIL4}) core.estado.setChecked(c, true);
  EXPECT_TRUE(achar<QCheckBox>("C_TEMAIL4")->isChecked());
  test::GravarTela(janela, "P_CONFIG_Email_teste");
  QEvent entrada(QEvent::Enter);
  // sendEvent delivers the event before it returns, so the boxes can be checked at once; no click
  // is made, and the pointer's entry alone clears them.
  QApplication::sendEvent(botao, &entrada);
  for (const char* nome : {"C_TEMAIL1", "C_TEMAIL2", "C_TEMAIL3", "C_TEMAIL4"})
    EXPECT_FALSE(achar<QCheckBox>(nome)->isChecked()) << nome;
}

// The test mail goes beside the window: the click returns at once with the button off, the
// test's wakes tick the boxes as it passes its stages, and once the server has answered the
// outcome is shown and the button is on again.
TEST_F(PainelSuporteTest, TheTestMailLeavesTheWindowAnsweringWithItsButtonOffUntilItEnds) {
  test::SmtpTestServer servidor(test::SmtpTestServer::Options{});
  // Holding the answer to the message keeps the delivery halfway, so the state in between can be
  // checked without racing it.
  servidor.HoldData(test::kEsperaFolgada);
  core.estado.setText(C::E_HOST, "127.0.0.1");
  core.estado.setText(C::E_PORTA, std::to_string(servidor.Port()));
  core.estado.setChecked(C::C_MAILAUT, false);
  core.estado.setText(C::E_EMAILSDESUPORTE, "suporte@equipejox.com.br");
  aba("Email");
  auto* botao = achar<QPushButton>("Image38");
  ASSERT_NE(botao, nullptr);
  QTest::mouseClick(botao, Qt::LeftButton);
  // No event has been processed since the click, so the button was turned off within the click
  // itself.
  EXPECT_FALSE(botao->isEnabled());
  // The window's events while the server holds the message: the test's wakes show the stages
  // passed.
  const auto inicio = std::chrono::steady_clock::now();
  // Runs the recorded wakes and the window's events on this thread every 10 ms until the condition
  // holds. Both waits count from the same inicio and so share one time limit; the final feito()
  // decides the result even when the time has run out.
  const auto esperar = [&](const std::function<bool()>& feito) {
    while (!feito() && std::chrono::steady_clock::now() - inicio < test::kEsperaFolgada) {
      gravadas.despertador.despachar();
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return feito();
  };
  // Both conditions are needed: the server may already be holding the message while the wake that
  // ticks C_TEMAIL2 has yet to be dispatched.
  ASSERT_TRUE(
      esperar([&] { return servidor.Holding() && achar<QCheckBox>("C_TEMAIL2")->isChecked(); }));
  EXPECT_FALSE(achar<QCheckBox>("C_TEMAIL3")->isChecked());
  EXPECT_FALSE(botao->isEnabled());
  EXPECT_THAT(gravadas.dialogs.mensagens, IsEmpty());

  servidor.ReleaseData();
  // The button coming back on marks the end, so the message and the last box are read only after
  // it.
  ASSERT_TRUE(esperar([&] { return botao->isEnabled(); }));
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Email enviado !!!"));
  EXPECT_TRUE(achar<QCheckBox>("C_TEMAIL4")->isChecked());
  EXPECT_EQ(servidor.Messages().size(), 1u);
}

}  // namespace
}  // namespace jox
