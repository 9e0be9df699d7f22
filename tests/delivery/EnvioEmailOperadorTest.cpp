/*
 * Sends mail through EnvioEmailOperador to a recording test server and checks both ends of each
 * sending: the result returned, and the envelopes, message data and commands the server received.
 * What the operator would be shown lands in avisos_, with the notices in vistos and the progress
 * steps in etapas. Results compare as the failure mark, the interruption mark and one state per
 * message in sending order. GoogleTest builds a new fixture for each test, so refusals and
 * recorded mail add up within a test but do not carry over to the next.
 */
#include "delivery/EnvioEmailOperador.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestSockets.h"
#include "tests/delivery/AvisosGravados.h"
#include "tests/delivery/CorreioDeTeste.h"

namespace jox {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Estado = ResultadoEnvioEmail::Mensagem;

using test::AvisosGravados;

constexpr const char* kConta = test::CorreioDeTeste::kConta;

class EnvioEmailOperadorTest : public testing::Test {
 protected:
  ContaEmailUsuario Conta() const { return correio_.conta(); }

  // An empty para stands for a message that is not wanted: it ends as NaoComposta, raises no
  // notice and does not hold back the messages after it.
  static MensagemEmail Mensagem(std::string para, std::string assunto) {
    MensagemEmail m;
    m.destinatarios = std::move(para);
    m.assunto = std::move(assunto);
    // The two bare carriage returns are input under test: the first test expects them to arrive as
    // two line feeds.
    m.corpo = "Em anexo o arquivo: \r\rnota.xml";
    return m;
  }

  // Flattens the envelope recipients in the order the messages arrived. Duplicates are kept, so an
  // address that gets two messages appears twice.
  std::vector<std::string> Rcpts() const {
    std::vector<std::string> todos;
    for (const auto& m : correio_.servidor->Messages())
      todos.insert(todos.end(), m.rcptTo.begin(), m.rcptTo.end());
    return todos;
  }

  // Declaration order matters here: correio_ is built from the path of dir_, and envio_ from
  // correio_.cliente and avisos_. Destruction runs in reverse, so envio_ goes before the objects
  // it was given.
  test::TempDir dir_;
  test::CorreioDeTeste correio_{dir_.path()};
  AvisosGravados avisos_;
  EnvioEmailOperador envio_{correio_.cliente, avisos_};
};

TEST_F(EnvioEmailOperadorTest, ThreeMessagesInOrderOverOneConnection) {
  test::WriteFile(dir_ / "chave-nfe.xml", "<nfeProc/>");
  MensagemEmail cliente = Mensagem("A@X.COM,B@Y.COM", "Envio do PDF ref. R.P.S. Nº: 000123.");
  cliente.anexos = {dir_ / "chave-nfe.xml", dir_ / "nao-existe.pdf"};
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), cliente, Mensagem("contador1@x.com, contador2@y.com", "Contador"),
      Mensagem("backup@empresa.com.br", "Backup"));

  // A missing attachment costs the message nothing: its state is still Enviada and no notice is
  // raised.
  EXPECT_EQ(r, (ResultadoEnvioEmail{false, false, {Estado::Enviada, Estado::Enviada, Estado::Enviada}}));
  EXPECT_THAT(avisos_.vistos, IsEmpty());
  EXPECT_EQ(correio_.servidor->Connections(), 1);
  const auto mensagens = correio_.servidor->Messages();
  ASSERT_EQ(mensagens.size(), 3u);
  // rcptTo is the SMTP envelope, the place to look for the customers, since the headers do not
  // name them.
  EXPECT_THAT(mensagens[0].rcptTo, ElementsAre("a@x.com", "b@y.com"));
  EXPECT_THAT(mensagens[1].rcptTo, ElementsAre("contador1@x.com", "contador2@y.com"));
  EXPECT_THAT(mensagens[2].rcptTo, ElementsAre("backup@empresa.com.br"));

  // The customers are blind copies: no To, no Bcc header; the accountants both To.
  const test::InspectedMail doCliente = test::InspectMail(mensagens[0].data, dir_ / "cliente");
  EXPECT_EQ(doCliente.defects, 0);
  EXPECT_THAT(doCliente.to, IsEmpty());
  EXPECT_EQ(std::count(doCliente.headerNames.begin(), doCliente.headerNames.end(), "Bcc"), 0);
  EXPECT_EQ(doCliente.subject, "Envio do PDF ref. R.P.S. Nº: 000123.");
  EXPECT_EQ(doCliente.fromAddress, kConta);
  EXPECT_EQ(doCliente.fromName, "Empresa Teste");
  EXPECT_EQ(doCliente.body, "Em anexo o arquivo: \n\nnota.xml\n");
  ASSERT_EQ(doCliente.attachments.size(), 1u);  // the missing PDF is left out
  EXPECT_EQ(doCliente.attachments[0].fileName, "chave-nfe.xml");
  const test::InspectedMail doContador = test::InspectMail(mensagens[1].data, dir_ / "contador");
  EXPECT_THAT(doContador.to, ElementsAre("contador1@x.com", "contador2@y.com"));

  // The lamps' steps: configured, connected, logged in, each message, the end.
  using E = EtapaEnvioEmail;
  // Each pair is a step and a message index. Steps of the whole session carry 0, even Concluido,
  // which comes after message 2. That makes 4 opening steps, 3 times 4 message steps and 1 closing
  // step, 17 in all. AnexosAdicionados is reported for messages 1 and 2 too, though they have no
  // attachments.
  const std::vector<std::pair<E, std::size_t>> esperadas = {
      {E::Inicio, 0},           {E::Configurado, 0},       {E::Conectado, 0},
      {E::Autenticado, 0},      {E::MensagemIniciada, 0},  {E::AnexosAdicionados, 0},
      {E::CorpoDefinido, 0},    {E::MensagemTerminada, 0}, {E::MensagemIniciada, 1},
      {E::AnexosAdicionados, 1}, {E::CorpoDefinido, 1},    {E::MensagemTerminada, 1},
      {E::MensagemIniciada, 2}, {E::AnexosAdicionados, 2}, {E::CorpoDefinido, 2},
      {E::MensagemTerminada, 2}, {E::Concluido, 0}};
  EXPECT_EQ(avisos_.etapas, esperadas);
}

