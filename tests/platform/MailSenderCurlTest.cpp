#include "platform/MailSenderCurl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ESmtp.h"
#include "support/AcessosNaPasta.h"
#include "support/MailInspector.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using test::SmtpTestServer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kUser[] = "operador@empresa.com.br";
constexpr char kPassword[] = "s3nh@ Forte";

class MailSenderCurlTest : public testing::Test {
 protected:
  SmtpTestServer::Options TlsServer() {
    SmtpTestServer::Options o;
    o.certPem = cert_.certPem;
    o.keyPem = cert_.keyPem;
    o.accounts = {{kUser, kPassword}};
    return o;
  }

  SmtpSettings Settings(int port) const {
    SmtpSettings s;
    s.host = "127.0.0.1";
    s.port = port;
    s.security = SmtpSecurity::StartTls;
    s.login = true;
    s.user = kUser;
    s.password = kPassword;
    s.extraCaPath = cert_.caPem.string();
    s.connectTimeout = test::kEsperaFolgada;
    s.responseTimeout = test::kEsperaFolgada;
    return s;
  }

  static MailMessage Message(std::string to) {
    MailMessage m;
    m.from = {kUser, "Empresa Teste"};
    m.to = {std::move(to)};
    m.subject = "Teste";
    m.body = "Corpo";
    return m;
  }

  // Whether a command of that verb reached the server.
  static bool Received(const SmtpTestServer& server, const std::string& verb) {
    const auto commands = server.Commands();
    return std::any_of(commands.begin(), commands.end(), [&](const std::string& c) {
      return c.find(" " + verb) != std::string::npos;
    });
  }

  test::TempDir dir_;
  test::TestServerCertificate cert_ = test::MakeTestServerCertificate(dir_.path());
};

TEST_F(MailSenderCurlTest, StartTlsLoginAndEveryMessageOverOneConnection) {
  SmtpTestServer server(TlsServer());
  const std::string pdf = std::string("%PDF-1.4\n\0\x01\xff binário\n", 22);
  test::WriteFile(dir_ / "nota.pdf", pdf);

  MailSenderCurl sender;
  sender.Connect(Settings(server.Port()));
  MailMessage first = Message("cliente@exemplo.com.br");
  first.cc = {"copia@exemplo.com.br"};
  first.bcc = {"oculto@exemplo.com.br"};
  first.subject = "Envio do XML e PDF ref. N.F.e. Nº: 123.";
  first.body = "Linha um\rSegunda linha com acentuação";
  first.attachments = {dir_ / "nota.pdf"};
  sender.Send(first);
  sender.Send(Message("contador@exemplo.com.br"));
  sender.Disconnect();

  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(sender.ConnectionsOpened(), 1);
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_TRUE(m.tls);
    EXPECT_THAT(m.tlsVersion, testing::AnyOf("TLSv1.2", "TLSv1.3"));
    EXPECT_EQ(m.authUser, kUser);
    EXPECT_EQ(m.mailFrom, kUser);
  }
  EXPECT_THAT(messages[0].rcptTo, ElementsAre("cliente@exemplo.com.br", "copia@exemplo.com.br",
                                              "oculto@exemplo.com.br"));
  EXPECT_THAT(messages[1].rcptTo, ElementsAre("contador@exemplo.com.br"));

  // STARTTLS came before the login, and the dialogue was closed with QUIT.
  const auto commands = server.Commands();
  const auto starttls = std::find(commands.begin(), commands.end(), "1 STARTTLS");
  const auto auth = std::find_if(commands.begin(), commands.end(),
                                 [](const std::string& c) { return c.rfind("1 AUTH", 0) == 0; });
  ASSERT_NE(starttls, commands.end());
  ASSERT_NE(auth, commands.end());
  EXPECT_LT(starttls, auth);
  EXPECT_EQ(commands.back(), "1 QUIT");

  const test::InspectedMail mail = test::InspectMail(messages[0].data, dir_ / "lido");
  EXPECT_EQ(mail.defects, 0);
  EXPECT_EQ(mail.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  EXPECT_EQ(mail.fromName, "Empresa Teste");
  EXPECT_THAT(mail.to, ElementsAre("cliente@exemplo.com.br"));
  EXPECT_THAT(mail.cc, ElementsAre("copia@exemplo.com.br"));
  EXPECT_EQ(std::count(mail.headerNames.begin(), mail.headerNames.end(), "Bcc"), 0);
  EXPECT_EQ(messages[0].data.find("oculto"), std::string::npos);
  EXPECT_EQ(mail.body, "Linha um\nSegunda linha com acentuação\n");
  ASSERT_EQ(mail.attachments.size(), 1u);
  EXPECT_EQ(mail.attachments[0].fileName, "nota.pdf");
  EXPECT_EQ(test::ReadFile(mail.attachments[0].savedAs), pdf);
}

