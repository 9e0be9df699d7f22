/*
 * Runs the mail sender against an SMTP test server on this machine and checks each sending from
 * several sides: the returned result, the notices and log lines recorded on the way, and what the
 * server received. The fixture builds a mail setup with its server, a notice recorder and a sender
 * that uses both. One entry point delivers a document's three messages in a fixed order, customer,
 * accountant, backup, and reports the customer's failure on a panel. The other sends a list of
 * messages for a screen and reports in a message box. Server refusals and bad accounts or files
 * must be set before the send they are meant for, and tests that send more than once clear the
 * recorder where they check each sending's notices apart.
 */
#include "mail/EnvioEmailOperador.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/TestSockets.h"
#include "support/TestSupport.h"
#include "tests/mail/AvisosGravados.h"
#include "tests/mail/CorreioDeTeste.h"

namespace jox {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using Estado = ResultadoEnvioEmail::Mensagem;

using test::AvisosGravados;

// The result without the failure's cause, which the tests check on its own.
ResultadoEnvioEmail SemMotivo(ResultadoEnvioEmail r) {
  // The reason can end in the library's or server's own words, so it cannot be written out in an
  // expected result. The parameter is a copy: the caller's result keeps its motivo for the checks
  // that follow.
  r.motivo.clear();
  return r;
}

// GoogleTest builds this anew for each test, so connection counts, received messages and refused
// recipients start from nothing. Within one test they add up from send to send.
class EnvioEmailOperadorTest : public testing::Test {
 protected:
  // Given by value, so a test can spoil the port, user or CA file of its copy and still get a good
  // account from the next call.
  ContaEmailUsuario Conta() const { return correio_.conta(); }

  // The body's two carriage returns are there on purpose: the first test expects them to arrive as
  // two line breaks. No attachment is set; a test that needs one fills anexos itself.
  static MensagemEmail Mensagem(std::string para, std::string assunto) {
    MensagemEmail m;
    m.destinatarios = std::move(para);
    m.assunto = std::move(assunto);
    m.corpo = "Em anexo o arquivo: \r\rnota.xml";
    return m;
  }

  // One entry per recipient of each message the server took, in the order it took them. Two
  // messages to one address therefore give that address twice, which the last test relies on.
  std::vector<std::string> Rcpts() const {
    std::vector<std::string> todos;
    for (const auto& m : correio_.servidor->Messages())
      todos.insert(todos.end(), m.rcptTo.begin(), m.rcptTo.end());
    return todos;
  }

