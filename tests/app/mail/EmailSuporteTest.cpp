/*
 * Exercises the support mail's fallback over three routes: the maker's server, the maker's account
 * at a provider, then the operator's own server. The fixture runs each route as a local SMTP
 * server and writes the first two into email.jox, while the third comes from the settings
 * controls. Tests break or blank chosen routes, call enviar, then compare the result, the dialogs
 * shown and what each server received. A last test needs no server: it sets PassoEmailSuporte by
 * hand and calls EMAILJOX step by step against a recording client.
 */
#include "app/mail/EmailSuporte.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/ConfigJox.h"
#include "platform/ESmtp.h"
#include "platform/MailSenderCurl.h"
#include "support/MailInspector.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using test::SmtpTestServer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kSuporte[] = "suporte@equipejox.com.br";  // the maker's own account and address
constexpr char kSenha1[] = "Jx7mPq2w";
constexpr char kProvedor[] = "equipejox@provedor.com.br";
constexpr char kSenha2[] = "abcdefghij";
constexpr char kOperador[] = "nfe@empresa.com.br";
constexpr char kSenha3[] = "senha-do-operador";

// The dialogs are compared as whole strings, so wording, accents and the \r line breaks must match
// exactly.
const char kFalha1[] =
    "A tentativa 1 de 3 de enviar um email para a Equipe JOX falhou.\rVerifique sua conexão de "
    "Internet.\rVamos realizar a tentativa 2 de 3.";
const char kFalha2[] =
    "A tentativa 2 de 3 de enviar um email para a Equipe JOX falhou.\rVerifique sua conexão de "
    "Internet.\rVamos realizar a tentativa 3 de 3.";
// No attempt follows the third, so this text sends the operator to the telephone instead of
// announcing another try.
const char kFalha3[] =
    "O Email não foi enviado para a Equipe JOX.\rVerifique sua conexão de Internet e\rentre em "
    "contato por telefone com a Equipe JOX.";

// The three routes as three local SMTP servers with STARTTLS, each knowing its own account.
class EmailSuporteTest : public testing::Test {
 protected:
  // The servers must exist before the settings are filled, because their ports go into E_PORTA and
  // email.jox. By then suporte_ is already constructed, so these tests rely on the settings being
  // read when a mail is sent, not at construction.
  EmailSuporteTest() {
    rota_[0] = Servidor(kSuporte, kSenha1);
    rota_[1] = Servidor(kProvedor, kSenha2);
    rota_[2] = Servidor(kOperador, kSenha3);
    auto& e = n_.core.estado;
    e.setText(C::E_HOST, "127.0.0.1");
    e.setText(C::E_PORTA, std::to_string(rota_[2]->Port()));
    e.setText(C::E_ID, kOperador);
    e.setText(C::E_SENHA, kSenha3);
    e.setChecked(C::C_MAILAUT, true);
    e.setText(C::E_EMAILNOME, "Faturamento");
    e.setText(C::E_CONFIGNOME, "Comercial Exemplo Ltda");
    e.setText(C::E_NETCODE, "11222333000181");
    // A second password in the state, so the first test can show that it too is left out of the
    // copy that is mailed.
    e.setText(C::E_CERTSENHA, "senha-do-certificado");
    test::WriteFile(n_.trabalho() / "config.jox", "CNPJ|11222333000181|SP\r\n");
    rotas(rota_[0]->Port(), rota_[1]->Port());
  }

  // With comTls false the server has no certificate and would accept a login in plain text. A
  // missing AUTH command is then the client's own choice, not something the server prevented.
  std::unique_ptr<SmtpTestServer> Servidor(const std::string& conta, const std::string& senha,
                                           bool comTls = true) {
    SmtpTestServer::Options o;
    if (comTls) {
      o.certPem = cert_.certPem;
      o.keyPem = cert_.keyPem;
    }
    o.accounts = {{conta, senha}};
    o.authOnlyAfterTls = comTls;
    return std::make_unique<SmtpTestServer>(o);
  }