TEST_F(EnvioEmailOperadorTest, RefusedCustomerRecipientStopsTheAccountantAndBackupMails) {
  correio_.servidor->RefuseRecipient("cliente@exemplo.com.br");
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), Mensagem("cliente@exemplo.com.br", "Cliente"), Mensagem("contador@x.com", "Contador"),
      Mensagem("backup@x.com", "Backup"));
  // Falhou marks the message that was tried and refused; NaoComposta marks those never begun
  // because the customer's failure ended the sending.
  EXPECT_EQ(r, (ResultadoEnvioEmail{true, false, {Estado::Falhou, Estado::NaoComposta, Estado::NaoComposta}}));
  EXPECT_THAT(correio_.servidor->Messages(), IsEmpty());
  EXPECT_THAT(avisos_.vistos,
              ElementsAre("L_XEMAIL", "painel: O envio do email para o seu cliente FALHOU !!! / A "
                                      "falha no envio pode ocorrer por vários motivos:"));
  EXPECT_FALSE(avisos_.passou(EtapaEnvioEmail::Concluido));
}

TEST_F(EnvioEmailOperadorTest, FailedAccountantMailStillLetsTheBackupGo) {
  correio_.servidor->RefuseRecipient("contador@x.com");
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), Mensagem("", "Cliente"), Mensagem("contador@x.com", "Contador"),
      Mensagem("backup@x.com", "Backup"));
  // Three different outcomes in one sending: no recipient, refused by the server, delivered. Only
  // a failed customer message stops the ones after it.
  EXPECT_EQ(r, (ResultadoEnvioEmail{false, false, {Estado::NaoComposta, Estado::Falhou, Estado::Enviada}}));
  EXPECT_THAT(Rcpts(), ElementsAre("backup@x.com"));
  EXPECT_THAT(avisos_.vistos, ElementsAre("caixa: O email do CONTADOR falhou, envie novamente mais tarde."));
  // The failure mark stays clear: the sending ends as a success for the lamps.
  EXPECT_TRUE(avisos_.passou(EtapaEnvioEmail::Concluido));
}

TEST_F(EnvioEmailOperadorTest, PortThatIsNoWholeNumberStopsBeforeConnecting) {
  ContaEmailUsuario conta = Conta();
  // The text starts with valid digits, so a conversion that stopped at the space would accept it
  // as 58. The whole string has to be a number.
  conta.porta = "58 7";
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      conta, Mensagem("cliente@x.com", "Cliente"), Mensagem("", ""), Mensagem("", ""));
  EXPECT_TRUE(r.falha);
  // A bad port sets the interruption mark as well as the failure mark, whereas a failed connection
  // sets only the latter.
  EXPECT_TRUE(r.interrompido);
  EXPECT_THAT(avisos_.vistos,
              ElementsAre("caixa: A porta do servidor de email \"58 7\" não é um número inteiro válido."));
  EXPECT_EQ(correio_.servidor->Connections(), 0);
}

TEST_F(EnvioEmailOperadorTest, AddressCarryingAHeaderIsRefusedAndInjectsNothing) {
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), Mensagem("cliente@exemplo.com.br\r\nBcc: espiao@y.com", "Cliente"),
      Mensagem("contador@x.com", "Contador"), Mensagem("backup@x.com", "Backup"));
  // An address rejected before sending leaves its message NaoComposta with the failure mark clear,
  // so the accountant and backup mails still go. A refusal by the server would have stopped them.
  EXPECT_EQ(r, (ResultadoEnvioEmail{false, false, {Estado::NaoComposta, Estado::Enviada, Estado::Enviada}}));
  // The notice quotes the address in lower case with the carriage return and the line feed each
  // turned into a space, hence the two spaces before bcc.
  EXPECT_THAT(avisos_.vistos,
              ElementsAre("caixa: O endereço de email \"cliente@exemplo.com.br  bcc: espiao@y.com\" "
                          "é inválido e não foi usado."));
  EXPECT_THAT(Rcpts(), ElementsAre("contador@x.com", "backup@x.com"));
  for (const auto& m : correio_.servidor->Messages()) {
    EXPECT_EQ(m.data.find("espiao"), std::string::npos);
    EXPECT_EQ(m.data.find("\r\nBcc:"), std::string::npos);
  }
}

