/*
 * Checks the mails that the legal notice sends to the maker and what the panel shows about them.
 * The constructor fills in the notice and the network's date and hour, the clicks on Image89 and
 * Image9 close or reopen the panel, and the mail is then read from the receiving end of the first
 * route. Closing sends a mail if the agreement is ticked; reopening sends one by itself. When no
 * route answers, the panel still opens but its text has to admit the failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CanalFixture.h"
#include "app/startup/AvisoLegal.h"

namespace jox {
namespace {

using C = Controle;
using testing::ElementsAre;
using testing::IsEmpty;

// The legal notice's mails, as the running program sends them to the maker's support address.
class AvisoLegalEmailTest : public test::CanalFixture {
 protected:
  // These values come back word for word in the subjects and bodies expected below, so a change
  // here has to be made there too.
  AvisoLegalEmailTest() {
    estado().setText(C::L_AVLCAB, "Nova regra do DANFE");
    estado().setText(C::M_AVLMENS, "A partir de junho,\no DANFE muda.");
    estado().setText(C::E_AVLLI, "S");
    run().DataRede = "31/05/2024";
    run().HoraRede = "12:00:05";
  }
  AvisoLegal& aviso() { return p_.programa.partida.aviso; }
};

TEST_F(AvisoLegalEmailTest, ClosedWithTheAgreementTheMakerIsToldWhoAgreed) {
  estado().setVisible(C::P_AVLEGAL, true);
  estado().setChecked(C::C_AVLLI, true);
  aviso().Image89Click();

  EXPECT_FALSE(estado().visible(C::P_AVLEGAL));
  test::SmtpReceived r;
  const test::InspectedMail m = unica(*rota_[0], &r);
  // Taken from the recipients given in the SMTP session, so it proves where the mail was really
  // sent.
  EXPECT_THAT(r.rcptTo, ElementsAre("suporte@equipejox.com.br"));
  EXPECT_EQ(m.subject, "Li e concordo com o aviso: Comercial Exemplo");
  EXPECT_EQ(m.body,
            "A empresa: Comercial Exemplo Ltda\n\nContato(s): Maria\n\nFone(s): (11) 5555-0000\n\n"
            "Email..: nfe@empresa.com.br\n\nAssinalou dia: 31/05/2024 as: 12:00:05 ( data e hora do "
            "Webservice )\n\na opção \"LI E CONCORDO\" do seguinte aviso: \n\nNova regra do DANFE\n\n"
            "A partir de junho,\no DANFE muda.\n");
  // Must stop the test on failure, as the next line reads the first attachment.
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "config.jox");
}

TEST_F(AvisoLegalEmailTest, ClosedWithoutTheAgreementNoMailGoes) {
  estado().setVisible(C::P_AVLEGAL, true);
  aviso().Image89Click();
  EXPECT_FALSE(estado().visible(C::P_AVLEGAL));
  // Without the tick the panel closes all the same, with neither a mail nor a message.
  EXPECT_EQ(mensagensRecebidas(), 0);
  EXPECT_THAT(mensagens(), IsEmpty());
}

TEST_F(AvisoLegalEmailTest, ViewingTheLastNoticeAgainIsMailedToTheMaker) {
  // Hidden beforehand, so that its being visible afterwards is the click's doing; E_AVLLI holds S
  // at this point.
  estado().setVisible(C::C_AVLLI, false);
  aviso().Image9Click();

  EXPECT_TRUE(estado().visible(C::P_AVLEGAL));
  EXPECT_TRUE(estado().visible(C::C_AVLLI));
  EXPECT_TRUE(estado().visible(C::L_AVLLI));
  EXPECT_EQ(estado().text(C::L_AVLQTD),
            "Esta é uma visualização solicitada pelo usuário.\r\rUm email foi enviado\rà equipe JOX, "
            "registrando\ra sua leitura sobre este aviso.");
  const test::InspectedMail m = unica(*rota_[0]);
  EXPECT_EQ(m.subject, "Aviso Legal: Nova regra do DANFE");
  EXPECT_EQ(m.body,
            "A empresa: Comercial Exemplo Ltda\n\nContato(s): Maria\n\nFone(s): (11) 5555-0000\n\n"
            "Email..: nfe@empresa.com.br\n\nDia: 31/05/2024 as: 12:00:05 ( data e hora do Webservice )"
            "\n\nSolicitou a vizualização do seguinte aviso: \n\nNova regra do DANFE\n\nA partir de "
            "junho,\no DANFE muda.\n");

  // A notice without the agreement box hides it.
  estado().setText(C::E_AVLLI, "N");
  // The same click with E_AVLLI at N has to hide again what the first viewing showed.
  aviso().Image9Click();
  EXPECT_FALSE(estado().visible(C::C_AVLLI));
  EXPECT_FALSE(estado().visible(C::L_AVLLI));
}


// With no route to the maker the panel says the reading was not mailed, as the boxes do.
TEST_F(AvisoLegalEmailTest, ViewingTheLastNoticeWithoutAnyRouteSaysTheMailDidNotGo) {
  // One refusing port for each way out: two for the routes and a third for the port box. They are
  // held in variables so that they live past the click.
  const auto r1 = recusa(), r2 = recusa(), r3 = recusa();
  rotas(r1->Port(), r2->Port());
  estado().setText(C::E_PORTA, std::to_string(r3->Port()));
  aviso().Image9Click();
  EXPECT_TRUE(estado().visible(C::P_AVLEGAL));
  EXPECT_EQ(estado().text(C::L_AVLQTD),
            "Esta é uma visualização solicitada pelo usuário.\r\rO email à equipe JOX, registrando\ra sua "
            "leitura sobre este aviso,\rnão foi enviado.");
  // Guards the call to back(), which is undefined on an empty vector.
  ASSERT_FALSE(mensagens().empty());
  // rfind with position 0 can match at the very start alone, so this tests how the message begins
  // and leaves the rest of it open.
  EXPECT_EQ(mensagens().back().rfind("O Email não foi enviado para a Equipe JOX.", 0), 0u);
}

}  // namespace
}  // namespace jox
