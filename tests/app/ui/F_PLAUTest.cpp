/*
 * Drives the program's window with simulated clicks and keys and checks that widgets and program
 * state agree. The base fixture supplies the window, the core behind it, a temporary folder and
 * ports that record messages and started processes. Control goes both ways: a click or a key
 * reaches a handler that changes `core.estado`, and a change made in `core.estado` shows on the
 * widget of the same name. A test that needs a configuration writes it before `janela.show()`,
 * since the first panel depends on it. Tests that measure the main panel resize the window and let
 * pending events run before they read any geometry.
 */
#include "app/ui/F_PLAU.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <filesystem>
#include <string>
#include <vector>

#include "JanelaDeTeste.h"
#include "app/core/AppCore.h"
#include "app/pipeline/ContingenciaOffline.h"
#include "app/program/Programa.h"
#include "app/ui/JanelaQt.h"
#include "app/ui/PainelConfig.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "support/app/RedeDeTeste.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;

// Adds two helpers to the shared window fixture. Widgets are reached by object name through
// `achar`, so a renamed widget breaks these tests at run time, not when they are compiled.
class F_PLAUTest : public test::JanelaDeTeste {
 protected:
  // On the box or circle, where a click counts (a wide button's middle may be past its text).
  static void clicar(QAbstractButton* b) {
    // A radio button 200 pixels wide with a short caption is hit at x = 6, where its circle is;
    // the default point, the middle, would be x = 100. The height is halved so that the click
    // lands on the row of the circle whatever the font.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }

  // Call it before `janela.show()`: with this file in the folder the window opens on P_RUN,
  // without it on P_NOVO. The text is made of `NAME|value` lines, each ended by "\r\n".
  void escreverConfig(const std::string& texto) {
    test::WriteFile(pasta.path() / "config.jox", texto);
  }
};

// The lookups go by object name through the whole widget tree, and the other tests use the same
// names. The checks on the names are EXPECT, with the name printed, so one run lists every missing
// widget instead of stopping at the first.
TEST_F(F_PLAUTest, PanelsTimersAndSettingsCarryTheirNames) {
  for (const char* nome :
       {"P_RUN",       "P_NOVO",       "P_NFE",       "P_CONFIG",  "P_OBRIGADO", "P_CONSCAD",
        "P_AVLEGAL",   "P_SUPORTE",    "P_VEPDFS",    "P_PDF",     "P_VEMAIL",   "P_OUTROS",
        "P_ERROEMAIL", "P_REESCREVER", "P_PESQMANIF", "P_PESQXML", "P_EMAIL",    "P_CAPTURA",
        "G_STATUS",    "M_ERROS",      "L_HORA",      "VETXT",     "P_CERTAV",   "L_ENTRADA",
        "L_CERTAV",    "B_RUN",        "E_NOVOCNPJ",  "C_NOVAUF",  "Button1",    "Image36",
        "Image11",     "S_ACHANFSE",   "Image88"})
    EXPECT_NE(janela.findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
  // Every setting the operator edits on the settings page.
  for (const char* nome : {"E_PATHTXT",
                           "E_PATHPDF",
                           "C_SXML",
                           "C_SPDF",
                           "E_PATHCONSCAD",
                           "E_PATHBOLBAN1",
                           "E_PATHBOLBAN5",
                           "E_CNPJCONT1",
                           "E_CNPJCONT2",
                           "E_CNPJCONT3",
                           "E_CERTNUM",
                           "E_CERTSENHA",
                           "R_NORMAL",
                           "R_CONTINGENCIA",
                           "R_EPEC",
                           "R_FSDA",
                           "R_OFFLINE",
                           "R_SVCAN",
                           "R_SVCRS",
                           "R_AMBPROD",
                           "R_AMBHOMO",
                           "R_SKYPEIE",
                           "R_SKYPEGC",
                           "R_SKYPEMF",
                           "C_PREVIEW",
                           "S_NUMCOPIAS",
                           "E_NOMEIMP",
                           "S_DANFELARGCOD",
                           "S_DANFEDECIMAIS",
                           "R_DANFEINFADPRODSEP",
                           "R_DANFEINFADPRODPROD",
                           "R_DANFEINFADPRODNAO",
                           "C_DANFEDETITEM",
                           "C_DANFEFANTA",
                           "R_DANFERETRATO",
                           "R_DANFEPAISAGEM",
                           "C_DANFEEAN",
                           "E_CORALTERNA",
                           "QUADROCORALTERNA",
                           "C_DANFEDETZEBRADO",
                           "S_DANFEFONTE",
                           "C_PREVIEWC",
                           "C_DANFECFANTA",
                           "C_DANFEC2LINHAS",
                           "C_DANFECEAN",
                           "E_NOMEIMPCONS",
                           "S_NUMCOPIASC",
                           "S_DANFECLARGESQ",
                           "S_DANFECLARGDIR",
                           "S_DANFECLARGBOBINA",
                           "C_DANFECLOGOLAT",
                           "C_DANFECQRLAT",
                           "C_PREVIEWNFSe",
                           "C_EMAILNFSe",
                           "S_NUMCOPIASNFSe",
                           "R_NFSEPREFADEFINIR",
                           "R_NFSEPREFQUELMARINDA",
                           "E_1EMAILCONTABIL",
                           "E_4EMAILCONTABIL",
                           "E_HOST",
                           "C_MAILAUT",
                           "E_SENHA",
                           "E_PORTA",
                           "R_SSL1",
                           "R_SSL2",
                           "R_SSL3",
                           "R_SSL23",
                           "E_ID",
                           "E_EMAILNOME",
                           "E_EMAILFONE",
                           "E_EMAILCONT",
                           "C_CONTPDF",
                           "E_EMAILBKP",
                           "E_SITENFE",
                           "E_SITENFSE",
                           "E_NFSEHOST",
                           "E_NFSENAMESPACE",
                           "S_NFSECONEXAO",
                           "S_NFSETEMPO",
                           "S_ESPERATXT"})
    EXPECT_NE(janela.findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
  // Names and intervals come from the program's own table, so a timer added there is checked here
  // without touching the test.
  for (const auto& t : TabelaTemporizadores()) {
    // The length goes along with the pointer, so the lookup does not rely on the name ending in a
    // zero byte.
    auto* timer = janela.findChild<QTimer*>(QString::fromUtf8(t.nome.data(), t.nome.size()));
    // It has to stop the test here, because the next line reads through the pointer.
    ASSERT_NE(timer, nullptr) << t.nome;
    EXPECT_EQ(timer->interval(), t.intervaloMs);
  }
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("joxPlau"));
  // The passwords never show on the screen.
  EXPECT_EQ(achar<QLineEdit>("E_CERTSENHA")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(achar<QLineEdit>("E_SENHA")->echoMode(), QLineEdit::Password);
}

// No config.jox is written, so the window opens on the first-run panel. The button must then do
// three things: write the file, start the program once more and take this window away.
TEST_F(F_PLAUTest, FirstRunFromAnEmptyFolderWritesTheConfigurationAndStartsAgain) {
  janela.show();
  ASSERT_TRUE(achar("P_NOVO")->isVisible());
  EXPECT_FALSE(achar("P_RUN")->isVisible());
  EXPECT_EQ(janela.size(), QSize(190, 425));
  test::GravarTela(janela, "P_NOVO");

  // The CNPJ and the state chosen below end up in one line of the file,
  // `CNPJ|11.222.333/0001-81|SP`, with the punctuation kept as typed.
  QTest::keyClicks(achar<QLineEdit>("E_NOVOCNPJ"), QStringLiteral("11.222.333/0001-81"));
  achar<QComboBox>("C_NOVAUF")->setCurrentText(QStringLiteral("SP"));
  QTest::mouseClick(achar<QPushButton>("Button1"), Qt::LeftButton);
  // Lets whatever the click left in the event queue run before the file and the recorded starts
  // are read.
  QApplication::processEvents();

  // The file is searched for two lines rather than compared whole, so settings added to the first
  // configuration later do not break this test. PATHTXT is expected to be the working folder,
  // without a closing separator.
  const std::string texto = test::ReadFile(pasta.path() / "config.jox");
  EXPECT_NE(texto.find("CNPJ|11.222.333/0001-81|SP\r\n"), std::string::npos);
  EXPECT_NE(texto.find("PATHTXT|" + pasta.path().string() + "\r\n"), std::string::npos);
  // The start is recorded by the test's port. The count is asserted first because entry 0 is read
  // next; a second entry would mean the program was started twice.
  ASSERT_EQ(gravadas.processos.iniciados.size(), 1u);
  EXPECT_EQ(gravadas.processos.iniciados[0].programa, gravadas.processos.executavel);
  // The new run has to start in the same folder, or it would not find the config.jox just written
  // and would ask for the first-run data again.
  EXPECT_EQ(gravadas.processos.iniciados[0].pasta, pasta.path());
  EXPECT_FALSE(janela.isVisible());
}

TEST_F(F_PLAUTest, WithAConfigurationTheStartUpFrameShowsAndTheSettingsReachTheWidgets) {
  // Traced to the widgets below: FORMADEEMISSAO 3 checks R_EPEC, AMBPROD S checks R_AMBPROD,
  // DANFEFORMATO P checks R_DANFEPAISAGEM (P is for landscape here, not for portrait), EMAILSSL 23
  // checks R_SSL23, and the third field of the CNPJ line, MG, fills E_NETUF.
  escreverConfig(
      "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|MG\r\nFORMADEEMISSAO|3\r\nAMBPROD|S\r\n"
      "DANFEFORMATO|P\r\nDANFEMOSTRAEAN|S\r\nEMAILSSL|23\r\nVTT|5\r\n");
  janela.show();
  EXPECT_TRUE(achar("P_RUN")->isVisible());
  EXPECT_FALSE(achar("P_NOVO")->isVisible());
  test::GravarTela(janela, "P_RUN");
  EXPECT_TRUE(achar<QRadioButton>("R_EPEC")->isChecked());
  EXPECT_TRUE(achar<QRadioButton>("R_AMBPROD")->isChecked());
  EXPECT_FALSE(achar<QRadioButton>("R_AMBHOMO")->isChecked());
  EXPECT_TRUE(achar<QRadioButton>("R_DANFEPAISAGEM")->isChecked());
  EXPECT_TRUE(achar<QCheckBox>("C_DANFEEAN")->isChecked());
  EXPECT_TRUE(achar<QRadioButton>("R_SSL23")->isChecked());
  // The text has no line of its own for this box, yet it is expected checked together with the
  // R_SSL23 button.
  EXPECT_TRUE(achar<QCheckBox>("C_MAILAUT")->isChecked());
  EXPECT_EQ(achar<QLineEdit>("E_NETUF")->text(), QStringLiteral("MG"));
}

TEST_F(F_PLAUTest, TheOperatorsClicksRunTheSettingsHandlers) {
  escreverConfig("CNPJ|11.222.333/0001-81|SP\r\n");
  janela.show();
  // P_RUN is hidden by hand and the settings page is opened through its handler, so the test does
  // not depend on the start-up steps. The page must be visible before the simulated clicks, and
  // each tab is made current before its controls are used.
  core.estado.setVisible(C::P_RUN, false);
  core.configuracao.Image36Click();
  ASSERT_TRUE(achar("P_CONFIG")->isVisible());
  auto& abas = janela.painelConfig().abas();

  // Emission tab: a click sets the component's emission type and the main panel's label.
  abas.setCurrentIndex(6);
  clicar(achar<QRadioButton>("R_SVCAN"));
  // One click has to reach two places: the emission type the component will use and the label the
  // operator reads. If they parted, the panel would announce one type while another was in force.
  EXPECT_EQ(core.zelt.Configuracoes().Geral().FormaEmissao(), teSVCAN);
  EXPECT_EQ(core.estado.text(C::L_TPEMISSAO), "Tipo de Emissão: SVCAN.");
  // A second click on the checked button keeps it checked.
  clicar(achar<QRadioButton>("R_SVCAN"));
  EXPECT_TRUE(achar<QRadioButton>("R_SVCAN")->isChecked());
  EXPECT_FALSE(achar<QRadioButton>("R_NORMAL")->isChecked());

  // Mail tab: a TLS button checks the authentication box; clearing the box clears the buttons.
  abas.setCurrentIndex(8);
  test::GravarTela(janela, "P_CONFIG_Email");
  clicar(achar<QRadioButton>("R_SSL2"));
  EXPECT_TRUE(achar<QCheckBox>("C_MAILAUT")->isChecked());
  // The box was checked by the R_SSL2 click above, so this click clears it.
  clicar(achar<QCheckBox>("C_MAILAUT"));
  EXPECT_FALSE(achar<QRadioButton>("R_SSL2")->isChecked());
  // Both sides are checked, since the widgets and the state each keep the choice: no button
  // checked and an empty optional for the group. Qt keeps the checked button of an exclusive group
  // checked even against `setChecked(false)`, so reaching "none" takes more than an ordinary
  // update.
  EXPECT_FALSE(core.estado.checkedInGroup(C::R_SSL1).has_value());

  // A folder edit gets its closing separator when the focus leaves it.
  abas.setCurrentIndex(1);
  // The result is compared with exactly the typed path plus "/", so the edit must start empty; the
  // configuration above has no PATHTXT line.
  auto* txt = achar<QLineEdit>("E_PATHTXT");
  txt->setFocus();
  QTest::keyClicks(txt, QString::fromStdString(pasta.path().string()));
  // Tab takes the focus away, and that is what adds the separator. The state and the edit are then
  // both compared, so a correction made in one of them alone is caught.
  QTest::keyClick(txt, Qt::Key_Tab);
  EXPECT_EQ(core.estado.text(C::E_PATHTXT), pasta.path().string() + "/");
  EXPECT_EQ(txt->text().toStdString(), pasta.path().string() + "/");
  test::GravarTela(janela, "P_CONFIG_Caminhos");
}

// The number differs from a valid one only in its last check digit. Over the first thirteen digits
// of 11.222.333/0001-8 the weighted sum is 120, 120 mod 11 is 10, and 11 - 10 gives 1, so the
// ending 81 is valid and 82 is not.
TEST_F(F_PLAUTest, AnInvalidContactCnpjIsToldAndKeepsTheFocus) {
  escreverConfig("CNPJ|11.222.333/0001-81|SP\r\n");
  janela.show();
  core.estado.setVisible(C::P_RUN, false);
  core.configuracao.Image36Click();
  janela.painelConfig().abas().setCurrentIndex(0);
  test::GravarTela(janela, "P_CONFIG_Empresa");
  auto* cnpj = achar<QLineEdit>("E_CNPJCONT1");
  cnpj->setFocus();
  // With the old text selected, the typed number replaces whatever the configuration put in the
  // edit instead of being added to it.
  cnpj->selectAll();
  QTest::keyClicks(cnpj, QStringLiteral("11.222.333/0001-82"));
  QTest::keyClick(cnpj, Qt::Key_Tab);
  // Exactly one message: giving the focus back to the edit must not run the check a second time.
  ASSERT_EQ(gravadas.dialogs.mensagens.size(), 1u);
  EXPECT_EQ(gravadas.dialogs.mensagens[0], "Atenção: O C.N.P.J. é inválido !!!");
  EXPECT_EQ(QApplication::focusWidget(), cnpj);
}

// No configuration is written, so the first-run panel shows, and its three controls make a short,
// closed focus ring to walk through.
TEST_F(F_PLAUTest, EnterMovesTheFocusForwardAndWrapsAtTheLastControl) {
  janela.show();
  QWidget* ordem[] = {achar("E_NOVOCNPJ"), achar("C_NOVAUF"), achar("Button1")};
  ordem[0]->setFocus();
  // `QApplication::focusWidget()` is null while the window is not active, so pending events run
  // before the loop relies on it.
  QApplication::processEvents();
  for (int i = 0; i < 3; ++i) {
    QWidget* antes = QApplication::focusWidget();
    // Stops the test if the focus is elsewhere, since the key would go to the wrong widget or to a
    // null pointer. In the last turn i = 2, and (2 + 1) % 3 = 0 expects the first control again.
    ASSERT_EQ(antes, ordem[i]);
    QTest::keyClick(antes, Qt::Key_Return);
    QApplication::processEvents();
    // The last control of the first-run panel hands the focus back to the first one.
    EXPECT_EQ(QApplication::focusWidget(), ordem[(i + 1) % 3]) << i;
  }
  // Enter on the button moved the focus without pressing it.
  EXPECT_TRUE(gravadas.processos.iniciados.empty());
}

// Here the changes start in the state, with no click or key: each setter is followed by a look at
// the matching widget property.
TEST_F(F_PLAUTest, TheWidgetsMirrorEveryPropertyOfTheState) {
  escreverConfig("CNPJ|11.222.333/0001-81|SP\r\n");
  janela.show();
  core.estado.setVisible(C::P_RUN, false);
  core.estado.setVisible(C::P_NFE);
  QApplication::processEvents();
  core.estado.setWidth(C::OK_ASS, 33);
  EXPECT_EQ(achar("OK_ASS")->width(), 33);
  core.estado.setText(C::G_STATUS, " Status da NFE: Validando ... ");
  EXPECT_EQ(achar<QGroupBox>("G_STATUS")->title(),
            QString::fromUtf8(" Status da NFE: Validando ... "));
  core.estado.setColor(C::L_AMBIENTE, kCorVermelha);
  EXPECT_EQ(achar("L_AMBIENTE")->palette().color(QPalette::WindowText), QColor(Qt::red));
  core.estado.setVisible(C::M_ERROS);
  // The state's text breaks lines with a lone "\r"; the widget must show it as a line break, which
  // `toPlainText()` gives back as "\n".
  core.estado.setText(C::M_ERROS, "Rejeição: 539\rDuplicidade");
  EXPECT_TRUE(achar("M_ERROS")->isVisible());
  EXPECT_EQ(achar<QPlainTextEdit>("M_ERROS")->toPlainText(),
            QStringLiteral("Rejeição: 539\nDuplicidade"));
  core.estado.setEnabled(C::B_AUT, false);
  EXPECT_FALSE(achar("B_AUT")->isEnabled());
  core.estado.setValue(C::P_AUT, 70);
  EXPECT_EQ(achar<QProgressBar>("P_AUT")->value(), 70);
  // No events are processed between switching the timer on and off, so its timeout cannot run and
  // only the on and off state is tested.
  core.estado.setTimerOn(Temporizador::T_12);
  EXPECT_TRUE(achar<QTimer>("T_12")->isActive());
  core.estado.setTimerOn(Temporizador::T_12, false);
  EXPECT_FALSE(achar<QTimer>("T_12")->isActive());
  // The watch folder view lists the folder the state names.
  core.estado.setText(C::E_PATHTXT, pasta.path().string());
  auto* vetxt = achar<QListView>("VETXT");
  auto* modelo = qobject_cast<QFileSystemModel*>(vetxt->model());
  ASSERT_NE(modelo, nullptr);
  // The root index is turned back into a path and compared, which shows that the list follows
  // E_PATHTXT when the state changes it.
  EXPECT_EQ(modelo->filePath(vetxt->rootIndex()).toStdString(), pasta.path().string());
}

TEST_F(F_PLAUTest, ScreenshotsOfTheMainPanelAndTheSettingsPage) {
  escreverConfig("CNPJ|11.222.333/0001-81|SP\r\nFORMADEEMISSAO|1\r\nAMBPROD|N\r\n");
  janela.show();
  core.estado.setVisible(C::P_RUN, false);
  core.aparencia.redimensionar(815, 566);
  core.estado.setVisible(C::P_NFE);
  // A fixed day, so that what is drawn from this date does not change with the day the test runs.
  core.run.DataRede = "31/05/2024";
  core.certificado.CERTVEVENC();
  const auto png = test::GravarTela(janela, "P_NFE");
  // The size only shows that a picture of some substance was written; its contents are not
  // compared with anything.
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  core.configuracao.Image36Click();
  auto& abas = janela.painelConfig().abas();
  // The loop follows the number of tabs, so a tab added later gets its picture too, named by its
  // index from P_CONFIG_0 on.
  for (int i = 0; i < abas.count(); ++i) {
    abas.setCurrentIndex(i);
    const auto arquivo = test::GravarTela(janela, "P_CONFIG_" + std::to_string(i));
    EXPECT_GT(std::filesystem::file_size(arquivo), 1000u);
  }
}

// The NFC-e issued offline that wait in the program's queue: the main panel counts them and
// names those SEFAZ refused; an empty queue hides the line.
TEST_F(F_PLAUTest, TheMainPanelCountsTheOfflineNfceThatWait) {
  escreverConfig("CNPJ|11.222.333/0001-81|SP\r\n");
  janela.show();
  core.estado.setVisible(C::P_RUN, false);
  core.aparencia.redimensionar(815, 566);
  core.estado.setVisible(C::P_NFE);
  QApplication::processEvents();
  ContingenciaOffline& offline = programa.emissao.offline;
  // Shown first with nothing queued, to prove that the line is hidden for an empty queue and does
  // not merely start out hidden.
  offline.mostrar();
  EXPECT_FALSE(achar("L_OFFLINE")->isVisible());

  const FilaOffline fila = offline.fila();
  // The keys agree with the entries built below: after 35 (state), 2405 (year and month) and the
  // CNPJ come 65 for NFC-e, series 001, the number 000000077 or 000000078, and 9 for offline
  // emission.
  const std::string chaves[] = {"35240511222333000181650010000000779000000019",
                                "35240511222333000181650010000000789000000016"};
  // i = 0 gives note 77 issued at 14:20, merely waiting; i = 1 gives note 78 at 14:21, already
  // refused with code 778. The line must therefore count 2 and name just the second.
  for (int i = 0; i < 2; ++i) {
    NFCeOffline n;
    n.chave = chaves[i];
    n.numero = std::to_string(77 + i);
    n.emissao = "2024-05-10T14:2" + std::to_string(i) + ":00-03:00";
    n.arquivado = pasta.path() / "NFE" / "P2024_05" / (chaves[i] + "-nfe.xml");
    if (i == 1) {
      n.cStatRejeicao = 778;
      n.motivoRejeicao = "Rejeição: Informado NCM inexistente";
    }
    fila.enfileirar(n, "<NFe/>");
  }
  // The queue was filled directly, so the panel is asked to read it again before the label is
  // checked.
  offline.mostrar();
  auto* linha = achar<QLabel>("L_OFFLINE");
  EXPECT_TRUE(linha->isVisible());
  EXPECT_EQ(linha->text(),
            QStringLiteral(
                "NFC-e emitidas off-line aguardando transmissão: 2\n"
                "NFC-e nº 78 rejeitada pela SEFAZ: 778 - Rejeição: Informado NCM inexistente"));
  test::GravarTela(janela, "P_NFE_offline");

  // Entries leave the queue by their key. With both gone, the next `mostrar()` has to hide the
  // line that was visible a moment ago.
  for (const std::string& chave : chaves) fila.remover(chave);
  offline.mostrar();
  EXPECT_FALSE(linha->isVisible());
}

// Every lamp lit and every mark shown: each caption keeps its whole text, clear of the next
// row, beside a lamp clear of the next lamp, whatever band the main panel shows beside them (the
// homologation pre-run's, the maker's message, the duplicate recovery's, the certificate's
// warning, the offline NFC-e line, all at once).
TEST_F(F_PLAUTest, TheLampCaptionsStandWholeBesideTheirLitLamps) {
  janela.show();
  core.estado.setVisible(C::P_RUN, false);
  core.aparencia.redimensionar(815, 566);
  core.estado.setVisible(C::P_NFE);
  // In the order of the rows, paired by index with `legendas` below. The names do not match the
  // captions: OK_XML stands beside "Validação", OK_TX beside "DANFE", OK_DANFE beside "Email" and
  // OK_EMAIL beside "Concluído". Reordering either list breaks the pairing.
  const Controle lampadas[] = {C::OK_ASS, C::OK_XML,   C::OK_VALIDOU, C::OK_TXRX,
                               C::OK_TX,  C::OK_DANFE, C::OK_EMAIL};
  // The width is what lights a lamp in this layout, so 40 is also the width expected of each
  // lamp's geometry further down.
  for (Controle c : lampadas) core.estado.setWidth(c, 40);
  for (Controle c : {C::L_XVALIDA, C::L_XEMAIL, C::BE1, C::BE2, C::BE3, C::BE4, C::BE5, C::BE6,
                     C::BE7, C::BE8, C::BE9})
    core.estado.setVisible(c);
  struct Faixas {
    const char* nome;
    std::vector<Controle> visiveis;
  };
  // The same rows are measured with no band, with one, and with five at once, which leaves the
  // least room.
  const Faixas casos[] = {
      {"none", {}},
      {"homologation pre-run", {C::P_HOMO}},
      {"every band", {C::P_HOMO, C::QR_MENSJOX, C::P_DUPLICOK, C::P_CERTAV, C::L_OFFLINE}},
  };
  for (const Faixas& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // One window serves the three cases, so the bands of the previous case are hidden before this
    // case shows its own.
    for (Controle c : {C::P_HOMO, C::QR_MENSJOX, C::P_DUPLICOK, C::P_CERTAV, C::L_OFFLINE})
      core.estado.setVisible(c, false);
    core.estado.setText(C::L_2REJ, "Nota nº: 000301, teve duas tentativas de emissão rejeitadas.");
    core.estado.setText(C::L_MENSJOX, "Mensagem do fabricante");
    core.estado.setText(C::L_CERTAV, "O Certificado Digital vence em: 10/06/2024, restam 10 dias.");
    core.estado.setText(C::L_OFFLINE, "NFC-e emitidas off-line aguardando transmissão: 2");
    for (Controle c : caso.visiveis) core.estado.setVisible(c);
    // The layout is brought up to date by the pending events; without this the geometry read below
    // could still be that of the previous case.
    QApplication::processEvents();
    auto* status = achar<QGroupBox>("G_STATUS");
    ASSERT_NE(status, nullptr);
    const char* legendas[] = {"Assinatura",   "Validação", "Transmissão / Retorno",
                              "Arquivamento", "DANFE",     "Email",
                              "Concluído"};
    QRect anterior, lampadaAnterior;
    for (std::size_t i = 0; i < std::size(legendas); ++i) {
      SCOPED_TRACE(legendas[i]);
      QLabel* legenda = nullptr;
      // The captions are found by their text, so a caption whose wording changes fails the
      // assertion below.
      for (auto* l : status->findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8(legendas[i])) legenda = l;
      ASSERT_NE(legenda, nullptr);
      const QRect r = legenda->geometry();
      const QFontMetrics fm(legenda->font());
      EXPECT_GE(r.width(), fm.horizontalAdvance(legenda->text()));
      EXPECT_GE(r.height(), fm.height());
      EXPECT_TRUE(status->contentsRect().contains(r));
      auto* lampada = achar(std::string(NomeControle(lampadas[i])).c_str());
      ASSERT_NE(lampada, nullptr);
      const QRect l = lampada->geometry();
      EXPECT_EQ(l.width(), 40);
      // Measured from the end of the text, not from the label's edge, as the label may be wider
      // than its text. A caption at x = 10 with 80 pixels of text needs its lamp at x = 96 or
      // beyond.
      EXPECT_GE(l.left(), r.left() + fm.horizontalAdvance(legenda->text()) + 6);
      if (i > 0) {
        // `bottom()` is the last pixel row inside the rectangle. A caption ending at row 34 lets
        // the next one start at 37 at the earliest, which leaves rows 35 and 36 clear; lamps keep
        // four clear rows. The first row has nothing above it and is skipped.
        EXPECT_GT(r.top(), anterior.bottom() + 2);
        EXPECT_GT(l.top(), lampadaAnterior.bottom() + 4);
      }
      anterior = r;
      lampadaAnterior = l;
    }
    // The mails' lamps on the mail step's row, right of its lamp and its mark, each clear of the
    // next.
    const char* emails[] = {"BE1", "BE2", "BE3", "BE4", "BE5", "BE6", "BE7", "BE8", "BE9"};
    // OK_DANFE is the lamp on the "Email" row, as paired above. From left to right the row holds
    // this lamp, the L_XEMAIL mark, then BE1 to BE9.
    const QRect lampadaEmail = achar("OK_DANFE")->geometry();
    EXPECT_GT(achar(emails[0])->geometry().left(), achar("L_XEMAIL")->geometry().right());
    EXPECT_GT(achar("L_XEMAIL")->geometry().left(), lampadaEmail.right());
    // Two pixels of tolerance, since items of different heights centred on one row may round
    // differently.
    EXPECT_LE(std::abs(achar(emails[0])->geometry().center().y() - lampadaEmail.center().y()), 2);
    for (std::size_t i = 1; i < std::size(emails); ++i)
      EXPECT_GT(achar(emails[i])->geometry().left(), achar(emails[i - 1])->geometry().right() + 1)
          << emails[i];
    // The lamps were just shown to run from left to right, so the last one is the one that would
    // leave the frame first.
    EXPECT_TRUE(status->contentsRect().contains(achar(emails[8])->geometry()));
    // Each band shown whole: its text is not squeezed below its own height.
    for (Controle c : caso.visiveis) {
      // The name is copied into a string because `achar` is given a C string; the temporary lives
      // until the call ends.
      auto* w = achar(std::string(NomeControle(c)).c_str());
      ASSERT_NE(w, nullptr);
      EXPECT_GE(w->height(), w->minimumSizeHint().height()) << NomeControle(c);
    }
    // `caso` is a reference into the array, so the difference of addresses is its index, 0 to 2.
    // Taking `caso` by value in the loop would make this subtraction meaningless.
    test::GravarTela(janela, std::string("P_NFE_lampadas_") + std::to_string(&caso - casos));
  }
}

// The duplicate button runs the recovery while no document is on its way, and is disabled while
// one is (the start panel hidden).
TEST_F(F_PLAUTest, TheDuplicityButtonRunsTheRecoveryAndItsNoticeShowsWhileItRuns) {
  janela.show();
  core.estado.setVisible(C::P_RUN, false);
  core.aparencia.redimensionar(815, 566);
  core.estado.setVisible(C::P_NFE);
  // An existing but empty folder: the recovery finds no TXT and says so, and that message is the
  // proof that the click reached it.
  core.estado.setText(C::E_PATHTXT, (pasta.path() / "entrada").string());
  std::filesystem::create_directories(pasta.path() / "entrada");
  auto* botao = achar<QPushButton>("Image55");
  ASSERT_NE(botao, nullptr);
  EXPECT_EQ(botao->toolTip(), QString::fromUtf8("Duplicidade de N.F.E."));
  QTest::mouseClick(botao, Qt::LeftButton);
  EXPECT_EQ(gravadas.dialogs.mensagens,
            std::vector<std::string>{"Não foi encontrado nenhum arquivo .TXT!!!"});
  // While a document is on its way (the start panel hidden) the button does not answer.
  core.estado.setVisible(C::P_PROCNFE, false);
  EXPECT_FALSE(botao->isEnabled());
  // The click on the disabled button must leave the count at the one message from before.
  QTest::mouseClick(botao, Qt::LeftButton);
  EXPECT_EQ(gravadas.dialogs.mensagens.size(), 1u);
  core.estado.setVisible(C::P_PROCNFE);
  EXPECT_TRUE(botao->isEnabled());

  auto* aviso = achar<QLabel>("P_DUPLICOK");
  ASSERT_NE(aviso, nullptr);
  // The recovery above has already ended, so its notice must be hidden again; it is then shown
  // through the state to check its text.
  EXPECT_FALSE(aviso->isVisible());
  core.estado.setVisible(C::P_DUPLICOK);
  core.estado.setValue(C::P_PREVIA, 4);
  EXPECT_TRUE(aviso->isVisible());
  EXPECT_EQ(aviso->text(), QString::fromUtf8("Procedimento de duplicidade de N.F.E. em andamento"));
  test::GravarTela(janela, "P_NFE_duplicidade");
}

// The watch folder's notices on the main panel, one per line, the room taken from the folder's
// list: a line wider than the panel is cut (with "…"), and the pointer resting on them shows each
// whole, the text as it is (a "</NFe>" shown, not taken for markup).
TEST_F(F_PLAUTest, TheWatchFolderNoticesShowWholeUnderThePointer) {
  janela.show();
  core.estado.setVisible(C::P_RUN, false);
  core.aparencia.redimensionar(815, 566);
  core.estado.setVisible(C::P_NFE);
  // The first notice is there for its length, the second for the "</NFe>" inside it, and the third
  // makes up the number of lines the label must have room for.
  const std::string linhas[] = {
      "O arquivo c-nota.txt não foi emitido: Certificado Digital não Encontrado. Caso utilize "
      "cartão, coloque-o e re-inicie o aplicativo. Ele fica na pasta de entrada e só é lido de "
      "novo depois de alterado.",
      "O arquivo a-ruim.xml não foi emitido: o arquivo não traz uma N.F.e. inteira (falta o fim "
      "</NFe>). Ele fica na pasta de entrada e só é lido de novo depois de alterado.",
      "Pasta dos TXT: b-link.txt é um link, não um arquivo comum, e não é lido nem emitido; fica "
      "onde está."};
  core.estado.setText(C::L_ENTRADA, linhas[0] + "\n" + linhas[1] + "\n" + linhas[2]);
  core.estado.setVisible(C::L_ENTRADA);
  QApplication::processEvents();
  auto* avisos = achar<QLabel>("L_ENTRADA");
  ASSERT_NE(avisos, nullptr);
  const QFontMetrics fm(avisos->font());
  // A precondition: if this notice fitted the label, nothing would be cut and the tooltip check
  // would prove little.
  ASSERT_GT(fm.horizontalAdvance(QString::fromStdString(linhas[0])),
            avisos->contentsRect().width());
  EXPECT_GE(avisos->contentsRect().height(), 3 * fm.lineSpacing());
  EXPECT_LE(avisos->geometry().right(), janela.width());
  // The notices take their room from the folder's list, which must still keep at least two lines.
  EXPECT_GE(achar("VETXT")->height(), 2 * fm.lineSpacing());
  test::GravarTela(janela, "P_NFE_avisos");

  // The tooltip request is sent straight to the label, so the test neither moves the real pointer
  // nor waits for the hover delay.
  QHelpEvent pedido(QEvent::ToolTip, QPoint(4, 4), avisos->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(avisos, &pedido);
  ASSERT_TRUE(QToolTip::isVisible());
  QTextDocument dica;
  // The tooltip's text is read as HTML, the way rich text is displayed. An escaped "&lt;/NFe&gt;"
  // comes back as "</NFe>", while an unescaped one would be taken for a tag and vanish, and the
  // search for the second notice would fail.
  dica.setHtml(QToolTip::text());
  const QString mostrado = dica.toPlainText();
  for (const std::string& linha : linhas)
    EXPECT_TRUE(mostrado.contains(QString::fromStdString(linha))) << linha;
  // The tooltip belongs to the whole application, not to this window, so it is taken down before
  // another test runs.
  QToolTip::hideText();
}

}  // namespace
}  // namespace jox
