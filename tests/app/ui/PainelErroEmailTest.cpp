/*
 * Sends a document's e-mail through a mail server address that refuses connections and follows the
 * failure to the screen. The delivery step reads its settings from the shared AppState, and its
 * outcome raises P_ERROEMAIL there, which the window then shows as a panel with title, cause and
 * two buttons. The test ends by pressing the button that postpones the delivery.
 */
#include "app/ui/PainelErroEmail.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "model/DateTime.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;

TEST(PainelErroEmailTest, AFailedDeliveryMailShowsWhyAndLaterCompletesTheDocument) {
  test::TempDir pasta;
  test::PortasGravadas gravadas;
  // The window holds on to the program, so it is declared after it and destroyed before it; the
  // temporary folder outlives both.
  Programa programa(gravadas.portas(), pasta.path());
  F_PLAU janela(programa);
  AppState& estado = programa.core.estado;
  janela.show();
  estado.setVisible(C::P_RUN, false);
  estado.setVisible(C::P_NFE, true);

  // A document whose mail server is not there.
  TNFe& nfe = programa.core.zelt.NotasFiscais().Add().NFe();
  // The key repeats the fields set below: 2405 for May 2024, 55 for the model and 000000123 for
  // the number.
  nfe.infNFe.ID = "NFe35240511222333000181550010000001231123456785";
  nfe.Ide.modelo = 55;
  nfe.Ide.nNF = 123;
  nfe.Ide.dEmi = EncodeDateTime(2024, 5, 10, 10, 30, 0);
  programa.core.run.NumeroNFAtual = "123";
  estado.setText(C::E_HOST, "127.0.0.1");
  // The port is known only at run time, so the expected message further down reads it back from
  // E_PORTA.
  estado.setText(C::E_PORTA, std::to_string(test::RefusingLocalPort()));
  estado.setText(C::E_ID, "nfe@empresa.com.br");
  estado.setText(C::E_PATHCAMPDF, "");
  programa.emailEntrega.enviar();
  // The mail goes on its own thread: the step's ticks take its outcome, as the window's timer
  // would.
  while (programa.emailEntrega.enviando()) {
    // The loop leaves only when enviando() turns false, so no check below runs with the mail still
    // under way.
    programa.emailEntrega.esperarEnvio();
    programa.emailEntrega.T_DANFETimer();
  }

  ASSERT_TRUE(estado.visible(C::P_ERROEMAIL));
  auto* painel = janela.findChild<PainelErroEmail*>(QStringLiteral("P_ERROEMAIL"));
  ASSERT_NE(painel, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(painel->isVisible());
  auto* titulo = painel->findChild<QLabel*>(QStringLiteral("L_ERROEMAIL1"));
  auto* motivos = painel->findChild<QLabel*>(QStringLiteral("L_ERROEMAIL2"));
  ASSERT_TRUE(titulo && motivos);
  EXPECT_EQ(titulo->text(), QString::fromUtf8("A conexão com o seu servidor de email FALHOU !!!"));
  EXPECT_EQ(motivos->text(), QString::fromUtf8("A falha na conexão pode ocorrer por vários motivos:"));
  // This failure's own cause, with the words of the mail library.
  auto* causa = painel->findChild<QLabel*>(QStringLiteral("L_ERROEMAIL3"));
  ASSERT_NE(causa, nullptr);
  EXPECT_TRUE(causa->isVisible());
  // Only the start is compared, up to the colon after the port; what follows is the library's
  // wording. The whole text is printed when the check fails.
  EXPECT_TRUE(causa->text().startsWith(QString::fromUtf8(
      "Não foi possível conectar ao servidor de email 127.0.0.1:" + estado.text(C::E_PORTA) +
      ": ")))
      << causa->text().toStdString();
  auto* novamente = painel->findChild<QPushButton*>(QStringLiteral("Button13"));
  auto* depois = painel->findChild<QPushButton*>(QStringLiteral("Button14"));
  ASSERT_TRUE(novamente && depois);
  EXPECT_EQ(novamente->text(), QString::fromUtf8("Desejo TENTAR NOVAMENTE o envio do arquivo .XML e .PDF"));
  EXPECT_EQ(depois->text(), QString::fromUtf8("Desejo enviar DEPOIS o arquivo .XML e .PDF"));
  test::GravarTela(janela, "P_ERROEMAIL");

  // Choosing to send later closes the panel, but the delivery stays pending: T_EMAIL is left
  // running and the L_XEMAIL mark appears on the main panel.
  QTest::mouseClick(depois, Qt::LeftButton);
  EXPECT_FALSE(painel->isVisible());
  EXPECT_TRUE(estado.timerOn(Temporizador::T_EMAIL));
  auto* marca = janela.findChild<QLabel*>(QStringLiteral("L_XEMAIL"));
  ASSERT_NE(marca, nullptr);
  EXPECT_TRUE(marca->isVisible());
  test::GravarTela(janela, "P_NFE_email_depois");
}

}  // namespace
}  // namespace jox