TEST_F(MailSenderCurlTest, LogsInWithWhicheverMechanismTheServerOffers) {
  for (const std::string mechanism : {"PLAIN", "LOGIN"}) {
    SCOPED_TRACE(mechanism);
    SmtpTestServer::Options o = TlsServer();
    o.mechanisms = {mechanism};
    SmtpTestServer server(o);
    MailSenderCurl sender;
    sender.Connect(Settings(server.Port()));
    sender.Send(Message("cliente@exemplo.com.br"));
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].authMechanism, mechanism);
    EXPECT_EQ(messages[0].authUser, kUser);
  }
}

TEST_F(MailSenderCurlTest, RefusedLoginIsAnAuthenticationFailure) {
  SmtpTestServer server(TlsServer());
  SmtpSettings s = Settings(server.Port());
  s.password = "errada";
  MailSenderCurl sender;
  try {
    sender.Connect(s);
    FAIL() << "connected with a wrong password";
  } catch (const ESmtp& e) {
    EXPECT_EQ(e.kind(), ESmtp::Kind::Authentication);
    EXPECT_THAT(e.what(), HasSubstr("recusou o login de operador@empresa.com.br"));
    EXPECT_FALSE(e.libraryText().empty());
  }
  EXPECT_THAT(server.Messages(), IsEmpty());
}

