/*
 * Sets up a complete program that mails through an SMTP server running inside the test, so tests
 * can send and then inspect what arrived. The constructor starts the server with a fresh
 * certificate, then writes its address, port and login into the window state. Tests read the
 * result with unica and anexos, or call servidorRecusa first to see a failed delivery.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/FormulariosImpressos.h"
#include "reports/engine/ReportFonts.h"
#include "support/MailInspector.h"
#include "support/RecordingPrintSink.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "tests/fixtures/app/ProgramaDeTeste.h"

namespace jox::test {

// The running program of May 2024 with the window's real printed forms and the operator's mail
// server: STARTTLS and a login on 127.0.0.1, its certificate trusted through email.jox.
class CorreioFixture : public testing::Test {
 protected:
  static constexpr char kConta[] = "nfe@empresa.com.br";
  static constexpr char kSenha[] = "senha-do-operador";

  CorreioFixture() {
    p.montarPastas("2024", "05");
    SmtpTestServer::Options o;
    o.certPem = cert_.certPem;
    o.keyPem = cert_.keyPem;
    o.accounts = {{kConta, kSenha}};
    servidor = std::make_unique<SmtpTestServer>(o);
    AppState& e = estado();
    e.setText(Controle::E_NETNOME, "Comercial Exemplo");
    e.setText(Controle::E_HOST, "127.0.0.1");
    // The port is known only once the server runs, so the server has to be created first.
    e.setText(Controle::E_PORTA, std::to_string(servidor->Port()));
    e.setText(Controle::E_ID, kConta);
    e.setText(Controle::E_SENHA, kSenha);
    e.setChecked(Controle::C_MAILAUT, true);
    e.setText(Controle::E_EMAILNOME, "Faturamento");
    e.setText(Controle::E_EMAILFONE, "(11) 5555-0000");
    WriteFile(p.trabalho() / "email.jox", "CAEMAIL|" + cert_.caPem.string() + "\r\n");
  }

  // The operator's server taken away: the port answers no more.
  void servidorRecusa() {
    SmtpTestServer::Options o;
    o.mode = SmtpTestServer::Mode::Refuse;
    // Only the port setting changes; the first server keeps running and its earlier messages stay
    // readable. The member keeps the refusing server alive after this call.
    recusa_ = std::make_unique<SmtpTestServer>(o);
    estado().setText(Controle::E_PORTA, std::to_string(recusa_->Port()));
  }

  // The one message the server took, as a mail program reads it.
  InspectedMail unica(SmtpReceived* recebida = nullptr) {
    const auto recebidas = servidor->Messages();
    if (recebidas.size() != 1u) {
      // A fatal assertion cannot be used in a function that returns a value, so the failure is
      // recorded and an empty mail returned.
      ADD_FAILURE() << recebidas.size() << " messages";
      return {};
    }
    if (recebida) *recebida = recebidas[0];
    // The counter gives each inspection its own folder, m1, m2 and so on, so attachments saved
    // earlier are not overwritten.
    return InspectMail(recebidas[0].data, rascunho_.path() / ("m" + std::to_string(++inspecoes_)));
  }
  static std::vector<std::string> anexos(const InspectedMail& m) {
    std::vector<std::string> nomes;
    for (const auto& a : m.attachments) nomes.push_back(a.fileName);
    return nomes;
  }

  AppState& estado() { return p.estado(); }
  RunState& run() { return p.programa.core.run; }
  FerramentasEmail& correio() { return p.programa.correio; }
  const std::vector<std::string>& mensagens() const { return p.portas.dialogs.mensagens; }
  std::filesystem::path pastaEmail() { return estado().text(Controle::E_PATHEMAIL); }

  // The order matters: the forms hold this sink and the program takes a pointer to the forms, so
  // each must be declared before its user.
  RecordingPrintSink impressora;
  FormulariosImpressos formularios{impressora, std::make_shared<ReportFonts>()};
  ProgramaDeTeste p{&formularios};
  std::unique_ptr<SmtpTestServer> servidor;

 private:
  TempDir rascunho_;
  // Needs the scratch folder above it to exist already.
  TestServerCertificate cert_ = MakeTestServerCertificate(rascunho_.path());
  std::unique_ptr<SmtpTestServer> recusa_;
  int inspecoes_ = 0;
};

}  // namespace jox::test
