/*
 * Drives the panel P_OUTROS through the real window, in each of its modes: cancellation,
 * correction letter, number inutilização, contingency and conciliation. Clicks and keys go to the
 * widgets, and the results are read from the widgets, from the AppState they share with the
 * program and from the recorded dialogs. The sending modes have two steps, where one button checks
 * the input and enables the one that sends; the tests stop before anything is sent. Apart from the
 * fixed captions, each test opens a mode first, since opening it sets the fields up.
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
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "app/core/ModoPainelOutros.h"
#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "app/ui/JanelaQt.h"
#include "app/ui/TextoQt.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "tests/factory/NFeFactory.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;
using testing::ElementsAre;

// Each test gets its own program, window and temporary folder, already past the start-up frame and
// on the main panel. Dialogs are recorded instead of shown, so a test can compare the exact
// messages.
class PainelOutrosTest : public testing::Test {
 protected:
  // janelaQt is built from janelaPtr while that is still null, because the window needs the
  // program and the program needs the ports. The body fills the pointer as its first step, before
  // the window is shown or any focus moves.
  PainelOutrosTest() : janelaQt(janelaPtr), programa(gravadas.portas(janelaQt), pasta.path()), janela(programa) {
    janelaPtr = &janela;
    estado().setVisible(C::P_RUN, false);
    estado().setVisible(C::P_NFE);
    janela.show();
    // The show event starts the program in its start-up frame; these tests are past it.
    programa.core.aparencia.redimensionar(AparenciaJanela::kPrincipalLargura, AparenciaJanela::kPrincipalAltura);
    // Repeats the two settings made before show(), since the show event has put the start-up frame
    // back.
    estado().setVisible(C::P_RUN, false);
    estado().setVisible(C::P_NFE);
    // Qt gives keyboard focus only inside the active window, and the hasFocus() check on M_MOTIVO
    // depends on it.
    QApplication::setActiveWindow(&janela);
  }
  template <class W = QWidget>
  W* achar(const char* nome) {
    // The search covers the whole window, hidden widgets included, and matches both name and type.
    // A missing name is recorded as a failure that shows which one it was, and null is returned.
    auto* w = janela.findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }
  AppState& estado() { return programa.core.estado; }
  // The click goes through Qt's event handling at the centre of the button, so a disabled button
  // does not react, just as for the operator.
  void clicar(const char* nome) { QTest::mouseClick(achar<QPushButton>(nome), Qt::LeftButton); }
  // Puts the test in the state of an operator who has found a document: one model 55 note in the
  // list and the L_INTERROG mark gone. Tests of modes that act on an existing note call it before
  // opening them.
  void localizar() {
    programa.core.zelt.NotasFiscais().Add().NFe() = test::NFeBase55();
    estado().setVisible(C::L_INTERROG, false);
  }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse. The program takes the folder and the ports, janelaQt among them, and the window takes
  // the program.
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
  // The correction letter's schema numbers a document's letters 1 to 20 ("[1-9]|[1][0-9]{0,1}|20").
  EXPECT_EQ(achar<QSpinBox>("S_NCORR")->minimum(), 1);
  EXPECT_EQ(achar<QSpinBox>("S_NCORR")->maximum(), 20);
  auto* motivo = achar<QPlainTextEdit>("M_MOTIVO");
  EXPECT_TRUE(motivo->hasFocus());
  // With no text typed yet, even the first of the two steps is closed.
  EXPECT_FALSE(achar<QPushButton>("B_PREPCAN")->isEnabled());

  // Enter makes a blank, not a line: the letter goes as one line.
  QTest::keyClicks(motivo, "Endereco de entrega");
  // Return is pressed between the two pieces of text, so the blank expected between them can come
  // only from this key.
  QTest::keyClick(motivo, Qt::Key_Return);
  QTest::keyClicks(motivo, "Rua B, 20");
  EXPECT_EQ(estado().text(C::M_MOTIVO), "Endereco de entrega Rua B, 20");
  EXPECT_EQ(motivo->toPlainText(), QStringLiteral("Endereco de entrega Rua B, 20"));
  // 19 letters, the blank made by Enter and 9 more letters are 29, and 255 - 29 = 226.
  EXPECT_EQ(achar<QLabel>("L_CANRESTAM")->text(), QString::fromUtf8("Restam 226 letras disponíveis."));
  EXPECT_TRUE(achar<QPushButton>("B_PREPCAN")->isEnabled());
  // Text alone opens only the checking button; the sending one waits until B_PREPCAN has been
  // pressed.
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
  // 300 letters against a limit of 255: the last 45 are dropped, with one message for the whole
  // paste and not one per letter.
  QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
  motivo->paste();
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("O limite de 255 letras foi atingido !!!"));
  EXPECT_EQ(motivo->toPlainText().size(), 255);
  EXPECT_EQ(achar<QLabel>("L_CANRESTAM")->text(), QString::fromUtf8("Restam 0 letras disponíveis."));
  // A text that fills the limit exactly is still accepted, so the first step stays open with 0
  // letters left.
  EXPECT_TRUE(achar<QPushButton>("B_PREPCAN")->isEnabled());
  // Puts a realistic reason in place of the x's for the saved picture; no check follows it.
  motivo->setPlainText(QString::fromUtf8("Cliente desistiu da compra antes da entrega"));
  test::GravarTela(janela, "P_OUTROS_cancelamento");
}

TEST_F(PainelOutrosTest, TheInutilizacaoOpensWithoutALocatedDocumentAndAsksForTheNumber) {
  // localizar() is not called here: this mode deals with a number that has no note, so it must
  // open with an empty list.
  clicar("Image29");
  ASSERT_TRUE(achar("P_OUTROS")->isVisible());
  EXPECT_TRUE(achar("G_NINU")->isVisible());
  EXPECT_FALSE(achar("G_NCORR")->isVisible());
  EXPECT_TRUE(achar("I_CCINU")->isVisible());
  QTest::keyClicks(achar<QPlainTextEdit>("M_MOTIVO"), "Numero saltado por falha do ERP");
  clicar("B_PREPCAN");
  // The reason is filled in but the number is not, so the press gives this message and leaves the
  // sending button disabled. The same press after the number 15 is entered enables it.
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Digite o Nº a ser inutilizado"));
  EXPECT_FALSE(achar<QPushButton>("B_CC")->isEnabled());
  auto* numero = achar<QSpinBox>("S_NINU");
  numero->setValue(15);
  // The value set in the widget must reach the AppState, where the program reads it.
  EXPECT_EQ(estado().value(C::S_NINU), 15);
  auto* ano = achar<QSpinBox>("S_AINU");
  EXPECT_EQ(ano->minimum(), 2000);
  EXPECT_EQ(ano->maximum(), 2099);
  clicar("B_PREPCAN");
  EXPECT_TRUE(achar<QPushButton>("B_CC")->isEnabled());
  test::GravarTela(janela, "P_OUTROS_inutilizacao");
}

TEST_F(PainelOutrosTest, TheContingencyAndTheConciliationShowTheirOwnParts) {
  // The contingency type is chosen before the mode is opened. The mode is opened by the program's
  // own function, as no button of the main panel is used for it here.
  estado().setChecked(C::R_EPEC);
  AbrirModoPainelOutros(programa.core.ctx, ModoPainelOutros::Contingencia);
  ASSERT_TRUE(achar("P_OUTROS")->isVisible());
  EXPECT_TRUE(achar("I_CCCONT")->isVisible());
  EXPECT_FALSE(achar("I_CCCANC")->isVisible());
  achar<QPlainTextEdit>("M_MOTIVO")->setPlainText(QString::fromUtf8("Falha de comunicação com a SEFAZ autorizadora"));
  test::GravarTela(janela, "P_OUTROS_contingencia");

  localizar();
  // Closes the contingency through the state, so that the next click opens the panel afresh in
  // another mode.
  estado().setVisible(C::P_OUTROS, false);
  clicar("Image24");
  EXPECT_TRUE(achar("G_conc")->isVisible());
  EXPECT_FALSE(achar("G_CC")->isVisible());
  auto* conciliar = achar<QPushButton>("B_CONC");
  EXPECT_FALSE(conciliar->isEnabled());
  // The search starts at P_OUTROS, so a Button2 elsewhere in the window cannot be taken by
  // mistake. This press is the arming step of the conciliation: B_CONC is disabled before it and
  // enabled after.
  QTest::mouseClick(achar("P_OUTROS")->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
  EXPECT_TRUE(conciliar->isEnabled());
  test::GravarTela(janela, "P_OUTROS_conciliacao");
}

// The captions of a widget and of everything inside it: labels, buttons and group titles.
std::vector<std::string> Textos(QWidget* w) {
  std::vector<std::string> t;
  // findChildren() returns descendants and not w itself, so the title of the group passed in is
  // taken separately.
  if (auto* g = qobject_cast<QGroupBox*>(w)) t.push_back(Us(g->title()));
  for (QLabel* l : w->findChildren<QLabel*>()) t.push_back(Us(l->text()));
  // QAbstractButton is the common base of push buttons and radio buttons, so one search collects
  // both.
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) t.push_back(Us(b->text()));
  return t;
}

TEST_F(PainelOutrosTest, TheFixedTextsOfThePanelAndItsOpeners) {
  // The panel is closed during this whole test. Its captions and starting values can still be
  // read, because hidden widgets are found by name like visible ones.
  EXPECT_FALSE(achar("P_OUTROS")->isVisible());
  const struct {
    const char* nome;
    const char* dica;
    const char* grupo;
  } abridores[] = {{"Image26", "Cancelar uma nota", " Re abrir XML: "},
                   {"Image28", "Cancelar uma nota", " Re abrir XML: "},
                   {"Image24", "Conciliação", " Re abrir XML: "},
                   {"Image35", "Carta de Correção", " Re abrir XML: "},
                   {"Image29", "Inutilizar um Nº", " Inut. Nº:  "}};
  for (const auto& a : abridores) {
    // Adds the button's name to any failure in this round, as the checks themselves are the same
    // for all rows.
    SCOPED_TRACE(a.nome);
    auto* b = achar<QPushButton>(a.nome);
    EXPECT_EQ(Us(b->toolTip()), a.dica);
    // The group is found as the direct parent of the button, so this also fixes which box each
    // opener sits in.
    auto* grupo = qobject_cast<QGroupBox*>(b->parentWidget());
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(Us(grupo->title()), a.grupo);
    EXPECT_TRUE(b->isVisible());
  }

  // Compares without regard to order and allows further captions, so the groups may hold more
  // texts than the ones listed.
  EXPECT_THAT(Textos(achar("G_NINU")), testing::IsSupersetOf({" Informações da N.F.: ", "Série:", "Ano:", "Número:",
                                                             "N.F.e.", "N.F.C.e."}));
  // These are the starting values before any mode has been opened: model 55 and series 1.
  EXPECT_TRUE(achar<QRadioButton>("R_55INU")->isChecked());
  EXPECT_FALSE(achar<QRadioButton>("R_65INU")->isChecked());
  EXPECT_EQ(achar<QSpinBox>("S_SERIEINU")->value(), 1);
  EXPECT_THAT(Textos(achar("G_NCORR")),
              testing::IsSupersetOf({" Sequência da Carta de Correção: ", "Esta é a", "ª Carta de Correção que envio",
                                     "à Nota Fiscal Eletrônica selecionada."}));
  EXPECT_THAT(Textos(achar("G_conc")),
              testing::IsSupersetOf({" Conciliação: ", "Envio de informações para conciliação.",
                                     "O envio das informações de conciliação, deve ser utilizada para a N.F.E.",
                                     "que foi transmitida anteriormente com o tipo de contingência EPEC,  enviando",
                                     "agora todas as informações complementares para o servidor do SEFAZ.",
                                     "A envio de conciliação deve ocorrer em um prazo máximo de 7 dias da",
                                     "data de emissão da nota em contingência EPEC.", ">>>",
                                     "Sim, tenho certeza que desejo enviar a conciliação !"}));
  EXPECT_EQ(Us(achar<QPushButton>("B_PREPCAN")->text()), ">>>");
  EXPECT_EQ(Us(achar<QLabel>("L_CANRESTAM")->text()), "Restam 255 letras disponíveis.");
  auto* fechar = qobject_cast<QGroupBox*>(achar("Image27")->parentWidget());
  ASSERT_NE(fechar, nullptr);
  EXPECT_EQ(Us(fechar->title()), " Fechar esta tela: ");
}

TEST_F(PainelOutrosTest, TheModePicturesOpenTheirModeAgain) {
  localizar();
  clicar("Image29");
  achar<QSpinBox>("S_NINU")->setValue(15);
  achar<QPlainTextEdit>("M_MOTIVO")->setPlainText(QStringLiteral("Numero saltado por falha do ERP"));
  // The click on the picture of the mode already open starts it over: the number 15 goes back to 0
  // and the text is emptied.
  QTest::mouseClick(achar("I_CCINU"), Qt::LeftButton);
  EXPECT_EQ(achar<QSpinBox>("S_NINU")->value(), 0);
  EXPECT_TRUE(achar<QPlainTextEdit>("M_MOTIVO")->toPlainText().isEmpty());

  // The correction letter is opened over the inutilização without closing the panel in between.
  clicar("Image35");
  achar<QSpinBox>("S_NCORR")->setValue(3);
  QTest::mouseClick(achar("I_CCCORR"), Qt::LeftButton);
  EXPECT_EQ(achar<QSpinBox>("S_NCORR")->value(), 1);
  // The reset must reach both sides; a state still at 3 would send another sequence number than
  // the one on screen.
  EXPECT_EQ(estado().value(C::S_NCORR), 1);
  EXPECT_TRUE(achar("G_NCORR")->isVisible());
  // Starting a mode over discards what was typed without asking or warning.
  EXPECT_THAT(gravadas.dialogs.mensagens, testing::IsEmpty());
}

}  // namespace
}  // namespace jox