TEST_F(EnvioEmailOperadorTest, UntrustedServerIsAConnectionFailureAndHearsNoPassword) {
  ContaEmailUsuario conta = Conta();
  conta.arquivoCa.clear();  // the test CA is not among the system's
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      conta, Mensagem("cliente@x.com", "Cliente"), Mensagem("contador@x.com", "Contador"),
      Mensagem("backup@x.com", "Backup"));
  // The connection fails before the first message is started, so none of the three is Falhou.
  EXPECT_EQ(r, (ResultadoEnvioEmail{true, false, {Estado::NaoComposta, Estado::NaoComposta, Estado::NaoComposta}}));
  EXPECT_THAT(avisos_.vistos,
              ElementsAre("L_XEMAIL", "painel: A conexão com o seu servidor de email FALHOU !!! / A "
                                      "falha na conexão pode ocorrer por vários motivos:"));
  EXPECT_TRUE(avisos_.passou(EtapaEnvioEmail::ConexaoFalhou));
  EXPECT_FALSE(avisos_.passou(EtapaEnvioEmail::MensagemIniciada));
  // AUTH is the SMTP login command; its absence from everything the server heard shows that the
  // login was never begun.
  const auto comandos = correio_.servidor->Commands();
  EXPECT_TRUE(std::none_of(comandos.begin(), comandos.end(),
                           [](const std::string& c) { return c.find("AUTH") != std::string::npos; }));
  EXPECT_THAT(correio_.servidor->Messages(), IsEmpty());
}

TEST_F(EnvioEmailOperadorTest, WithoutAnAccountNothingIsConnected) {
  ContaEmailUsuario conta = Conta();
  // A user name made only of spaces counts as no account.
  conta.usuario = "  ";
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      conta, Mensagem("cliente@x.com", "Cliente"), Mensagem("contador@x.com", "Contador"),
      Mensagem("backup@x.com", "Backup"));
  EXPECT_TRUE(r.falha);
  // Only the L_XEMAIL notice appears, without the panel text that follows it when a connection or
  // a customer message fails.
  EXPECT_THAT(avisos_.vistos, ElementsAre("L_XEMAIL"));
  EXPECT_EQ(correio_.servidor->Connections(), 0);
}

TEST_F(EnvioEmailOperadorTest, ScreenStyleReportsInMessageBoxesAndTheNextSendingStartsClear) {
  // A refused connection (nothing listening there), then a refused message, then a good one.
  ContaEmailUsuario semServidor = Conta();
  semServidor.porta = std::to_string(test::FreeLocalPort());
  // The text given here is for connection failures only; the refused message below is reported
  // with another text although the same object is passed.
  const RelatoFalhaEmail conexao = RelatoFalhaEmail::Caixa(kTelaConexaoFalhou);
  ResultadoEnvioEmail r = envio_.enviar(semServidor, conexao, {Mensagem("cliente@x.com", "Tela")});
  EXPECT_TRUE(r.falha);
  correio_.servidor->RefuseRecipient("recusado@x.com");
  EXPECT_TRUE(envio_.enviar(Conta(), conexao, {Mensagem("recusado@x.com", "Tela")}).falha);
  r = envio_.enviar(Conta(), conexao, {Mensagem("cliente@x.com", "Tela")});
  // The same envio_ has just failed twice, so clear marks here show that each call starts afresh.
  EXPECT_EQ(r, (ResultadoEnvioEmail{false, false, {Estado::Enviada}}));
  EXPECT_THAT(avisos_.vistos, ElementsAre("caixa: A conexão com o servidor de email falhou !!!",
                                          "caixa: O envio do email falhou !!!"));
  EXPECT_THAT(Rcpts(), ElementsAre("cliente@x.com"));
}

TEST_F(EnvioEmailOperadorTest, SameAddressAsCustomerAndBackupGetsBothMessages) {
  // A homologation document: the caller puts the backup address in the customer's place.
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), Mensagem("backup@empresa.com.br", "Cliente"), Mensagem("", ""),
      Mensagem("backup@empresa.com.br", "Backup"));
  EXPECT_EQ(r, (ResultadoEnvioEmail{false, false, {Estado::Enviada, Estado::NaoComposta, Estado::Enviada}}));
  // Repeated addresses are not merged across messages: each message keeps its own envelope.
  EXPECT_THAT(Rcpts(), ElementsAre("backup@empresa.com.br", "backup@empresa.com.br"));
}

}  // namespace
}  // namespace jox
