#include "app/support/EmailTeste.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "CanalFixture.h"
#include "platform/MailSenderCurl.h"
#include "tests/support/threads/ThreadRecusada.h"

namespace jox {
namespace {

using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class EmailTesteTest : public test::CanalFixture {
 protected:
  EmailTeste& teste() { return p_.programa.emailTeste; }
  // The click, then the window's ticks until the test has shown its outcome.
  void testar() {
    teste().Image38Click();
    while (teste().enviando()) {
      teste().esperar();
      teste().conferir();
    }
  }
  std::vector<bool> caixas() {
    return {estado().checked(C::C_TEMAIL1), estado().checked(C::C_TEMAIL2),
            estado().checked(C::C_TEMAIL3), estado().checked(C::C_TEMAIL4)};
  }
};

TEST_F(EmailTesteTest, TheOperatorsServerTakesTheTestWithTheSettingsWithoutPasswords) {
  testar();

  EXPECT_THAT(mensagens(), ElementsAre("Email enviado !!!"));
  EXPECT_THAT(caixas(), ElementsAre(true, true, true, true));
  EXPECT_EQ(rota_[0]->Connections() + rota_[1]->Connections(), 0);
  test::SmtpReceived r;
  const test::InspectedMail m = unica(*rota_[2], &r);
  EXPECT_TRUE(r.tls);
  EXPECT_EQ(r.authUser, kOperador);
  EXPECT_EQ(r.mailFrom, kOperador);
  EXPECT_THAT(r.rcptTo, ElementsAre("suporte@equipejox.com.br", "atendimento@equipejox.com.br"));
  EXPECT_EQ(m.defects, 0);
  EXPECT_EQ(m.fromAddress, kOperador);
  EXPECT_EQ(m.fromName, "Faturamento");
  EXPECT_EQ(m.subject, "Envio de Email para teste.");
  EXPECT_EQ(m.body,
            "Teste de configuração do email - N.F.e.\n\n\nEmpresa: Comercial Exemplo\n\nResponsável: "
            "Faturamento\n\n\nFavor retornar o recebimento deste email.\n");
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "config.jox");
  const std::string config = test::ReadFile(m.attachments[0].savedAs);
  EXPECT_THAT(config, HasSubstr("\r\nEMAILID|nfe@empresa.com.br\r\n"));
  EXPECT_THAT(config, HasSubstr("\r\nEMAILSENHA|\r\n"));
  EXPECT_THAT(config, Not(HasSubstr(kSenha3)));
  EXPECT_THAT(config, Not(HasSubstr(kSenhaCertificado)));
  // The file itself stays as it was.
  EXPECT_EQ(test::ReadFile(p_.pasta.path() / "config.jox"), "CNPJ|11.222.333/0001-81|SP\r\n");