TEST_F(MailSenderCurlTest, ServerWhoseCertificateIsNotTrustedIsRefusedBeforeTheLogin) {
  const test::TestServerCertificate otherName =
      test::MakeTestServerCertificate(dir_.path(), "DNS:smtp.outro.exemplo", "outro");
  struct Case {
    const char* name;
    std::filesystem::path cert, key;
    bool trustTestCa;
    ESmtp::Kind kind;
    const char* message;
  };
  const Case cases[] = {
      {"issued by a CA the system does not trust", cert_.certPem, cert_.keyPem, false,
       ESmtp::Kind::ServerCertificate,
       "O certificado do servidor de email 127.0.0.1 não é confiável: "},
      {"issued for another host name", otherName.certPem, otherName.keyPem, true,
       ESmtp::Kind::ServerName,
       "O nome do servidor de email 127.0.0.1 não é o nome do seu certificado: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpTestServer::Options o = TlsServer();
    o.certPem = c.cert;
    o.keyPem = c.key;
    SmtpTestServer server(o);
    SmtpSettings s = Settings(server.Port());
    if (!c.trustTestCa) s.extraCaPath.clear();
    MailSenderCurl sender;
    try {
      sender.Connect(s);
      FAIL() << "connected to an untrusted server";
    } catch (const ESmtp& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_THAT(e.what(), testing::StartsWith(c.message));
      EXPECT_FALSE(e.libraryText().empty());
    }
    EXPECT_FALSE(Received(server, "AUTH"));
    EXPECT_THAT(server.Messages(), IsEmpty());
  }
}

TEST_F(MailSenderCurlTest, ServerWithoutStartTlsIsRefusedAndHearsNoPassword) {
  SmtpTestServer::Options o;
  o.accounts = {{kUser, kPassword}};
  o.authOnlyAfterTls = false;  // it would take the password in the clear
  SmtpTestServer server(o);
  MailSenderCurl sender;
  try {
    sender.Connect(Settings(server.Port()));
    FAIL() << "connected without TLS";
  } catch (const ESmtp& e) {
    EXPECT_EQ(e.kind(), ESmtp::Kind::NoStartTls) << e.what();
    EXPECT_THAT(e.what(), testing::StartsWith(
                              "O servidor de email 127.0.0.1:" + std::to_string(server.Port()) +
                              " não oferece conexão segura (STARTTLS): "));
  }
  EXPECT_FALSE(Received(server, "AUTH"));
  EXPECT_FALSE(Received(server, "MAIL"));
}

TEST_F(MailSenderCurlTest, PlainLoginOnlyToThisMachine) {
  SmtpTestServer::Options o;
  o.accounts = {{kUser, kPassword}};
  o.authOnlyAfterTls = false;
  SmtpTestServer server(o);
  SmtpSettings s = Settings(server.Port());
  s.security = SmtpSecurity::Plain;
  MailSenderCurl sender;
  sender.Connect(s);
  sender.Send(Message("cliente@exemplo.com.br"));
  ASSERT_EQ(server.Messages().size(), 1u);
  EXPECT_FALSE(server.Messages()[0].tls);
  EXPECT_EQ(server.Messages()[0].authUser, kUser);

  // Anywhere else the password would cross the network in the clear: refused before connecting.
  s.host = "192.0.2.1";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THAT([&] { sender.Connect(s); },
              testing::ThrowsMessage<ESmtp>(testing::StrEq(
                  "O login no servidor de email 192.0.2.1 só é feito em conexão segura (STARTTLS).")));
  // No attempt to connect, which would wait for the settings' time-out there.
  EXPECT_LT(std::chrono::steady_clock::now() - start, test::kEsperaFolgada / 2);
}

TEST_F(MailSenderCurlTest, APlainSendTheServerRefusesForWantOfALoginSaysSo) {
  SmtpTestServer::Options o = TlsServer();
  o.accounts = {{kUser, kPassword}};
  SmtpTestServer server(o);
  SmtpSettings s = Settings(server.Port());
  s.security = SmtpSecurity::Plain;
  s.login = false;
  MailSenderCurl sender;
  sender.Connect(s);
  try {
    sender.Send(Message("cliente@exemplo.com.br"));
    FAIL() << "sent without a login";
  } catch (const ESmtp& e) {
    EXPECT_EQ(e.kind(), ESmtp::Kind::Authentication) << e.what();
    // The server's 530 after the sentence that names the cause.
    EXPECT_THAT(e.what(),
                testing::StartsWith("O servidor de email exige o login, que só é feito em conexão "
                                    "segura (STARTTLS): "));
    EXPECT_THAT(e.libraryText(), HasSubstr("530"));
  }
  EXPECT_THAT(server.Messages(), IsEmpty());
}

TEST_F(MailSenderCurlTest, UnreachableRefusingOrSilentServerIsAConnectionFailure) {
  SmtpTestServer::Options refusing = TlsServer();
  refusing.mode = SmtpTestServer::Mode::Refuse;
  SmtpTestServer::Options silent = TlsServer();
  silent.mode = SmtpTestServer::Mode::Silent;
  SmtpTestServer refusingServer(refusing);
  SmtpTestServer silentServer(silent);
  const struct {
    const char* name;
    int port;
  } cases[] = {{"nothing listening", test::RefusingLocalPort()},
               {"greeting 554", refusingServer.Port()},
               {"never greets", silentServer.Port()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpSettings s = Settings(c.port);
    s.connectTimeout = std::chrono::milliseconds(400);
    MailSenderCurl sender;
    const auto start = std::chrono::steady_clock::now();
    try {
      sender.Connect(s);
      FAIL() << "connected";
    } catch (const ESmtp& e) {
      EXPECT_EQ(e.kind(), ESmtp::Kind::Connection) << e.what();
      EXPECT_THAT(e.what(), HasSubstr("Não foi possível conectar ao servidor de email 127.0.0.1:" +
                                      std::to_string(c.port) + ": "));
    }
    // Ended by the connect time-out, long before the other time-outs of the settings.
    EXPECT_LT(std::chrono::steady_clock::now() - start, test::kEsperaFolgada / 2);
  }
}

TEST_F(MailSenderCurlTest, RefusedRecipientFailsThatMessageOnly) {
  SmtpTestServer server(TlsServer());
  server.RefuseRecipient("recusado@exemplo.com.br");
  MailSenderCurl sender;
  sender.Connect(Settings(server.Port()));
  try {
    sender.Send(Message("recusado@exemplo.com.br"));
    FAIL() << "sent to a refused recipient";
  } catch (const ESmtp& e) {
    EXPECT_EQ(e.kind(), ESmtp::Kind::Recipient) << e.what();
    EXPECT_THAT(e.libraryText(), HasSubstr("550"));
  }
  EXPECT_THAT(server.Messages(), IsEmpty());
  // The next message still goes, over a new connection if the failure closed the first.
  sender.Send(Message("aceito@exemplo.com.br"));
  ASSERT_EQ(server.Messages().size(), 1u);
  EXPECT_THAT(server.Messages()[0].rcptTo, ElementsAre("aceito@exemplo.com.br"));
}

TEST_F(MailSenderCurlTest, HeaderInjectionThroughAnAddressSendsNothing) {
  SmtpTestServer server(TlsServer());
  MailSenderCurl sender;
  sender.Connect(Settings(server.Port()));
  for (const std::string bad : {"cliente@exemplo.com.br\r\nBcc: espiao@y.com",
                                "Cliente <cliente@exemplo.com.br>", "cliente@exemplo.com.br>"}) {
    SCOPED_TRACE(bad);
    MailMessage m = Message(bad);
    try {
      sender.Send(m);
      FAIL() << "sent";
    } catch (const ESmtp& e) {
      EXPECT_EQ(e.kind(), ESmtp::Kind::Address);
    }
  }
  EXPECT_FALSE(Received(server, "MAIL"));
  EXPECT_FALSE(Received(server, "RCPT"));
}

TEST_F(MailSenderCurlTest, LineBreaksInTheSubjectAddNoHeader) {
  SmtpTestServer server(TlsServer());
  MailSenderCurl sender;
  sender.Connect(Settings(server.Port()));
  MailMessage m = Message("cliente@exemplo.com.br");
  m.subject = "Nota 1\r\nBcc: espiao@y.com";
  m.from.name = "Empresa\r\nBcc: espiao@y.com";
  sender.Send(m);
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0].rcptTo, ElementsAre("cliente@exemplo.com.br"));
  const test::InspectedMail mail = test::InspectMail(messages[0].data, dir_ / "lido");
  EXPECT_EQ(std::count(mail.headerNames.begin(), mail.headerNames.end(), "Bcc"), 0);
  EXPECT_EQ(mail.subject, "Nota 1  Bcc: espiao@y.com");
  EXPECT_EQ(mail.fromName, "Empresa Bcc: espiao@y.com");
}