  // Declaration order matters here: the mail setup needs the folder's path, and the sender is
  // built from the mail setup's client and the recorder. Moving a member above what it uses would
  // hand it something not yet built.
  test::TempDir dir_;
  test::CorreioDeTeste correio_{dir_.path()};
  AvisosGravados avisos_;
  // The sender keeps writing to this same avisos_ object, so a test clears the record by assigning
  // a fresh one to it, not by making another recorder.
  EnvioEmailOperador envio_{correio_.cliente, avisos_};
};

// The good path in full: recipients, headers, body, attachments and steps of all three messages.
TEST_F(EnvioEmailOperadorTest, ThreeMessagesInOrderOverOneConnection) {
  test::WriteFile(dir_ / "chave-nfe.xml", "<nfeProc/>");
  test::WriteFile(dir_ / "chave-nfe.pdf", "%PDF-1.4");
  MensagemEmail cliente = Mensagem("A@X.COM,B@Y.COM", "Envio do PDF ref. R.P.S. Nº: 000123.");
  cliente.anexos = {dir_ / "chave-nfe.xml", dir_ / "chave-nfe.pdf"};
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), cliente, Mensagem("contador1@x.com, contador2@y.com", "Contador"),
      Mensagem("backup@empresa.com.br", "Backup"));

  // The two flags are falha and interrompido. Compared without SemMotivo, so a sending that went
  // well must also leave the reason empty.
  EXPECT_EQ(r, (ResultadoEnvioEmail{false, false, {Estado::Enviada, Estado::Enviada, Estado::Enviada}}));
  EXPECT_THAT(avisos_.vistos, IsEmpty());
  // The three messages share one login; a connection for each would give 3 here.
  EXPECT_EQ(correio_.servidor->Connections(), 1);
  const auto mensagens = correio_.servidor->Messages();
  // An assertion that stops the test, since the lines below index the messages by position.
  ASSERT_EQ(mensagens.size(), 3u);
  EXPECT_THAT(mensagens[0].rcptTo, ElementsAre("a@x.com", "b@y.com"));
  EXPECT_THAT(mensagens[1].rcptTo, ElementsAre("contador1@x.com", "contador2@y.com"));
  EXPECT_THAT(mensagens[2].rcptTo, ElementsAre("backup@empresa.com.br"));

  // The customers are blind copies: no To, no Bcc header; the accountants both To.
  const test::InspectedMail doCliente = test::InspectMail(mensagens[0].data, dir_ / "cliente");
  EXPECT_EQ(doCliente.defects, 0);
  // The customers appear in the envelope, checked above, yet in no header, so one customer cannot
  // see another's address.
  EXPECT_THAT(doCliente.to, IsEmpty());
  EXPECT_EQ(std::count(doCliente.headerNames.begin(), doCliente.headerNames.end(), "Bcc"), 0);
  EXPECT_EQ(doCliente.subject, "Envio do PDF ref. R.P.S. Nº: 000123.");
  EXPECT_EQ(doCliente.fromAddress, test::CorreioDeTeste::kConta);
  EXPECT_EQ(doCliente.fromName, "Empresa Teste");
  // Each carriage return of the body comes out as a line break of its own, so \r\r leaves one
  // blank line before nota.xml; the text read back also ends in a line break.
  EXPECT_EQ(doCliente.body, "Em anexo o arquivo: \n\nnota.xml\n");
  ASSERT_EQ(doCliente.attachments.size(), 2u);
  // The attachments keep the order of anexos and carry the bare file name, without the folder they
  // were read from.
  EXPECT_EQ(doCliente.attachments[0].fileName, "chave-nfe.xml");
  EXPECT_EQ(doCliente.attachments[1].fileName, "chave-nfe.pdf");
  const test::InspectedMail doContador = test::InspectMail(mensagens[1].data, dir_ / "contador");
  EXPECT_THAT(doContador.to, ElementsAre("contador1@x.com", "contador2@y.com"));

  // The lamps' steps: configured, connected, logged in, each message, the end.
  using E = EtapaEnvioEmail;
  // Seventeen steps: four for the session, four for each of the three messages, and the end. The
  // number is the message's position, 0 to 2, and stays 0 for steps of the session. The
  // attachments step is passed even by the accountant's and backup's messages, which attach
  // nothing.
  const std::vector<std::pair<E, std::size_t>> esperadas = {
      {E::Inicio, 0},           {E::Configurado, 0},       {E::Conectado, 0},
      {E::Autenticado, 0},      {E::MensagemIniciada, 0},  {E::AnexosAdicionados, 0},
      {E::CorpoDefinido, 0},    {E::MensagemTerminada, 0}, {E::MensagemIniciada, 1},
      {E::AnexosAdicionados, 1}, {E::CorpoDefinido, 1},    {E::MensagemTerminada, 1},
      {E::MensagemIniciada, 2}, {E::AnexosAdicionados, 2}, {E::CorpoDefinido, 2},
      {E::MensagemTerminada, 2}, {E::Concluido, 0}};
  EXPECT_EQ(avisos_.etapas, esperadas);
}

// The customer's message goes first, and its failure holds back the other two: they end as
// NaoComposta, not Falhou, because they were never tried. The connection itself was good, so
// interrompido stays false.
TEST_F(EnvioEmailOperadorTest, RefusedCustomerRecipientStopsTheAccountantAndBackupMails) {
  correio_.servidor->RefuseRecipient("cliente@exemplo.com.br");
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), Mensagem("cliente@exemplo.com.br", "Cliente"), Mensagem("contador@x.com", "Contador"),
      Mensagem("backup@x.com", "Backup"));
  EXPECT_EQ(SemMotivo(r),
            (ResultadoEnvioEmail{
                true, false, {Estado::Falhou, Estado::NaoComposta, Estado::NaoComposta}}));
  EXPECT_THAT(correio_.servidor->Messages(), IsEmpty());
  // The server's own answer (550) after the sentence that names the refusal.
  EXPECT_THAT(
      avisos_.vistos,
      ElementsAre("L_XEMAIL",
                  StartsWith("painel: O envio do email para o seu cliente FALHOU !!! / A "
                             "falha no envio pode ocorrer por vários motivos: / O servidor de "
                             "email recusou um destinatário: ")));
  // The last notice is the panel; the one before it is L_XEMAIL.
  EXPECT_THAT(avisos_.vistos.back(), HasSubstr("550"));
  EXPECT_THAT(r.motivo, StartsWith("O servidor de email recusou um destinatário: "));
  EXPECT_FALSE(avisos_.passou(EtapaEnvioEmail::Concluido));
}