  // email.jox with the maker's two routes at these ports and the test CA.
  void rotas(int porta1, int porta2) {
    // Rewrites the whole file. Call it again after replacing a server in rota_, since the new one
    // listens on its own port.
    test::WriteFile(n_.trabalho() / "email.jox",
                    "SUPORTE1|127.0.0.1|" + std::to_string(porta1) + "|" + kSuporte + "|" + kSenha1 +
                        "\r\nSUPORTE2|127.0.0.1|" + std::to_string(porta2) + "|" + kProvedor + "|" +
                        kSenha2 + "\r\nCAEMAIL|" + cert_.caPem.string() + "\r\n");
  }

  // A caller's fill: subject, body and one attachment of its own; counts its passes.
  int enviar(bool destinatariosDeSuporte = false) {
    test::WriteFile(pasta_ / "relato.txt", "linha do relato\r\n");
    // The lambda runs once per route tried, not once per mail, so preenchimentos_ counts routes.
    // It must therefore set everything the message needs each time.
    return suporte_.enviar([&](EmailSuporte& s) {
      ++preenchimentos_;
      if (destinatariosDeSuporte) s.definirDestinatarios(n_.core.estado.text(C::E_EMAILSDESUPORTE));
      s.mensagem().subject = "N.F.e. - Solicitação de Suporte";
      s.mensagem().body = "A empresa: Comercial Exemplo Ltda\r\rpedido de ajuda";
      s.mensagem().attachments.push_back(pasta_ / "relato.txt");
    });
  }

  std::vector<std::string> mensagens() const { return n_.portas.dialogs.mensagens; }

  // Members are built in this order and depend on it: cert_ writes into pasta_, and suporte_ takes
  // parts of n_ and cliente_.
  test::TempDir pasta_;
  test::TestServerCertificate cert_ = test::MakeTestServerCertificate(pasta_.path());
  std::unique_ptr<SmtpTestServer> rota_[3];
  test::NucleoDeTeste n_;
  MailSenderCurl cliente_;
  EmailSuporte suporte_{n_.core.ctx, n_.core.config, cliente_};
  int preenchimentos_ = 0;
};

TEST_F(EmailSuporteTest, TheMakersServerTakesItInTwoCallsWithTheCopyOfTheSettingsWithoutPasswords) {
  EXPECT_EQ(enviar(), EmailSuporte::kEnviado);
  EXPECT_EQ(n_.core.run.PassoEmailSuporte, 10);
  EXPECT_EQ(preenchimentos_, 1);
  EXPECT_THAT(mensagens(), IsEmpty());
  // Connection counts cannot be negative, so a sum of zero proves that neither later route was
  // touched.
  EXPECT_EQ(rota_[1]->Connections() + rota_[2]->Connections(), 0);

  const auto recebidas = rota_[0]->Messages();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_TRUE(recebidas[0].tls);
  EXPECT_EQ(recebidas[0].authUser, kSuporte);
  EXPECT_EQ(recebidas[0].mailFrom, kSuporte);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre(kSuporte));
  const test::InspectedMail m = test::InspectMail(recebidas[0].data, pasta_ / "m");
  EXPECT_EQ(m.defects, 0);
  EXPECT_EQ(m.fromName, "Comercial Exemplo Ltda");
  EXPECT_EQ(m.subject, "N.F.e. - Solicitação de Suporte");
  // Each bare \r of the body given by the caller arrives as a line break, so \r\r becomes one
  // empty line.
  EXPECT_EQ(m.body, "A empresa: Comercial Exemplo Ltda\n\npedido de ajuda\n");
  ASSERT_EQ(m.attachments.size(), 2u);
  EXPECT_EQ(m.attachments[0].fileName, "config.jox");
  EXPECT_EQ(m.attachments[1].fileName, "relato.txt");

  // The settings travel, their passwords do not.
  const std::string config = test::ReadFile(m.attachments[0].savedAs);
  EXPECT_THAT(config, HasSubstr("CNPJ|11222333000181|SP\r\n"));
  // This line is not in the config.jox on disk, which holds just the CNPJ line; it comes from the
  // current state.
  EXPECT_THAT(config, HasSubstr("\r\nEMAILID|nfe@empresa.com.br\r\n"));
  // The leading and trailing \r\n pin the whole line: the key stays, with nothing after the bar.
  EXPECT_THAT(config, HasSubstr("\r\nEMAILSENHA|\r\n"));
  EXPECT_THAT(config, HasSubstr("\r\nCERTSENHA|\r\n"));
  EXPECT_THAT(config, Not(HasSubstr(kSenha3)));
  EXPECT_THAT(config, Not(HasSubstr("senha-do-certificado")));
  // Making the copy must leave the working file itself as it was.
  EXPECT_EQ(test::ReadFile(n_.trabalho() / "config.jox"), "CNPJ|11222333000181|SP\r\n");
}

