/*
 * Works the line editor for the ERP's TXT file, and the panels that lead to it or lie over it, in
 * the real window. The fixture keeps the file twice: as UTF-8 lines in texto, which tests alter,
 * and as Windows-1252 on disk, which the program reads. An altered line therefore counts only
 * after the file is written again and reloaded. Checks read the widgets, the recorded dialogs and,
 * after a save, the file itself.
 */
#include "app/ui/PainelReescrever.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "app/ui/JanelaQt.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;

// The program's window over recording ports (the window port moves the real window), on the
// main panel with a watch folder holding the three-item TXT.
class PainelReescreverTest : public testing::Test {
 protected:
  // portas() is called while the members are still being built. It uses gravadas and janelaQt,
  // which are declared before programa and so already exist. The pointer given to janelaQt is null
  // until the body sets it.
  PainelReescreverTest() : janelaQt(janelaPtr), programa(portas(), pasta.path()), janela(programa) {
    janelaPtr = &janela;
    std::filesystem::create_directories(pasta.path() / "Entrada");
    texto = SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / "nfe_3itens.txt").text);
    arquivo = pasta.path() / "Entrada" / "Pedido.TXT";
    // The file gets the form the program reads and writes: Windows-1252 with CR LF line ends.
    // Written as UTF-8, its accented letters would be misread.
    test::WriteFile(arquivo, Utf8ToWindows1252(JoinLinesCrLf(texto)));
    janela.show();
    AppState& e = programa.core.estado;
    e.setVisible(C::P_NOVO, false);
    e.setVisible(C::P_RUN, false);
    // Comes after show(), as does the choice of panels, so that the start-up frame does not undo
    // them.
    programa.core.aparencia.redimensionar(815, 566);
    e.setVisible(C::P_NFE);
    e.setText(C::VETXT, (pasta.path() / "Entrada").string());
    QApplication::processEvents();
  }
  // Runs the events still queued while window and program exist; the members are destroyed only
  // after this body.
  ~PainelReescreverTest() override { QApplication::processEvents(); }

  Portas portas() {
    // Takes every recording port as it is except the window port, replaced by janelaQt so that
    // focus really moves. The values are matched by position, so their order has to follow the
    // fields of Portas.
    auto p = gravadas.portas();
    return Portas{p.dialogs, p.waiter, p.relogio, p.captura, p.processos,
                  p.enderecos, p.unidades, p.clipboard, janelaQt, p.log};
  }
  template <class W = QWidget>
  W* achar(const char* nome) {
    auto* w = janela.findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }

  // Built in this order and destroyed in reverse: the window goes before the program it shows, and
  // the program before its ports and its folder.
  test::TempDir pasta;
  test::PortasGravadas gravadas;
  QWidget* janelaPtr = nullptr;
  JanelaQt janelaQt;
  Programa programa;
  F_PLAU janela;
  std::vector<std::string> texto;
  std::filesystem::path arquivo;
};

TEST_F(PainelReescreverTest, TheOperatorEditsAFieldAndSavesOnThePageFim) {
  QTest::mouseClick(achar<QPushButton>("Image33"), Qt::LeftButton);
  ASSERT_TRUE(achar("P_REESCREVER")->isVisible());
  // The main panel is locked while the editor is open, and freed again by the save below.
  EXPECT_FALSE(achar("P_NFE")->isEnabled());
  EXPECT_EQ(achar<QLineEdit>("RE_TAB01")->text(), QStringLiteral("B"));
  EXPECT_EQ(achar<QLabel>("L_RE06")->text(), QString::fromUtf8("Cod. Mod. N.F.e./N.F.C.e.:"));
  // isHidden() looks at the field's own setting, whatever its parents show. This line of the file
  // uses 24 fields, so the 25th is put away.
  EXPECT_FALSE(achar("RE_TAB24")->isHidden());
  EXPECT_TRUE(achar("RE_TAB25")->isHidden());
  test::GravarTela(janela, "P_REESCREVER");

  // The payment line shows both legends.
  achar<QSpinBox>("S_REESCREVER")->setValue(25);
  EXPECT_TRUE(achar("P_PF")->isVisible());
  EXPECT_TRUE(achar("P_BAND")->isVisible());
  test::GravarTela(janela, "P_REESCREVER_YA02");

  // The recipient's town, typed over and left with Tab.
  achar<QSpinBox>("S_REESCREVER")->setValue(8);
  EXPECT_FALSE(achar("P_PF")->isVisible());
  // The fields count the record code as the first, as RE_TAB01 with its B shows. In E05|AVENIDA
  // PAULISTA|1000||BELA VISTA|3550308|SANTOS the town is therefore the seventh, the empty fourth
  // one included.
  auto* municipio = achar<QLineEdit>("RE_TAB07");
  municipio->setFocus();
  municipio->selectAll();
  QTest::keyClicks(municipio, QStringLiteral("SANTOS"));
  QTest::keyClick(municipio, Qt::Key_Tab);
  auto* abas = achar<QTabWidget>("A_REESCREVER");
  // Turning to the third page is itself the command to save: no button is pressed. The editor
  // closes and goes back to its first page, ready for the next opening.
  abas->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_FALSE(achar("P_REESCREVER")->isVisible());
  EXPECT_TRUE(achar("P_NFE")->isEnabled());
  EXPECT_EQ(abas->currentIndex(), 0);
  const std::string salvo = Windows1252ToUtf8(test::ReadFile(arquivo));
  // The line breaks at both ends make this match a whole line. Its 12 separators after filled or
  // empty fields are followed by 27 more, 39 in all. The town's code 3550308 stays, since only the
  // name was typed over.
  EXPECT_NE(salvo.find("\r\nE05|AVENIDA PAULISTA|1000||BELA VISTA|3550308|SANTOS|SP|01310100|1058|BRASIL|1144445555|" +
                       std::string(27, '|') + "\r\n"),
            std::string::npos);
  EXPECT_TRUE(gravadas.dialogs.mensagens.empty());
}