// The CAs a client checks servers against are read and parsed once and kept while their files
// are unchanged, not at every connection; a file that changed is read again, even one rewritten
// in place to the same size with its modification time put back (its change time moved).
TEST_F(MailSenderCurlTest, TheCaFilesAreReadOnceAndAgainOnlyWhenTheyChange) {
  SmtpTestServer server(TlsServer());
  const std::filesystem::path pasta = dir_.path() / "ac";
  std::filesystem::create_directories(pasta);
  const std::filesystem::path ca = pasta / "ac-do-email.pem";
  std::filesystem::copy_file(cert_.caPem, ca);
  SmtpSettings s = Settings(server.Port());
  s.extraCaPath = ca.string();
  MailSenderCurl sender;
  sender.Connect(s);
  sender.Disconnect();
  {
    // Kept: the next connection opens no file there.
    test::AcessosNaPasta acessos({pasta});
    sender.Connect(s);
    sender.Send(Message("cliente@exemplo.com.br"));
    sender.Disconnect();
    EXPECT_THAT(acessos.vistos(), IsEmpty());
  }

  // Garbage over the file's own bytes, its modification time put back.
  struct stat antes {};
  ASSERT_EQ(::stat(ca.c_str(), &antes), 0);
  {
    const int fd = ::open(ca.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string lixo(static_cast<std::size_t>(antes.st_size), '#');
    ASSERT_EQ(::write(fd, lixo.data(), lixo.size()), static_cast<ssize_t>(lixo.size()));
    ::close(fd);
  }
  const timespec tempos[2] = {antes.st_atim, antes.st_mtim};
  struct stat depois {};
  // The change time moves by the clock's tick: within the same tick as the first look, it is
  // moved again.
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(::utimensat(AT_FDCWD, ca.c_str(), tempos, 0), 0);
    ASSERT_EQ(::stat(ca.c_str(), &depois), 0);
    if (depois.st_ctim.tv_sec != antes.st_ctim.tv_sec ||
        depois.st_ctim.tv_nsec != antes.st_ctim.tv_nsec)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(depois.st_size, antes.st_size);
  ASSERT_EQ(depois.st_ino, antes.st_ino);
  ASSERT_EQ(depois.st_mtim.tv_sec, antes.st_mtim.tv_sec);
  ASSERT_EQ(depois.st_mtim.tv_nsec, antes.st_mtim.tv_nsec);
  const auto falhaDaAc = [&](MailSenderCurl& cliente) -> std::string {
    try {
      cliente.Connect(s);
    } catch (const ESmtp& e) {
      return e.what();
    }
    return "";
  };
  {
    MailSenderCurl novo;
    EXPECT_THAT(falhaDaAc(novo),
                testing::StartsWith("A conexão segura (STARTTLS) com o servidor de email "))
        << "the file must no longer hold a CA";
  }
  // The kept client reads the new bytes too: the CA that vouched for the server is gone.
  EXPECT_THAT(falhaDaAc(sender),
              testing::StartsWith("A conexão segura (STARTTLS) com o servidor de email "));
  sender.Disconnect();

  // The good file back: read again, and the server is trusted again.
  std::filesystem::remove(ca);
  std::filesystem::copy_file(cert_.caPem, ca);
  EXPECT_EQ(falhaDaAc(sender), "");
  sender.Disconnect();
  EXPECT_EQ(server.Messages().size(), 1u);
}

// Each command waits for its answer as long as the settings say, QUIT included, however the
// server falls silent. A connection whose server let the time-out pass is closed at once: no
// QUIT waits on it, and the next message goes over a new one, not after a late answer.
TEST_F(MailSenderCurlTest, ASilentServerEndsEachExchangeAtTheConfiguredTimeOut) {
  struct Caso {
    const char* verbo;  // the server answers nothing from this command on
    int envios;         // messages tried, one after the other
    bool envioFalha;
  };
  const Caso casos[] = {{"DATA", 2, true}, {"QUIT", 1, false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.verbo);
    SmtpTestServer::Options o = TlsServer();
    o.silentFrom = caso.verbo;
    SmtpTestServer server(o);
    SmtpSettings s = Settings(server.Port());
    // It bounds the connection's greeting, TLS and login too, which a loaded machine under the
    // sanitizers may keep past a second.
    s.responseTimeout = std::chrono::seconds(5);
    MailSenderCurl sender;
    sender.Connect(s);
    const auto inicio = std::chrono::steady_clock::now();
    for (int envio = 1; envio <= caso.envios; ++envio) {
      SCOPED_TRACE(envio);
      try {
        sender.Send(Message("cliente@exemplo.com.br"));
        EXPECT_FALSE(caso.envioFalha) << "the silent server took the message";
      } catch (const ESmtp& e) {
        EXPECT_TRUE(caso.envioFalha) << e.what();
        EXPECT_EQ(e.kind(), ESmtp::Kind::Send);
        EXPECT_EQ(std::string(e.what()), "O envio do email falhou: " + e.libraryText());
        EXPECT_THAT(e.libraryText(), HasSubstr("timeout"));
      }
    }
    sender.Disconnect();
    // Far below libcurl's own time-outs (two minutes and more), which would stand if the
    // settings' were lost.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, test::kEsperaFolgada / 2);
    EXPECT_EQ(server.Messages().size(), caso.envioFalha ? 0u : 1u);
    EXPECT_EQ(server.Connections(), caso.envios);

    const auto comandos = server.Commands();
    ASSERT_FALSE(comandos.empty());
    // Commands of the first connection that begin so.
    const auto naPrimeira = [&](const std::string& inicio) {
      return std::count_if(comandos.begin(), comandos.end(),
                           [&](const std::string& c) { return c.rfind("1 " + inicio, 0) == 0; });
    };
    EXPECT_EQ(naPrimeira("MAIL FROM"), 1);
    if (caso.envios == 2) {
      // Silent after the data: nothing more was said on that connection, and the second message
      // went over a second one.
      EXPECT_EQ(naPrimeira("QUIT"), 0);
      EXPECT_EQ(comandos.back().rfind("2 ", 0), 0u) << comandos.back();
      EXPECT_EQ(std::count(comandos.begin(), comandos.end(), "2 DATA"), 1);
    } else {
      EXPECT_EQ(comandos.back(), "1 QUIT");
    }
  }
}

// A program that closes does not wait on a silent server: Abort, from another thread, ends the
// exchange under way at once, and every later call fails without connecting.
TEST_F(MailSenderCurlTest, AbortEndsTheExchangeUnderWayAndEveryLaterOne) {
  SmtpTestServer::Options o = TlsServer();
  o.silentFrom = "DATA";
  SmtpTestServer server(o);
  MailSenderCurl sender;
  sender.Connect(Settings(server.Port()));
  const auto inicio = std::chrono::steady_clock::now();
  std::thread fecha([&] {
    while (!Received(server, "DATA") &&
           std::chrono::steady_clock::now() - inicio < test::kEsperaFolgada)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sender.Abort();
  });
  const auto interrompido =
      testing::ThrowsMessage<ESmtp>(testing::StrEq("O envio do email foi interrompido."));
  EXPECT_THAT([&] { sender.Send(Message("cliente@exemplo.com.br")); }, interrompido);
  fecha.join();
  // Long before the settings' time-out for the server's answer.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, test::kEsperaFolgada / 2);
  EXPECT_TRUE(Received(server, "DATA"));

  EXPECT_THAT([&] { sender.Send(Message("contador@exemplo.com.br")); }, interrompido);
  EXPECT_THAT([&] { sender.Connect(Settings(server.Port())); }, interrompido);
  sender.Disconnect();
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_THAT(server.Messages(), IsEmpty());
  EXPECT_EQ(sender.ConnectionsOpened(), 1);
}

}  // namespace
}  // namespace jox