TEST_F(EmailSuporteTest, RefusedMakersServerIsToldOnceAndTheProviderTakesIt) {
  SmtpTestServer::Options recusa;
  recusa.mode = SmtpTestServer::Mode::Refuse;
  rota_[0] = std::make_unique<SmtpTestServer>(recusa);
  rotas(rota_[0]->Port(), rota_[1]->Port());

  EXPECT_EQ(enviar(true), EmailSuporte::kEnviado);
  EXPECT_THAT(mensagens(), ElementsAre(kFalha1));
  // Two calls per route: calls 1 and 2 fail on the first, calls 3 and 4 deliver on the second,
  // with one fill for each route.
  EXPECT_EQ(preenchimentos_, 2);  // four calls
  const auto recebidas = rota_[1]->Messages();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_EQ(recebidas[0].authUser, kProvedor);
  EXPECT_EQ(recebidas[0].mailFrom, kProvedor);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("suporte@equipejox.com.br", "atendimento@equipejox.com.br"));
  // The caller's additions were made again for the second route.
  const test::InspectedMail m = test::InspectMail(recebidas[0].data, pasta_ / "m");
  EXPECT_EQ(m.subject, "N.F.e. - Solicitação de Suporte");
  // Two and not four: the message starts afresh for each route, so the attachments of the failed
  // one do not pile up.
  ASSERT_EQ(m.attachments.size(), 2u);
  EXPECT_EQ(m.attachments[1].fileName, "relato.txt");
  EXPECT_EQ(rota_[2]->Connections(), 0);
}

TEST_F(EmailSuporteTest, EveryRouteFailingShowsThreeMessagesAndEndsAtNine) {
  // The maker's server offers no STARTTLS (its route then counts as unreachable), the
  // provider's certificate names another host, and the operator's server is gone.
  rota_[0] = Servidor(kSuporte, kSenha1, false);
  const test::TestServerCertificate estranho =
      test::MakeTestServerCertificate(pasta_.path(), "DNS:smtp.outro.com.br", "outro");
  SmtpTestServer::Options o;
  o.certPem = estranho.certPem;
  o.keyPem = estranho.keyPem;
  rota_[1] = std::make_unique<SmtpTestServer>(o);
  rotas(rota_[0]->Port(), rota_[1]->Port());
  n_.core.estado.setText(C::E_PORTA, std::to_string(test::RefusingLocalPort()));

  EXPECT_EQ(enviar(), EmailSuporte::kFalhou);
  EXPECT_THAT(mensagens(), ElementsAre(kFalha1, kFalha2, kFalha3));
  // A route that never gets a usable connection still has its fill, hence three.
  EXPECT_EQ(preenchimentos_, 3);  // six calls
  EXPECT_THAT(rota_[0]->Messages(), IsEmpty());
  EXPECT_THAT(rota_[1]->Messages(), IsEmpty());
  // The password must not be offered on a connection without TLS, even though this server would
  // take it.
  for (const std::string& c : rota_[0]->Commands()) EXPECT_EQ(c.find("AUTH"), std::string::npos) << c;
}

