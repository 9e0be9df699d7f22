/*
 * Checks how an account, as typed by the user, turns into the settings of an SMTP connection and
 * into the sender's address. The tests start from one valid account, change the fields under test
 * and compare the resulting settings or the exact error text. No server is contacted.
 */
#include "mail/ContaEmailUsuario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ESmtp.h"

namespace jox {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

ContaEmailUsuario Conta() {
  ContaEmailUsuario c;
  // The blanks here and in the password are deliberate: the host must come out trimmed, the
  // password untouched.
  c.host = " smtp.exemplo.com.br ";
  c.porta = "587";
  c.usuario = "nfe@empresa.com.br";
  c.senha = " senha com brancos ";
  c.conexaoSegura = true;
  c.nomeRemetente = "Empresa Teste";
  c.arquivoCa = "/etc/jox/ca.pem";
  return c;
}

TEST(ContaEmailUsuarioTest, SecureAccountIsStartTlsWithLogin) {
  const SmtpSettings s = ConexaoSmtpDoUsuario(Conta());
  EXPECT_EQ(s.host, "smtp.exemplo.com.br");
  EXPECT_EQ(s.port, 587);
  EXPECT_EQ(s.security, SmtpSecurity::StartTls);
  EXPECT_TRUE(s.login);
  EXPECT_EQ(s.user, "nfe@empresa.com.br");
  EXPECT_EQ(s.password, " senha com brancos ");  // the password as typed
  EXPECT_EQ(s.extraCaPath, "/etc/jox/ca.pem");
  EXPECT_EQ(s.connectTimeout, std::chrono::seconds(20));
  EXPECT_EQ(RemetenteDoUsuario(Conta()), (MailAddress{"nfe@empresa.com.br", "Empresa Teste"}));
}

TEST(ContaEmailUsuarioTest, PlainAccountLogsInOnlyToThisMachine) {
  ContaEmailUsuario c = Conta();
  c.conexaoSegura = false;
  SmtpSettings s = ConexaoSmtpDoUsuario(c);
  EXPECT_EQ(s.security, SmtpSecurity::Plain);
  // Over a plain connection the login is dropped for a remote host, even though user and password
  // are filled in; a login there would send the password readable over the network.
  EXPECT_FALSE(s.login);
  c.host = "localhost";
  s = ConexaoSmtpDoUsuario(c);
  EXPECT_TRUE(s.login);
  // A user name of blanks counts as none, so there is no login even to this machine.
  c.usuario = "  ";
  EXPECT_FALSE(ConexaoSmtpDoUsuario(c).login);
}

TEST(ContaEmailUsuarioTest, PortAsTyped) {
  const struct {
    std::string porta;
    // A blank port gives 0, which means that none was typed; a typed "0" is refused further down.
    int port;
  } valid[] = {{"", 0}, {"   ", 0}, {" 465 ", 465}, {"25", 25}, {"65535", 65535}};
  for (const auto& c : valid) {
    SCOPED_TRACE(c.porta);
    ContaEmailUsuario conta = Conta();
    conta.porta = c.porta;
    EXPECT_EQ(ConexaoSmtpDoUsuario(conta).port, c.port);
  }
  // Two messages are told apart. Text that does not read as a port number is quoted back, and this
  // includes "-1" and 99999999999, which is too large for a 32-bit integer. A number that does
  // read but lies outside 1 to 65535 is shown without quotes.
  const struct {
    std::string porta;
    std::string message;
  } invalid[] = {
      {"58x", "A porta do servidor de email \"58x\" não é um número inteiro válido."},
      {"-1", "A porta do servidor de email \"-1\" não é um número inteiro válido."},
      {"5 87", "A porta do servidor de email \"5 87\" não é um número inteiro válido."},
      {"587.0", "A porta do servidor de email \"587.0\" não é um número inteiro válido."},
      {"99999999999", "A porta do servidor de email \"99999999999\" não é um número inteiro válido."},
      {"0", "A porta do servidor de email 0 está fora do intervalo de 1 a 65535."},
      {"65536", "A porta do servidor de email 65536 está fora do intervalo de 1 a 65535."},
  };
  for (const auto& c : invalid) {
    SCOPED_TRACE(c.porta);
    ContaEmailUsuario conta = Conta();
    conta.porta = c.porta;
    EXPECT_THAT([&] { ConexaoSmtpDoUsuario(conta); }, ThrowsMessage<ESmtp>(StrEq(c.message)));
  }
}

}  // namespace
}  // namespace jox