// The counterpart of the test above: only the customer's failure stops the rest. The accountant's
// gives a message box in place of the panel, with no L_XEMAIL, and falha stays false. The
// customer's empty address is no failure either; that message is just not composed.
TEST_F(EnvioEmailOperadorTest, FailedAccountantMailStillLetsTheBackupGo) {
  correio_.servidor->RefuseRecipient("contador@x.com");
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), Mensagem("", "Cliente"), Mensagem("contador@x.com", "Contador"),
      Mensagem("backup@x.com", "Backup"));
  EXPECT_EQ(
      SemMotivo(r),
      (ResultadoEnvioEmail{false, false, {Estado::NaoComposta, Estado::Falhou, Estado::Enviada}}));
  EXPECT_THAT(Rcpts(), ElementsAre("backup@x.com"));
  EXPECT_THAT(avisos_.vistos,
              ElementsAre(StartsWith("caixa: O email do CONTADOR falhou, envie novamente mais "
                                     "tarde.\rO servidor de email recusou um destinatário: ")));
  // The failure mark stays clear: the sending ends as a success for the lamps.
  EXPECT_TRUE(avisos_.passou(EtapaEnvioEmail::Concluido));
}

// The port is text in the account. "58 7" starts with digits but has a space inside, and must be
// refused whole, not read as 58.
TEST_F(EnvioEmailOperadorTest, PortThatIsNoWholeNumberStopsBeforeConnecting) {
  ContaEmailUsuario conta = Conta();
  conta.porta = "58 7";
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      conta, Mensagem("cliente@x.com", "Cliente"), Mensagem("", ""), Mensagem("", ""));
  EXPECT_TRUE(r.falha);
  // Here the sending is broken off, unlike a failed connection or message, which leaves
  // interrompido false; the notice is a plain box without L_XEMAIL.
  EXPECT_TRUE(r.interrompido);
  EXPECT_THAT(avisos_.vistos,
              ElementsAre("caixa: A porta do servidor de email \"58 7\" não é um número inteiro válido."));
  EXPECT_EQ(correio_.servidor->Connections(), 0);
}

// A line break inside an address could end the recipient's header and begin another. Such an
// address must be refused as a single piece, neither cut at the break nor passed on.
TEST_F(EnvioEmailOperadorTest, AddressCarryingAHeaderFailsTheCustomerMessageAndInjectsNothing) {
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), Mensagem("cliente@exemplo.com.br\r\nBcc: espiao@y.com", "Cliente"),
      Mensagem("contador@x.com", "Contador"), Mensagem("backup@x.com", "Backup"));
  // The customer's message fails, naming the address; the accountant and backup wait for it.
  EXPECT_EQ(SemMotivo(r),
            (ResultadoEnvioEmail{
                true, false, {Estado::Falhou, Estado::NaoComposta, Estado::NaoComposta}}));
  // The notice shows the CR and the LF as one space each, hence the two spaces before bcc. The
  // address is in lower case here, as this entry point lowers the customer's addresses.
  EXPECT_THAT(
      avisos_.vistos,
      ElementsAre("L_XEMAIL",
                  "painel: O envio do email para o seu cliente FALHOU !!! / A falha no envio "
                  "pode ocorrer por vários motivos: / O endereço de email "
                  "\"cliente@exemplo.com.br  bcc: espiao@y.com\" é inválido e não foi usado."));
  EXPECT_THAT(correio_.servidor->Messages(), IsEmpty());
  // The address is refused before the message reaches its attachments step.
  EXPECT_FALSE(avisos_.passou(EtapaEnvioEmail::AnexosAdicionados));
  EXPECT_THAT(avisos_.logs, Contains(HasSubstr("é inválido e não foi usado.")));

  // With a good address beside it, that one gets the message; the message still counts as
  // failed, for the other never got it.
  avisos_ = AvisosGravados();
  // The semicolon parts the list into two addresses, while the line break parts nothing. This
  // entry point keeps the letters as typed, so the notice says Bcc where the panel above said bcc.
  const ResultadoEnvioEmail tela =
      envio_.enviar(Conta(), RelatoFalhaEmail::Caixa(kTelaConexaoFalhou),
                    {Mensagem("bom@x.com; cliente@exemplo.com.br\r\nBcc: espiao@y.com", "Tela")});
  EXPECT_EQ(SemMotivo(tela), (ResultadoEnvioEmail{true, false, {Estado::Falhou}}));
  EXPECT_THAT(Rcpts(), ElementsAre("bom@x.com"));
  EXPECT_THAT(avisos_.vistos,
              ElementsAre("caixa: O envio do email falhou !!!\rO endereço de email "
                          "\"cliente@exemplo.com.br  Bcc: espiao@y.com\" é inválido e não foi "
                          "usado."));
  // Looks at the raw message text, for both the second address and a header line made from it, so
  // a trace in the body or in a folded header would show as well.
  for (const auto& m : correio_.servidor->Messages()) {
    EXPECT_EQ(m.data.find("espiao"), std::string::npos);
    EXPECT_EQ(m.data.find("\r\nBcc:"), std::string::npos);
  }
}