  // The pointer over the button again clears the boxes for the next test.
  teste().Image38MouseEnter();
  EXPECT_THAT(caixas(), ElementsAre(false, false, false, false));
}

TEST_F(EmailTesteTest, ARefusedPortShowsBothFailures) {
  estado().setText(C::E_PORTA, std::to_string(test::RefusingLocalPort()));
  testar();
  EXPECT_THAT(
      mensagens(),
      ElementsAre(testing::StartsWith("A conexão com o servidor de email falhou !!!\rNão foi "
                                      "possível conectar ao servidor de email 127.0.0.1:"),
                  "Erro no envio, reveja as Configurações"));
  EXPECT_THAT(caixas(), ElementsAre(true, true, true, false));
  EXPECT_EQ(mensagensRecebidas(), 0);
}

TEST_F(EmailTesteTest, ASendTheServerRefusesIsTheSendFailure) {
  // The server takes the connection and the login but none of the support addresses.
  rota_[2]->RefuseRecipient("suporte@equipejox.com.br");
  rota_[2]->RefuseRecipient("atendimento@equipejox.com.br");
  testar();
  EXPECT_THAT(
      mensagens(),
      ElementsAre(testing::AllOf(
          testing::StartsWith("Erro no envio, reveja as Configurações\rO servidor de email recusou "
                              "um destinatário: "),
          testing::HasSubstr("550"))));
  EXPECT_THAT(caixas(), ElementsAre(true, true, true, false));
}

// The system refuses the test's thread once (a limit of threads or of memory): the click tells
// it, nothing waits for that thread, and the next click sends the test.
TEST_F(EmailTesteTest, AThreadTheSystemRefusesIsToldAndTheNextClickSends) {
  {
    test::ThreadRecusada recusa;
    teste().Image38Click();
    EXPECT_EQ(recusa.recusas(), 1);
  }
  EXPECT_FALSE(teste().enviando());
  EXPECT_THAT(mensagens(),
              ElementsAre("Erro no envio, reveja as Configurações\rO sistema não deixou o "
                          "aplicativo iniciar uma tarefa em segundo plano (" +
                          std::string(std::strerror(EAGAIN)) + ")."));
  testar();
  EXPECT_EQ(mensagens().back(), "Email enviado !!!");
  EXPECT_EQ(mensagensRecebidas(), 1);
}

// The test goes beside the window: the click returns while the server still holds the
// message, the window's looks show the stages passed so far, a second click meanwhile starts
// nothing, and the outcome comes at the look after the server answered.
TEST_F(EmailTesteTest, TheTestGoesBesideTheWindowAndShowsItsOutcomeWhenItEnds) {
  rota_[2]->HoldData(test::kEsperaFolgada);
  teste().Image38Click();
  const auto inicio = std::chrono::steady_clock::now();
  while (!rota_[2]->Holding() && std::chrono::steady_clock::now() - inicio < test::kEsperaFolgada)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(rota_[2]->Holding()) << "the click waited for the server";
  EXPECT_TRUE(teste().enviando());
  teste().conferir();
  EXPECT_THAT(caixas(), ElementsAre(true, true, false, false));
  EXPECT_THAT(mensagens(), testing::IsEmpty());
  teste().Image38Click();
  // The pointer over the button does not clear the boxes of the test under way.
  teste().Image38MouseEnter();
  EXPECT_THAT(caixas(), ElementsAre(true, true, false, false));

  rota_[2]->ReleaseData();
  teste().esperar();
  EXPECT_TRUE(teste().enviando()) << "the outcome is the window's to show";
  teste().conferir();
  EXPECT_FALSE(teste().enviando());
  EXPECT_THAT(mensagens(), ElementsAre("Email enviado !!!"));
  EXPECT_THAT(caixas(), ElementsAre(true, true, true, true));
  // One test, one connection, one message.
  EXPECT_EQ(rota_[2]->Connections(), 1);
  EXPECT_EQ(rota_[2]->Messages().size(), 1u);
}

// The test's thread wakes the window: its wakes alone, without a timer's looks, show the stages
// and the outcome, and the screen hears of each look, the last one after the outcome.
TEST_F(EmailTesteTest, TheTestsWakesShowItsOutcomeWithoutTheWindowsTimer) {
  ASSERT_TRUE(teste().desperta());
  std::vector<bool> vistas;  // enviando() at each look the wake made
  teste().aoMudar = [&] { vistas.push_back(teste().enviando()); };
  teste().Image38Click();
  while (teste().enviando()) {
    ASSERT_TRUE(p_.portas.despertador.aguardar()) << "the test went on without waking the window";
    p_.portas.despertador.despachar();
  }
  teste().aoMudar = nullptr;

  EXPECT_THAT(mensagens(), ElementsAre("Email enviado !!!"));
  EXPECT_THAT(caixas(), ElementsAre(true, true, true, true));
  ASSERT_FALSE(vistas.empty());
  EXPECT_FALSE(vistas.back());
  EXPECT_EQ(rota_[2]->Messages().size(), 1u);
}

// The test records nothing: the program closing while the server holds the test's message
// cuts it off at once, without waiting out the server's time-out.
TEST_F(EmailTesteTest, ClosingWhileTheServerHoldsTheTestEndsAtOnce) {
  rota_[2]->HoldData(test::kEsperaFolgada);
  MailSenderCurl cliente;
  auto teste = std::make_unique<EmailTeste>(p_.programa.core.ctx, p_.programa.core.config, cliente);
  teste->Image38Click();
  const auto inicio = std::chrono::steady_clock::now();
  while (!rota_[2]->Holding() && std::chrono::steady_clock::now() - inicio < test::kEsperaFolgada)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(rota_[2]->Holding());

  teste.reset();
  // Far below the server's hold, which the close does not wait out.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, test::kEsperaFolgada / 2);
  rota_[2]->ReleaseData();
}

}  // namespace
}  // namespace jox