TEST_F(PainelReescreverTest, TheFingerOnTheStatusPanelOpensTheEditorOnTheField) {
  programa.core.txt.carregar(arquivo);
  // The rejection names the field, GTIN, and the item, 3; the editor has to open on the line and
  // field these two lead to.
  programa.core.estado.setText(C::M_ERROS, "Rejeição: Informado GTIN inválido [nItem:3]\n");
  programa.localizador.VESEMOSTRADEDO();
  QApplication::processEvents();
  ASSERT_TRUE(achar("P_FERRJOX")->isVisible());
  while (programa.core.estado.timerOn(Temporizador::T_DEDO)) programa.core.passo(Temporizador::T_DEDO);
  // The steps of T_DEDO are run by hand until the timer switches itself off, so the finger is at
  // rest here and the test does not wait for real ticks.
  EXPECT_EQ(achar("DEDO")->y(), 2);
  test::GravarTela(janela, "P_FERRJOX");

  QTest::mouseClick(achar("DEDO"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(achar("P_REESCREVER")->isVisible());
  EXPECT_EQ(achar<QSpinBox>("S_REESCREVER")->value(), 19);
  EXPECT_EQ(QApplication::focusWidget(), achar("RE_TAB03"));
  EXPECT_EQ(gravadas.dialogs.mensagens,
            std::vector<std::string>{"O conteúdo do campo => GTIN ( Cód/Barras ): é inválido !!!"});
  test::GravarTela(janela, "P_REESCREVER_DEDO");
}

TEST_F(PainelReescreverTest, TheAuditorsPanelsOverTheEditor) {
  // Item 2 without its ICMS record: the choice of one over the tools panel.
  texto.erase(texto.begin() + 17);
  // The file is written again before the editor is opened, because the audit works on what was
  // loaded from it.
  test::WriteFile(arquivo, Utf8ToWindows1252(JoinLinesCrLf(texto)));
  QTest::mouseClick(achar<QPushButton>("Image33"), Qt::LeftButton);
  programa.core.estado.setVisible(C::P_SUPJOX, true);
  QTest::mouseClick(achar<QPushButton>("Image103"), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(achar("P_DEFCST")->isVisible());
  EXPECT_TRUE(achar("G_CST")->isVisible());
  EXPECT_FALSE(achar("G_CSOSN")->isVisible());
  EXPECT_EQ(achar<QLabel>("L_DEFCST1")->text(),
            QString::fromUtf8("Para o item nº 02 não foi definido a Tributação a ser utilizada."));
  test::GravarTela(janela, "P_DEFCST");
  // Both panels are closed so that the second case starts without the first one's choice still on
  // screen.
  programa.core.estado.setVisible(C::P_DEFCST, false);
  programa.core.estado.setVisible(C::P_SUPJOX, false);

  // A CNPJ with a wrong digit: the CNPJ panel with the number in its mask.
  texto = SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / "nfe_3itens.txt").text);
  // The lines were just read afresh, so item 2 has its ICMS record back and the CNPJ is the one
  // error left. The last check digit is 2 where 11444777000161 would be right.
  texto[7] = "E02|11444777000162|";
  test::WriteFile(arquivo, Utf8ToWindows1252(JoinLinesCrLf(texto)));
  // The handlers are called directly this time: the first loads the changed file into the editor,
  // the second runs the audit over it.
  programa.editor.Image33Click();
  programa.auditor.Image103Click();
  QApplication::processEvents();
  ASSERT_TRUE(achar("P_SEMCPFCNPJ")->isVisible());
  EXPECT_EQ(achar<QLineEdit>("M_SEMCNPJ")->text(), QStringLiteral("11.444.777/0001-62"));
  // The cursor waits in the number field, so the operator can correct it at once.
  EXPECT_EQ(QApplication::focusWidget(), achar("M_SEMCNPJ"));
  test::GravarTela(janela, "P_SEMCPFCNPJ");
}

TEST_F(PainelReescreverTest, TheToolsPanelAndTheRegistryAnswer) {
  QTest::mouseClick(achar<QPushButton>("Image33"), Qt::LeftButton);
  QTest::mouseClick(achar<QPushButton>("Image104"), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(achar("P_SUPJOX")->isVisible());
  EXPECT_FALSE(achar("P_DEFCST")->isVisible());
  auto* valor = achar<QLineEdit>("E_DISTRTOTAL");
  valor->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(valor, QStringLiteral("1500"));
  // The typed digits fill the amount from the cents upwards: 1500 becomes 15,00.
  EXPECT_EQ(achar<QLabel>("L_DISTR")->text(),
            QString::fromUtf8("Distribuir o valor de R$: 15,00 nos ítens da Nota e acrescentar ao total da Nota."));
  // Clicks near the left edge, where the indicator is. A radio button reacts on its indicator and
  // caption, and the centre of a wide one can miss both.
  QTest::mouseClick(achar<QRadioButton>("R_DISTRFRETE"), Qt::LeftButton, {}, QPoint(6, 6));
  // The button is available once an amount has been typed and a kind of charge chosen.
  EXPECT_TRUE(achar("B_LANCARDISCR")->isEnabled());
  test::GravarTela(janela, "P_SUPJOX");
  QTest::mouseClick(achar<QPushButton>("Image105"), Qt::LeftButton);
  EXPECT_FALSE(achar("P_SUPJOX")->isVisible());

  // The recipient's number panel with its buttons; Esc closes it without writing.
  programa.core.estado.setVisible(C::P_SEMCPFCNPJ, true);
  QApplication::processEvents();
  test::GravarTela(janela, "P_SEMCPFCNPJ_BOTOES");
  auto* cnpj = achar<QLineEdit>("M_SEMCNPJ");
  cnpj->setFocus();
  // Esc goes to the number field, which holds the focus, and closes the editor together with the
  // panel.
  QTest::keyClick(cnpj, Qt::Key_Escape);
  EXPECT_FALSE(achar("P_SEMCPFCNPJ")->isVisible());
  EXPECT_FALSE(achar("P_REESCREVER")->isVisible());

  // The registry answer's panel as a query by CNPJ fills it.
  AppState& e = programa.core.estado;
  // The answer is written straight into the state, so the panel is tested without any query to the
  // registry.
  e.setText(C::E_CONSCADCSTAT, "111");
  e.setText(C::E_CONSCADMOTIVO, "Consulta cadastro com uma ocorrência");
  e.setText(C::E_CONSCADNOME, "EMPRESA TESTE LTDA");
  e.setText(C::E_CONSCADCNPJ, "11.444.777/0001-61");
  e.setText(C::E_CONSCADCEP, "01001000");
  e.setVisible(C::P_CONSCAD, true);
  QApplication::processEvents();
  ASSERT_TRUE(achar("P_CONSCAD")->isVisible());
  // Lookups by name take the first match, so a second panel of this name could receive the checks
  // in place of the real one.
  EXPECT_EQ(janela.findChildren<QWidget*>(QStringLiteral("P_CONSCAD")).size(), 1u);
  test::GravarTela(janela, "P_CONSCAD");
  QTest::mouseClick(achar<QPushButton>("Image117"), Qt::LeftButton);
  EXPECT_FALSE(achar("P_CONSCAD")->isVisible());
}

TEST_F(PainelReescreverTest, TheMainPanelsRegistryButtonFindsAWrongNumberBeforeAnyQuery) {
  // One button, the one the ERP's taxpayer query makes blink, runs the recipient's query.
  ASSERT_EQ(janela.findChildren<QPushButton*>(QStringLiteral("Image115")).size(), 1);
  // The same wrong check digit as in the audit test, now met from the main panel with the editor
  // still closed.
  texto[7] = "E02|11444777000162|";
  test::WriteFile(arquivo, Utf8ToWindows1252(JoinLinesCrLf(texto)));
  auto* consultar = achar<QPushButton>("Image115");
  ASSERT_TRUE(consultar->isVisible());
  QTest::mouseClick(consultar, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(achar("P_SEMCPFCNPJ")->isVisible());
  // The recipient's number is checked before the query starts. The wrong one opens the editor with
  // the correction panel over it, and the registry's answer panel stays closed.
  EXPECT_TRUE(achar("P_REESCREVER")->isVisible());
  EXPECT_FALSE(achar("P_CONSCAD")->isVisible());
  EXPECT_EQ(achar<QLabel>("L_SEMCNPJCPF1")->text(), QString::fromUtf8("O número do C.N.P.J. é inválido."));
  EXPECT_EQ(achar<QLineEdit>("M_SEMCNPJ")->text(), QStringLiteral("11.444.777/0001-62"));
  test::GravarTela(janela, "P_SEMCPFCNPJ_CONSULTA");
}

}  // namespace
}  // namespace jox
