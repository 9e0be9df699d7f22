#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/SmtpTestServer.h"
#include "tests/app/pipeline/EmissaoFixture.h"

namespace jox::test {

// The running program as the emission's tests set it up (SP, May 2024, production, the SEFAZ
// simulator), with its real printed forms over a recording printer, the event, inutilização and
// protocol-query services at the simulator, and the operator's mail account on a local SMTP
// server with STARTTLS whose CA email.jox names.
class OperacoesFixture : public EmissaoFixture {
 protected:
  static constexpr char kEvento[] = "/evento";
  static constexpr char kInutilizacao[] = "/ws/NFeInutilizacao4.asmx";
  static constexpr char kConsulta[] = "/ws/NFeConsultaProtocolo4.asmx";
  static constexpr char kConta[] = "nfe@empresa.com.br";
  static constexpr char kSenha[] = "segredo-smtp";

  OperacoesFixture();

  // A stored document of the month located as the finders leave it: loaded first in the list,
  // the "?" hidden, its XML and DANFE staged in the mail folder. Gives its key.
  std::string Localizar(int modelo, int nNF = 1234, const std::string& email = "compras@destino.com.br");
  // Types the text into the justification, arms and confirms the open mode, as the window would
  // (a failure shows its text in a message box).
  void Confirmar(const std::string& texto);

  std::filesystem::path Email() const { return Pasta("Email"); }
  std::filesystem::path Evento() const { return Pasta("Evento/P2024_05"); }
  std::filesystem::path Inutilizadas() const { return Pasta("Inutilizadas/P2024_05"); }
  std::filesystem::path Nfe() const { return Pasta("NFE/P2024_05"); }

  TelaEventos& tela() { return programa->eventos; }

  std::unique_ptr<SmtpTestServer> smtp;
};

}  // namespace jox::test