// One table of accounts, each spoiled in one way, so each failure can be told from the others by
// its sentence. Five fail while connecting or logging in and get the connection panel; the last
// fails at the message and gets the sending panel.
TEST_F(EnvioEmailOperadorTest, EachRefusalNamesItsCauseWithTheLibrarysReasonOnThePanelAndInTheLog) {
  // Servers that refuse in their own ways, beside the good one.
  const test::TestServerCertificate outroNome =
      test::MakeTestServerCertificate(dir_.path() / "outro", "DNS:smtp.outro.exemplo", "outro");
  test::SmtpTestServer::Options o;
  o.certPem = outroNome.certPem;
  o.keyPem = outroNome.keyPem;
  o.accounts = {{test::CorreioDeTeste::kConta, test::CorreioDeTeste::kSenha}};
  test::SmtpTestServer comOutroNome(o);
  test::SmtpTestServer::Options semTls;
  // The same login as the other server; the certificate and key are left out, and so this server
  // offers no STARTTLS.
  semTls.accounts = o.accounts;
  test::SmtpTestServer semStartTls(semTls);

  // Each case changes a fresh copy of the good account, and the notice is expected as painel, then
  // causa, then text holding biblioteca.
  struct Caso {
    const char* nome;
    std::function<void(ContaEmailUsuario&)> conta;
    std::string painel;      // the panel's headline and lead-in
    std::string causa;       // the sentence that names the cause
    std::string biblioteca;  // words of the library's or the server's own reason
  };
  const std::string conexao =
      "painel: A conexão com o seu servidor de email FALHOU !!! / A falha na conexão pode ocorrer "
      "por vários motivos: / ";
  const std::string envio =
      "painel: O envio do email para o seu cliente FALHOU !!! / A falha no envio pode ocorrer por "
      "vários motivos: / ";
  // Taken once and kept, as both the account's port and the expected sentence must name the same
  // number.
  const int livre = test::RefusingLocalPort();
  // The search word "onnect" leaves out the first letter to match both "Connect" and "connect". In
  // the last case no secure connection is asked for, so no login is made, and the refusal comes as
  // the server's 530 when the message is sent.
  const Caso casos[] = {
      {"certificado nao confiavel", [](ContaEmailUsuario& c) { c.arquivoCa.clear(); }, conexao,
       "O certificado do servidor de email 127.0.0.1 não é confiável: ", "certificate"},
      {"nome diferente do certificado",
       [&](ContaEmailUsuario& c) { c.porta = std::to_string(comOutroNome.Port()); }, conexao,
       "O nome do servidor de email 127.0.0.1 não é o nome do seu certificado: ", "subject name"},
      {"sem STARTTLS", [&](ContaEmailUsuario& c) { c.porta = std::to_string(semStartTls.Port()); },
       conexao,
       "O servidor de email 127.0.0.1:" + std::to_string(semStartTls.Port()) +
           " não oferece conexão segura (STARTTLS): ",
       "STARTTLS"},
      {"senha recusada", [](ContaEmailUsuario& c) { c.senha = "senha-errada"; }, conexao,
       "O servidor de email 127.0.0.1 recusou o login de nfe@empresa.com.br: ", "Login denied"},
      {"servidor inalcancavel", [&](ContaEmailUsuario& c) { c.porta = std::to_string(livre); },
       conexao,
       "Não foi possível conectar ao servidor de email 127.0.0.1:" + std::to_string(livre) + ": ",
       "onnect"},
      {"sem login seguro", [](ContaEmailUsuario& c) { c.conexaoSegura = false; }, envio,
       "O servidor de email exige o login, que só é feito em conexão segura (STARTTLS): ", "530"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Without this the count of two notices below would include those of earlier cases.
    avisos_ = AvisosGravados();
    ContaEmailUsuario conta = Conta();
    c.conta(conta);
    const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
        conta, Mensagem("cliente@x.com", "Cliente"), Mensagem("contador@x.com", "Contador"),
        Mensagem("backup@x.com", "Backup"));
    EXPECT_TRUE(r.falha);
    ASSERT_EQ(avisos_.vistos.size(), 2u);
    EXPECT_EQ(avisos_.vistos[0], "L_XEMAIL");
    EXPECT_THAT(avisos_.vistos[1], StartsWith(c.painel + c.causa));
    // Searches only what follows the cause, since some sentences already hold the word: the one
    // about STARTTLS would match by itself. The min keeps substr from throwing when the notice is
    // shorter than expected; the search then runs on an empty text and fails as a plain check.
    EXPECT_THAT(avisos_.vistos[1].substr(
                    std::min(avisos_.vistos[1].size(), c.painel.size() + c.causa.size())),
                HasSubstr(c.biblioteca));
    EXPECT_THAT(r.motivo, StartsWith(c.causa));
    // The log says the same, and never the password.
    EXPECT_THAT(avisos_.logs, Contains(HasSubstr(c.causa)));
    // Takes the password from the changed account, so in the refused login it is the wrong
    // password that must stay out of the log.
    for (const std::string& l : avisos_.logs) EXPECT_THAT(l, Not(HasSubstr(conta.senha)));
  }
  EXPECT_THAT(correio_.servidor->Messages(), IsEmpty());
  EXPECT_THAT(comOutroNome.Messages(), IsEmpty());
  EXPECT_THAT(semStartTls.Messages(), IsEmpty());
}

