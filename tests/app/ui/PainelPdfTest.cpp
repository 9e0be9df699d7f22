/*
 * Opens the monthly package panel from the main panel, checks its fifty gauges and its month
 * field, and closes it again. Values pass both ways through the AppState: gauges are set there and
 * appear in the window, while the month chosen in the window is read back from it. The run itself
 * is tried only without month and year.
 */
#include "app/ui/PainelPdf.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;

TEST(PainelPdfTest, OpenedFromTheMainPanelWithEmptyGaugesAndTheMonthChosenByTheOperator) {
  test::TempDir pasta;
  test::PortasGravadas gravadas;
  Programa programa(gravadas.portas(), pasta.path());
  F_PLAU janela(programa);
  programa.core.estado.setVisible(C::P_RUN, false);
  programa.core.estado.setVisible(C::P_NFE);
  janela.show();
  test::GravarTela(janela, "painel_principal_abridores");

  auto* abrir = janela.findChild<QPushButton*>("Image51");
  ASSERT_NE(abrir, nullptr);
  EXPECT_EQ(abrir->toolTip(), QString::fromUtf8("Gerar .PDF e .XML do mês"));
  QTest::mouseClick(abrir, Qt::LeftButton);
  auto* painel = janela.findChild<QWidget*>("P_PDF");
  ASSERT_NE(painel, nullptr);
  EXPECT_TRUE(painel->isVisible());
  for (int n = 1; n <= 50; ++n) {
    // The names carry two digits, GEC01 to GEC50, and the number is printed if one is missing.
    auto* g = janela.findChild<QProgressBar*>(QString::asprintf("GEC%02d", n));
    ASSERT_NE(g, nullptr) << n;
    EXPECT_EQ(g->maximum(), 3);
  }
  // One full gauge and one at a third give the saved picture something to show.
  programa.core.estado.setValue(C::GEC01, 3);
  programa.core.estado.setValue(C::GEC02, 1);
  auto* mes = janela.findChild<QComboBox*>("C_MESPDF");
  mes->setCurrentText(QStringLiteral("05"));
  EXPECT_EQ(programa.core.estado.text(C::C_MESPDF), "05");
  test::GravarTela(janela, "pacote_mensal");

  // Without month and year the run only asks for them.
  mes->setCurrentText(QString());
  QTest::mouseClick(janela.findChild<QPushButton*>("Button19"), Qt::LeftButton);
  // Both messages come from one press, in this order: a missing month does not stop the check of
  // the year.
  EXPECT_EQ(gravadas.dialogs.mensagens, (std::vector<std::string>{"Defina o Mês", "Defina o Ano"}));
  QTest::mouseClick(janela.findChild<QPushButton*>("Image53"), Qt::LeftButton);
  EXPECT_FALSE(painel->isVisible());
}

}  // namespace
}  // namespace jox
