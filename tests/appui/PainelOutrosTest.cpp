/*
 * Opens the P_OUTROS panel in a real F_PLAU window and works it with simulated clicks, typing and
 * pasting. Each test finds widgets by object name, acts on them, and then checks the widgets, the
 * program's AppState or the recorded dialog messages. The fixture builds the program over recorded
 * ports and leaves the window on P_NFE, from where the image buttons open the panel in its
 * different modes. The modes share the reason field M_MOTIVO, while each one shows its own groups
 * and images.
 */
#include "app/ui/PainelOutros.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "Telas.h"
#include "app/ModoPainelOutros.h"
#include "app/programa/Programa.h"
#include "app/ui/F_PLAU.h"
#include "app/ui/JanelaQt.h"
#include "appsupport/PortasGravadas.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

using C = Controle;
using testing::ElementsAre;

class PainelOutrosTest : public testing::Test {
 protected:
  // The window needs programa, which needs janelaQt, which in turn is given the window's pointer.
  // The circle is broken by handing over janelaPtr while it is still null and setting it here,
  // once janela exists and before anything is shown.
  PainelOutrosTest() : janelaQt(janelaPtr), programa(gravadas.portas(janelaQt), pasta.path()), janela(programa) {
    janelaPtr = &janela;
    estado().setVisible(C::P_RUN, false);
    estado().setVisible(C::P_NFE);
    janela.show();
    // The show event starts the program in its start-up frame; these tests are past it.
    programa.core.aparencia.redimensionar(AparenciaJanela::kPrincipalLargura, AparenciaJanela::kPrincipalAltura);
    // The same two settings as before show(), made again because the start-up run by the show
    // event comes in between.
    estado().setVisible(C::P_RUN, false);
    estado().setVisible(C::P_NFE);
    // Qt gives keyboard focus only inside the active window, so the hasFocus() check on M_MOTIVO
    // depends on this.
    QApplication::setActiveWindow(&janela);
  }
  template <class W = QWidget>
  W* achar(const char* nome) {
    // findChild matches both the object name and the type W. A miss records a failure without
    // stopping the test, and null is returned.
    auto* w = janela.findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }
  AppState& estado() { return programa.core.estado; }
  void clicar(const char* nome) { QTest::mouseClick(achar<QPushButton>(nome), Qt::LeftButton); }
  // Puts one document in the component's list and hides L_INTERROG. The tests that click Image35,
  // Image26 and Image24 call this first; the one that clicks Image29 does not.
  void localizar() {
    programa.core.zelt.NotasFiscais().Add().NFe() = test::NFeBase55();
    estado().setVisible(C::L_INTERROG, false);
  }

  // Declaration order matters: programa is built from the folder, the ports and janelaQt, and
  // janela from programa. Destruction runs the other way, so the window goes before the program it
  // refers to.
  test::TempDir pasta;
  test::PortasGravadas gravadas;
  // The focus moves in the real window.
  QWidget* janelaPtr = nullptr;
  JanelaQt janelaQt;
  Programa programa;
  F_PLAU janela;
};

TEST_F(PainelOutrosTest, TheOperatorOpensTheCorrectionLetterTypesAndArmsIt) {
  localizar();
  test::GravarTela(janela, "P_NFE_abridores_eventos");
  clicar("Image35");
  ASSERT_TRUE(achar("P_OUTROS")->isVisible());
  EXPECT_EQ(achar<QGroupBox>("G_CC")->title(), QString::fromUtf8(" Carta de Correção: "));
  EXPECT_TRUE(achar("G_NCORR")->isVisible());
  EXPECT_FALSE(achar("G_NINU")->isVisible());
  EXPECT_FALSE(achar("G_conc")->isVisible());
  EXPECT_EQ(achar<QSpinBox>("S_NCORR")->value(), 1);
  auto* motivo = achar<QPlainTextEdit>("M_MOTIVO");
  EXPECT_TRUE(motivo->hasFocus());
  EXPECT_FALSE(achar<QPushButton>("B_PREPCAN")->isEnabled());

  // Enter makes a blank, not a line: the letter goes as one line.
  QTest::keyClicks(motivo, "Endereco de entrega");
  QTest::keyClick(motivo, Qt::Key_Return);
  QTest::keyClicks(motivo, "Rua B, 20");
  // 19 letters, the blank that Enter made and 9 more letters give 29 of the 255 allowed, hence the
  // 226 left in the label below.
  EXPECT_EQ(estado().text(C::M_MOTIVO), "Endereco de entrega Rua B, 20");
  EXPECT_EQ(motivo->toPlainText(), QStringLiteral("Endereco de entrega Rua B, 20"));
  EXPECT_EQ(achar<QLabel>("L_CANRESTAM")->text(), QString::fromUtf8("Restam 226 letras disponíveis."));
  // Sending takes two steps: text in the reason enables B_PREPCAN, and only pressing that enables
  // B_CC, the button that sends.
  EXPECT_TRUE(achar<QPushButton>("B_PREPCAN")->isEnabled());
  EXPECT_FALSE(achar<QPushButton>("B_CC")->isEnabled());
  test::GravarTela(janela, "P_OUTROS_correcao");
  clicar("B_PREPCAN");
  EXPECT_TRUE(achar<QPushButton>("B_CC")->isEnabled());
  EXPECT_EQ(achar<QPushButton>("B_CC")->text(), QString::fromUtf8("Sim, enviar a carta de correção !"));
  clicar("Image27");
  EXPECT_FALSE(achar("P_OUTROS")->isVisible());
}