// A path that exists but is no regular file is left out and logged, and the message still goes. A
// missing or unreadable file, in the test below, fails the message instead.
TEST_F(EnvioEmailOperadorTest, OnlyRegularFilesAreAttachedAndTheRestIsLogged) {
  test::WriteFile(dir_ / "chave-nfe.xml", "<nfeProc/>");
  test::WriteFile(dir_ / "segredo.txt", "do sistema");
  // The link's target is a regular file that could be read; it is the link itself that must be
  // turned down, or segredo.txt would travel under another name.
  std::filesystem::create_symlink(dir_ / "segredo.txt", dir_ / "chave-link.xml");
  std::filesystem::create_directory(dir_ / "chave-pasta.xml");
  MensagemEmail m = Mensagem("cliente@x.com", "Tela");
  m.anexos = {dir_ / "chave-nfe.xml", dir_ / "chave-link.xml", dir_ / "chave-pasta.xml",
              "/dev/null"};
  const ResultadoEnvioEmail r =
      envio_.enviar(Conta(), RelatoFalhaEmail::Caixa(kTelaConexaoFalhou), {m});
  EXPECT_FALSE(r.falha);
  const test::InspectedMail lida = correio_.unica(dir_ / "lida");
  ASSERT_EQ(lida.attachments.size(), 1u);
  EXPECT_EQ(lida.attachments[0].fileName, "chave-nfe.xml");
  // What is no file of its own is named in the log.
  EXPECT_THAT(avisos_.logs, ElementsAre(HasSubstr("chave-link.xml não é um arquivo comum"),
                                        HasSubstr("chave-pasta.xml não é um arquivo comum"),
                                        HasSubstr("/dev/null não é um arquivo comum")));
}

