/*
 * Sets up a running program and three local SMTP servers, so that a test can act on the program's
 * controls and then read what a server received. The constructor starts the servers first, because
 * their ports go into the operator's settings and into email.jox. A test that swaps one of the
 * maker's servers must hand the new ports to rotas() before it sends. unica() then parses the
 * message that arrived.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/MailInspector.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "tests/fixtures/app/ProgramaComEntrada.h"

namespace jox::test {

// The running program of a configured company, with the maker's two mail routes and the
// operator's own server as three local SMTP servers with STARTTLS, each knowing its account.
class CanalFixture : public testing::Test {
 protected:
  static constexpr char kSuporte[] = "suporte@equipejox.com.br";  // the maker's own account
  static constexpr char kSenha1[] = "Jx7mPq2w";
  static constexpr char kProvedor[] = "equipejox@provedor.com.br";
  static constexpr char kSenha2[] = "abcdefghij";
  static constexpr char kOperador[] = "nfe@empresa.com.br";
  static constexpr char kSenha3[] = "senha-do-operador";
  static constexpr char kSenhaCertificado[] = "senha-do-certificado";

  CanalFixture() {
    rota_[0] = servidor(kSuporte, kSenha1);
    rota_[1] = servidor(kProvedor, kSenha2);
    rota_[2] = servidor(kOperador, kSenha3);
    auto& e = estado();
    e.setText(Controle::E_NETCODE, "11.222.333/0001-81");
    // This name differs from E_CONFIGNOME below by "Ltda", so an expected text shows which of the
    // two controls it came from.
    e.setText(Controle::E_NETNOME, "Comercial Exemplo");
    e.setText(Controle::E_CONFIGNOME, "Comercial Exemplo Ltda");
    e.setText(Controle::E_CONFIGCONTATO, "Maria");
    e.setText(Controle::E_CONFIGFONES, "(11) 5555-0000");
    e.setText(Controle::E_HOST, "127.0.0.1");
    // The operator's route is read from these controls, not from email.jox, so a test redirects it
    // by changing E_PORTA.
    e.setText(Controle::E_PORTA, std::to_string(rota_[2]->Port()));
    e.setText(Controle::E_ID, kOperador);
    e.setText(Controle::E_SENHA, kSenha3);
    e.setChecked(Controle::C_MAILAUT, true);
    e.setText(Controle::E_EMAILNOME, "Faturamento");
    e.setText(Controle::E_CERTSENHA, kSenhaCertificado);
    e.setText(Controle::E_PATHGERAXML, (p_.pasta.path() / "GERAXML").string());
    std::filesystem::create_directories(p_.pasta.path() / "GERAXML");
    WriteFile(p_.pasta.path() / "config.jox", "CNPJ|11.222.333/0001-81|SP\r\n");
    rotas(rota_[0]->Port(), rota_[1]->Port());
  }

  std::unique_ptr<SmtpTestServer> servidor(const std::string& conta, const std::string& senha) {
    SmtpTestServer::Options o;
    o.certPem = cert_.certPem;
    o.keyPem = cert_.keyPem;
    o.accounts = {{conta, senha}};
    return std::make_unique<SmtpTestServer>(o);
  }
  static std::unique_ptr<SmtpTestServer> recusa() {
    SmtpTestServer::Options o;
    o.mode = SmtpTestServer::Mode::Refuse;
    return std::make_unique<SmtpTestServer>(o);
  }

  // email.jox with the maker's two routes at these ports and the test CA.
  void rotas(int porta1, int porta2) {
    WriteFile(p_.pasta.path() / "email.jox",
              "SUPORTE1|127.0.0.1|" + std::to_string(porta1) + "|" + kSuporte + "|" + kSenha1 +
                  "\r\nSUPORTE2|127.0.0.1|" + std::to_string(porta2) + "|" + kProvedor + "|" +
                  kSenha2 + "\r\nCAEMAIL|" + cert_.caPem.string() + "\r\n");
  }

  // The one message a server took, as a mail program reads it.
  InspectedMail unica(const SmtpTestServer& s, SmtpReceived* recebida = nullptr) {
    const auto recebidas = s.Messages();
    if (recebidas.size() != 1u) {
      // Fails the test but still returns, with an empty mail and recebida untouched, so callers
      // check the attachment count before they index into it.
      ADD_FAILURE() << recebidas.size() << " messages";
      return {};
    }
    if (recebida) *recebida = recebidas[0];
    // Each inspection gets its own folder, m1, m2 and so on, so a second mail's attachments don't
    // overwrite the first's.
    return InspectMail(recebidas[0].data, scratch_.path() / ("m" + std::to_string(++inspecoes_)));
  }
  // Counts the servers now in rota_; a replaced server takes its messages with it.
  int mensagensRecebidas() const {
    int n = 0;
    for (const auto& r : rota_) n += static_cast<int>(r->Messages().size());
    return n;
  }

  AppState& estado() { return p_.estado(); }
  RunState& run() { return p_.programa.core.run; }
  const std::vector<std::string>& mensagens() const { return p_.mensagens(); }

  // Declaration order matters: cert_ is made inside scratch_, and destruction runs backwards, so
  // the program goes before the servers and the folder with the certificate goes last.
  TempDir scratch_;
  TestServerCertificate cert_ = MakeTestServerCertificate(scratch_.path());
  std::unique_ptr<SmtpTestServer> rota_[3];
  ProgramaComEntrada p_;
  int inspecoes_ = 0;
};

}  // namespace jox::test