TEST_F(EmailSuporteTest, RoutesWithoutTheirSettingsAreSkippedSilently) {
  // The first route lacks its host and the second its password; either blank is enough to skip a
  // route without a dialog.
  test::WriteFile(n_.trabalho() / "email.jox",
                  "SUPORTE1||587|" + std::string(kSuporte) + "|" + kSenha1 + "\r\nSUPORTE2|127.0.0.1|" +
                      std::to_string(rota_[1]->Port()) + "|" + kProvedor + "|\r\nCAEMAIL|" +
                      cert_.caPem.string() + "\r\n");
  // A control whose text is its own name counts as unset, so the sender's name falls back to the
  // number in E_NETCODE.
  n_.core.estado.setText(C::E_CONFIGNOME, "E_CONFIGNOME");  // never configured
  std::filesystem::remove(n_.trabalho() / "config.jox");

  EXPECT_EQ(enviar(), EmailSuporte::kEnviado);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(rota_[0]->Connections() + rota_[1]->Connections(), 0);
  const auto recebidas = rota_[2]->Messages();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_EQ(recebidas[0].authUser, kOperador);
  EXPECT_EQ(recebidas[0].mailFrom, kOperador);
  const test::InspectedMail m = test::InspectMail(recebidas[0].data, pasta_ / "m");
  EXPECT_EQ(m.fromName, "CPF/CNPJ: 11222333000181");
  // No config.jox in the working folder: only the caller's file goes.
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "relato.txt");
}

// Records the connections asked for and fails each, so the route the machine tried is visible
// even where no test server can listen (the submission port).
class ClienteGravado : public IMailSender {
 public:
  void Connect(const SmtpSettings& s) override {
    // Recorded before the throw, so the settings of a failed attempt can still be examined.
    conexoes.push_back(s);
    throw ESmtp(ESmtp::Kind::Connection, "recusada");
  }
  void Send(const MailMessage&) override { ++envios; }
  void Disconnect() override { ++desconexoes; }
  void Abort() override { ++abortos; }

  std::vector<SmtpSettings> conexoes;
  int abortos = 0;
  int envios = 0;
  int desconexoes = 0;
};

TEST(EmailSuporteSemServidorTest, TheOperatorsRouteWithABlankPortUsesTheSubmissionPort) {
  test::NucleoDeTeste n;
  ClienteGravado cliente;
  EmailSuporte suporte(n.core.ctx, n.core.config, cliente);
  // The blanks around the host check that it is trimmed before the connection.
  n.core.estado.setText(C::E_HOST, " smtp.empresa.com.br ");
  n.core.estado.setText(C::E_PORTA, " ");
  n.core.estado.setText(C::E_ID, kOperador);

  // Steps outside the machine do nothing.
  for (int passo : {0, 7, 8, 9, 10, 11}) {
    // The working steps are 1 to 6, two for each route; from any other value EMAILJOX must neither
    // move the step nor connect.
    n.core.run.PassoEmailSuporte = passo;
    suporte.EMAILJOX();
    EXPECT_EQ(n.core.run.PassoEmailSuporte, passo);
  }
  EXPECT_THAT(cliente.conexoes, IsEmpty());

  // Step 5 opens the operator's route. The refused connection still advances to 6 without a
  // dialog; the next call reports the failure and ends at 9.
  n.core.run.PassoEmailSuporte = 5;
  suporte.EMAILJOX();
  EXPECT_EQ(n.core.run.PassoEmailSuporte, 6);
  ASSERT_EQ(cliente.conexoes.size(), 1u);
  EXPECT_EQ(cliente.conexoes[0].host, "smtp.empresa.com.br");
  EXPECT_EQ(cliente.conexoes[0].port, 587);
  EXPECT_EQ(cliente.conexoes[0].connectTimeout, std::chrono::milliseconds(20000));
  suporte.EMAILJOX();
  EXPECT_EQ(n.core.run.PassoEmailSuporte, 9);
  EXPECT_EQ(cliente.envios, 0);  // a failed connection is not sent over
  EXPECT_THAT(n.portas.dialogs.mensagens, ElementsAre(kFalha3));
}

}  // namespace
}  // namespace jox