TEST_F(PainelOutrosTest, PastingTooLongATextWarnsOnceAndKeepsTheLimit) {
  localizar();
  clicar("Image26");
  auto* motivo = achar<QPlainTextEdit>("M_MOTIVO");
  // 300 letters go in by one paste, so 45 are over the limit. ElementsAre with a single item also
  // proves that the message came once and not once per dropped letter.
  QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
  motivo->paste();
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("O limite de 255 letras foi atingido !!!"));
  EXPECT_EQ(motivo->toPlainText().size(), 255);
  EXPECT_EQ(achar<QLabel>("L_CANRESTAM")->text(), QString::fromUtf8("Restam 0 letras disponíveis."));
  // A text that exactly fills the limit still counts as a valid reason.
  EXPECT_TRUE(achar<QPushButton>("B_PREPCAN")->isEnabled());
  motivo->setPlainText(QString::fromUtf8("Cliente desistiu da compra antes da entrega"));
  test::GravarTela(janela, "P_OUTROS_cancelamento");
}

TEST_F(PainelOutrosTest, TheInutilizacaoOpensWithoutALocatedDocumentAndAsksForTheNumber) {
  clicar("Image29");
  ASSERT_TRUE(achar("P_OUTROS")->isVisible());
  EXPECT_TRUE(achar("G_NINU")->isVisible());
  EXPECT_FALSE(achar("G_NCORR")->isVisible());
  EXPECT_TRUE(achar("I_CCINU")->isVisible());
  QTest::keyClicks(achar<QPlainTextEdit>("M_MOTIVO"), "Numero saltado por falha do ERP");
  // The reason is filled in but S_NINU has not been touched, so arming is refused with a message
  // and B_CC stays disabled.
  clicar("B_PREPCAN");
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Digite o Nº a ser inutilizado"));
  EXPECT_FALSE(achar<QPushButton>("B_CC")->isEnabled());
  auto* numero = achar<QSpinBox>("S_NINU");
  // Set on the widget and read back from AppState, to show that the spin box feeds the program's
  // state.
  numero->setValue(15);
  EXPECT_EQ(estado().value(C::S_NINU), 15);
  auto* ano = achar<QSpinBox>("S_AINU");
  EXPECT_EQ(ano->minimum(), 2000);
  EXPECT_EQ(ano->maximum(), 2099);
  clicar("B_PREPCAN");
  EXPECT_TRUE(achar<QPushButton>("B_CC")->isEnabled());
  test::GravarTela(janela, "P_OUTROS_inutilizacao");
}

TEST_F(PainelOutrosTest, TheContingencyAndTheConciliationShowTheirOwnParts) {
  estado().setChecked(C::R_EPEC);
  // This mode is opened by a direct call, not by a click, after R_EPEC has been checked.
  AbrirModoPainelOutros(programa.core.ctx, ModoPainelOutros::Contingencia);
  ASSERT_TRUE(achar("P_OUTROS")->isVisible());
  EXPECT_TRUE(achar("I_CCCONT")->isVisible());
  EXPECT_FALSE(achar("I_CCCANC")->isVisible());
  achar<QPlainTextEdit>("M_MOTIVO")->setPlainText(QString::fromUtf8("Falha de comunicação com a SEFAZ autorizadora"));
  test::GravarTela(janela, "P_OUTROS_contingencia");

  localizar();
  // Hides the panel that the contingency half left open, so that the click on Image24 starts from
  // a closed panel.
  estado().setVisible(C::P_OUTROS, false);
  clicar("Image24");
  EXPECT_TRUE(achar("G_conc")->isVisible());
  EXPECT_FALSE(achar("G_CC")->isVisible());
  auto* conciliar = achar<QPushButton>("B_CONC");
  EXPECT_FALSE(conciliar->isEnabled());
  // Searched from the panel and not from the window, so that a Button2 elsewhere in the window
  // cannot be taken for this one.
  QTest::mouseClick(achar("P_OUTROS")->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
  EXPECT_TRUE(conciliar->isEnabled());
  test::GravarTela(janela, "P_OUTROS_conciliacao");
}

}  // namespace
}  // namespace jox