// A file a message attaches that is not there, or cannot be read, fails that message, named: it
// is not sent without it. The three messages of a document's delivery: the customer's failure
// skips the others, as any failure of it does.
TEST_F(EnvioEmailOperadorTest, AnAttachmentMissingOrUnreadableFailsItsMessageNamingIt) {
  const std::filesystem::path xml = dir_ / "chave-nfe.xml";
  const std::filesystem::path pdf = dir_ / "chave-nfe.pdf";
  // The preparar step spoils one file, and causa is the full sentence expected in the result, the
  // panel and the log.
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    std::string causa;
  };
  const Caso casos[] = {
      {"PDF missing", [&] { std::filesystem::remove(pdf); },
       "O anexo " + pdf.string() + " não foi encontrado. A mensagem não foi enviada."},
      {"XML without read permission",
       [&] { std::filesystem::permissions(xml, std::filesystem::perms::none); },
       "O anexo " + xml.string() + " não pôde ser lido. A mensagem não foi enviada."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Both files are laid out again for each case, as the first case deletes the PDF. The spoiling
    // step must come after this, or it would be undone.
    test::WriteFile(xml, "<nfeProc/>");
    std::filesystem::permissions(
        xml, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    test::WriteFile(pdf, "%PDF-1.4");
    c.preparar();
    avisos_ = AvisosGravados();
    MensagemEmail cliente = Mensagem("cliente@x.com", "Cliente");
    // The customer gets both files and the others only the XML. With the PDF missing their
    // messages could have been composed, so their NaoComposta comes from the customer's failure.
    cliente.anexos = {xml, pdf};
    MensagemEmail contador = Mensagem("contador@x.com", "Contador");
    contador.anexos = {xml};
    MensagemEmail backup = Mensagem("backup@x.com", "Backup");
    backup.anexos = {xml};
    // Declared outside the callback, which fills it by reference, so the checks below can read it.
    ResultadoEnvioEmail r;
    // Root reads a file whatever its permission bits say, so the unreadable XML would prove
    // nothing if the send ran with that power.
    ASSERT_TRUE(test::SemLeituraDeRoot([&] {
      r = envio_.entregarTresMensagens(Conta(), std::move(cliente), std::move(contador),
                                       std::move(backup));
    }));
    EXPECT_EQ(SemMotivo(r),
              (ResultadoEnvioEmail{
                  true, false, {Estado::Falhou, Estado::NaoComposta, Estado::NaoComposta}}));
    // Compared in full, unlike a server's refusal: this sentence ends without any text from the
    // library.
    EXPECT_EQ(r.motivo, c.causa);
    EXPECT_THAT(
        avisos_.vistos,
        Contains("painel: O envio do email para o seu cliente FALHOU !!! / A falha no envio "
                 "pode ocorrer por vários motivos: / " +
                 c.causa));
    EXPECT_THAT(avisos_.logs, Contains(HasSubstr(c.causa)));
    EXPECT_THAT(Rcpts(), IsEmpty()) << "a message went without its attachment";
  }

  // A screen's mail (the mail tools) refuses the same way, in its box.
  std::filesystem::remove(pdf);
  avisos_ = AvisosGravados();
  MensagemEmail m = Mensagem("cliente@x.com", "Tela");
  m.anexos = {pdf};
  const ResultadoEnvioEmail r =
      envio_.enviar(Conta(), RelatoFalhaEmail::Caixa(kTelaConexaoFalhou), {m});
  EXPECT_EQ(SemMotivo(r), (ResultadoEnvioEmail{true, false, {Estado::Falhou}}));
  EXPECT_THAT(avisos_.vistos,
              ElementsAre("caixa: O envio do email falhou !!!\rO anexo " + pdf.string() +
                          " não foi encontrado. A mensagem não foi enviada."));
  EXPECT_THAT(Rcpts(), IsEmpty());
}

// Trust is settled before the login, so a server that cannot prove its name must not receive the
// account's password.
TEST_F(EnvioEmailOperadorTest, UntrustedServerIsAConnectionFailureAndHearsNoPassword) {
  ContaEmailUsuario conta = Conta();
  conta.arquivoCa.clear();  // the test CA is not among the system's
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      conta, Mensagem("cliente@x.com", "Cliente"), Mensagem("contador@x.com", "Contador"),
      Mensagem("backup@x.com", "Backup"));
  // No message is Falhou: the connection failed before the first one was begun.
  EXPECT_EQ(SemMotivo(r),
            (ResultadoEnvioEmail{
                true, false, {Estado::NaoComposta, Estado::NaoComposta, Estado::NaoComposta}}));
  EXPECT_THAT(
      avisos_.vistos,
      ElementsAre("L_XEMAIL",
                  StartsWith("painel: A conexão com o seu servidor de email FALHOU !!! / A "
                             "falha na conexão pode ocorrer por vários motivos: / O certificado "
                             "do servidor de email 127.0.0.1 não é confiável: ")));
  EXPECT_TRUE(avisos_.passou(EtapaEnvioEmail::ConexaoFalhou));
  EXPECT_FALSE(avisos_.passou(EtapaEnvioEmail::MensagemIniciada));
  const auto comandos = correio_.servidor->Commands();
  // The login would be sent with an AUTH command, so its absence from everything the server heard
  // shows that no password went out.
  EXPECT_TRUE(std::none_of(comandos.begin(), comandos.end(),
                           [](const std::string& c) { return c.find("AUTH") != std::string::npos; }));
  EXPECT_THAT(correio_.servidor->Messages(), IsEmpty());
}

