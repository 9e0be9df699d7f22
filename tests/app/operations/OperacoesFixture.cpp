/*
 * Builds the shared starting state for tests that confirm fiscal events: the constructor registers
 * simulator services, adds their addresses to the services file, starts a mail server and fills
 * the account fields. A test then calls Localizar to store and load a document, opens a panel
 * mode, and calls Confirmar to run it.
 */
#include "tests/app/operations/OperacoesFixture.h"

#include <regex>

#include "support/SimuladorConsultas.h"
#include "support/SimuladorEventos.h"
#include "tests/factory/DocumentosArmazenados.h"

namespace jox::test {

namespace fs = std::filesystem;
using C = Controle;

OperacoesFixture::OperacoesFixture() {
  sim.AddSefazService(kEvento, RecepcaoEvento4({}));
  sim.AddSefazService(kInutilizacao, Inutilizacao4(false));
  sim.AddSefazService(kConsulta, lote.Consulta4());
  // The same sections with the inutilização and the protocol query; nothing has read them yet.
  const std::string linhas = "NfeInutilizacao_4.00=" + sim.Url(kInutilizacao) +
                             "\r\nNfeConsultaProtocolo_4.00=" + sim.Url(kConsulta) + "\r\n";
  const fs::path ini = trabalho() / "servicos.ini";
  // The lines go right after each header such as [NFe_SP_P] or [NFe_SP_H]; the pattern needs CRLF
  // after the bracket, so a header ending in a bare LF would be left unchanged.
  WriteFile(ini, std::regex_replace(ReadFile(ini), std::regex("(\\[N[^\\]]*_SP_[PH]\\]\r\n)"), "$1" + linhas));

  SmtpTestServer::Options o;
  o.certPem = servidor_.certPem;
  o.keyPem = servidor_.keyPem;
  o.accounts = {{kConta, kSenha}};
  smtp = std::make_unique<SmtpTestServer>(o);
  WriteFile(trabalho() / "email.jox", "CAEMAIL|" + servidor_.caPem.string() + "\r\n");
  AppState& e = estado();
  e.setText(C::E_HOST, "127.0.0.1");
  // The port is known only once the server exists, so it must be created first.
  e.setText(C::E_PORTA, std::to_string(smtp->Port()));
  e.setText(C::E_ID, kConta);
  e.setText(C::E_SENHA, kSenha);
  e.setChecked(C::C_MAILAUT);
  e.setText(C::E_EMAILNOME, "Comercial Exemplo Ltda");
  e.setText(C::E_EMAILFONE, "(11) 5555-0100");
  e.setText(C::E_EMAILCONT, "contador@contabil.com.br");
  e.setText(C::E_EMAILBKP, "backup@empresa.com.br");
  UsarFormulariosReais();
}

std::string OperacoesFixture::Localizar(int modelo, int nNF, const std::string& email) {
  DocumentoArmazenado d;
  d.modelo = modelo;
  d.nNF = nNF;
  d.producao = true;
  d.destEmail = email;
  std::string chave;
  const fs::path arquivo = ArquivarDocumento(Nfe(), d, &chave);
  TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
  notas.Clear();
  notas.LoadFromFile(arquivo, false);
  estado().setVisible(Controle::L_INTERROG, false);
  // Overwriting lets a test locate the same document twice; without it the second copy would
  // throw.
  fs::copy_file(arquivo, Email() / arquivo.filename(), fs::copy_options::overwrite_existing);
  WriteFile(Email() / (chave + "-nfe.pdf"), "%PDF-1.4 DANFE\n%%EOF\n");
  return chave;
}

void OperacoesFixture::Confirmar(const std::string& texto) {
  estado().setText(Controle::M_MOTIVO, texto);
  // Both clicks share one guarded call, so an exception while arming skips the confirmation.
  programa->emissao.protegido([this] {
    tela().B_PREPCANClick();
    tela().B_CCClick();
  });
}

}  // namespace jox::test
