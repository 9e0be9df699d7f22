#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mail/ContaEmailUsuario.h"
#include "platform/MailSenderCurl.h"
#include "support/MailInspector.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox::test {

// The operator's mail server for the mail tools' tests: STARTTLS and a login on 127.0.0.1, a
// client to reach it and the account as the settings page would hold it.
class CorreioDeTeste {
 public:
  static constexpr char kConta[] = "nfe@empresa.com.br";
  static constexpr char kSenha[] = "segredo";

  explicit CorreioDeTeste(const std::filesystem::path& pasta,
                          SmtpTestServer::Mode modo = SmtpTestServer::Mode::Accept)
      : cert_(MakeTestServerCertificate(pasta)) {
    SmtpTestServer::Options o;
    o.certPem = cert_.certPem;
    o.keyPem = cert_.keyPem;
    o.accounts = {{kConta, kSenha}};
    o.mode = modo;
    servidor = std::make_unique<SmtpTestServer>(o);
  }

  ContaEmailUsuario conta() const {
    ContaEmailUsuario c;
    c.host = "127.0.0.1";
    c.porta = std::to_string(servidor->Port());
    c.usuario = kConta;
    c.senha = kSenha;
    c.conexaoSegura = true;
    c.nomeRemetente = "Empresa Teste";
    c.arquivoCa = cert_.caPem.string();
    return c;
  }

  // The one message the server took, as a mail program reads it.
  InspectedMail unica(const std::filesystem::path& rascunho) const {
    const auto mensagens = servidor->Messages();
    if (mensagens.size() != 1)
      throw std::runtime_error("expected one message, got " + std::to_string(mensagens.size()));
    return InspectMail(mensagens[0].data, rascunho);
  }

  std::vector<std::string> anexos(const InspectedMail& m) const {
    std::vector<std::string> nomes;
    for (const auto& a : m.attachments) nomes.push_back(a.fileName);
    return nomes;
  }

  std::unique_ptr<SmtpTestServer> servidor;
  MailSenderCurl cliente;

 private:
  TestServerCertificate cert_;
};

}  // namespace jox::test