// A user name made of blanks counts as no account. The result is a failure, yet L_XEMAIL comes
// alone, with no panel after it and no connection tried.
TEST_F(EnvioEmailOperadorTest, WithoutAnAccountNothingIsConnected) {
  ContaEmailUsuario conta = Conta();
  conta.usuario = "  ";
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      conta, Mensagem("cliente@x.com", "Cliente"), Mensagem("contador@x.com", "Contador"),
      Mensagem("backup@x.com", "Backup"));
  EXPECT_TRUE(r.falha);
  EXPECT_THAT(avisos_.vistos, ElementsAre("L_XEMAIL"));
  EXPECT_EQ(correio_.servidor->Connections(), 0);
}

// Three sendings on one sender, without clearing the recorder, to show that a failure leaves
// nothing behind for the next.
TEST_F(EnvioEmailOperadorTest, ScreenStyleReportsInMessageBoxesAndTheNextSendingStartsClear) {
  // A refused connection (nothing listening there), then a refused message, then a good one.
  ContaEmailUsuario semServidor = Conta();
  semServidor.porta = std::to_string(test::RefusingLocalPort());
  const RelatoFalhaEmail conexao = RelatoFalhaEmail::Caixa(kTelaConexaoFalhou);
  ResultadoEnvioEmail r = envio_.enviar(semServidor, conexao, {Mensagem("cliente@x.com", "Tela")});
  EXPECT_TRUE(r.falha);
  correio_.servidor->RefuseRecipient("recusado@x.com");
  // The refusal stays set on the server but holds for this address alone, so the third send, to
  // another one, can pass.
  EXPECT_TRUE(envio_.enviar(Conta(), conexao, {Mensagem("recusado@x.com", "Tela")}).falha);
  r = envio_.enviar(Conta(), conexao, {Mensagem("cliente@x.com", "Tela")});
  // Compared with its reason, which must be empty again after two failures.
  EXPECT_EQ(r, (ResultadoEnvioEmail{false, false, {Estado::Enviada}}));
  // Two boxes for three sendings: the good one adds none. The headline tells a failed connection
  // from a failed message, though the same report style was passed to all three.
  EXPECT_THAT(
      avisos_.vistos,
      ElementsAre(
          StartsWith(
              "caixa: A conexão com o servidor de email falhou !!!\rNão foi possível conectar "
              "ao servidor de email 127.0.0.1:"),
          StartsWith("caixa: O envio do email falhou !!!\rO servidor de email recusou um "
                     "destinatário: ")));
  EXPECT_THAT(Rcpts(), ElementsAre("cliente@x.com"));
}

// Recipients are not made unique across messages: one address in two places gets two mails.
TEST_F(EnvioEmailOperadorTest, SameAddressAsCustomerAndBackupGetsBothMessages) {
  // A homologation document: the caller puts the backup address in the customer's place.
  const ResultadoEnvioEmail r = envio_.entregarTresMensagens(
      Conta(), Mensagem("backup@empresa.com.br", "Cliente"), Mensagem("", ""),
      Mensagem("backup@empresa.com.br", "Backup"));
  EXPECT_EQ(r, (ResultadoEnvioEmail{false, false, {Estado::Enviada, Estado::NaoComposta, Estado::Enviada}}));
  EXPECT_THAT(Rcpts(), ElementsAre("backup@empresa.com.br", "backup@empresa.com.br"));
}

}  // namespace
}  // namespace jox
