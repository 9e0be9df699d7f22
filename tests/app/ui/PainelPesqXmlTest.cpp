/*
 * Stores two sales to the same person and finds them from the search panel by CPF. The documents
 * are written to month folders under the temporary folder, the operator's clicks and keys start
 * the search, and the result is read from the grid. The documents must be in place before the
 * search button is pressed.
 */
#include "app/ui/PainelPesqXml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;

class PainelPesqXmlTest : public testing::Test {
 protected:
  PainelPesqXmlTest() : programa(gravadas.portas(), pasta.path()), janela(programa) {
    programa.core.estado.setVisible(C::P_RUN, false);
    programa.core.estado.setText(C::E_ANONET, "2024");
    programa.core.estado.setText(C::E_MESNET, "05");
    programa.core.pastas.DTHRVEPASTAS();
  }
  template <class W = QWidget>
  W* achar(const char* nome) {
    auto* w = janela.findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }

  test::TempDir pasta;
  test::PortasGravadas gravadas;
  Programa programa;
  F_PLAU janela;
};

TEST_F(PainelPesqXmlTest, TheOperatorTypesACpfAndSeesTheYearsSales) {
  test::DocumentoArmazenado nfe;
  nfe.producao = true;
  nfe.destCNPJCPF = "12345678909";
  nfe.destNome = "MARIA DA SILVA";
  nfe.nNF = 321;
  nfe.vNF = "1234567.89";
  nfe.natOp = "VENDA A PRAZO";
  test::ArquivarDocumento(pasta / "NFE" / "P2024_02", nfe);
  // Copied from the first, so recipient and CPF stay the same and one search must find both,
  // although model, month and value differ.
  test::DocumentoArmazenado nfce = nfe;
  nfce.modelo = 65;
  nfce.nNF = 45;
  nfce.vNF = "0.5";
  nfce.natOp = "VENDA AO CONSUMIDOR";
  test::ArquivarDocumento(pasta / "NFE" / "P2024_11", nfce);

  janela.show();
  programa.core.estado.setVisible(C::P_NFE);
  QTest::mouseClick(achar<QPushButton>("Image20"), Qt::LeftButton);
  ASSERT_TRUE(achar("P_PESQXML")->isVisible());
  EXPECT_EQ(programa.core.estado.text(C::C_ANOACHA), "2024");

  auto* cpf = achar<QLineEdit>("M_PCPF");
  // Entering the field is enough to select the search by CPF; the radio button is never clicked.
  cpf->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(achar<QRadioButton>("R_PCPF")->isChecked());
  // The typed digits have to start at the first place of the mask, which adds the dots and the
  // dash: 12345678909 becomes 123.456.789-09.
  cpf->setCursorPosition(0);
  QTest::keyClicks(cpf, "12345678909");
  EXPECT_EQ(programa.core.estado.text(C::M_PCPF), "123.456.789-09");
  QTest::mouseClick(achar<QPushButton>("Button12"), Qt::LeftButton);

  auto* grade = achar<QTableWidget>("GRIDPESQ");
  // Two documents and the closing line that reports the end of the search.
  ASSERT_EQ(grade->rowCount(), 3);
  EXPECT_EQ(grade->item(0, 1)->text(), QStringLiteral("321"));
  // The stored 1234567.89 is shown with dots for thousands and a comma for cents; 0.5 below gets
  // its second decimal and becomes 0,50.
  EXPECT_EQ(grade->item(0, 3)->text(), QStringLiteral("1.234.567,89"));
  // The number of a model 65 document stands in column 2, that of a model 55 one in column 1.
  EXPECT_EQ(grade->item(1, 2)->text(), QStringLiteral("45"));
  EXPECT_EQ(grade->item(1, 3)->text(), QStringLiteral("0,50"));
  EXPECT_EQ(grade->item(2, 4)->text(), QStringLiteral("Fim da pesquisa."));
  EXPECT_EQ(grade->columnWidth(4), 442);
  // The operator typed only the CPF; the name comes from the documents found.
  EXPECT_EQ(achar<QLineEdit>("E_NOMEPESQ")->text(), QStringLiteral("MARIA DA SILVA"));
  test::GravarTela(janela, "pesquisa_xml");
}


}  // namespace
}  // namespace jox
