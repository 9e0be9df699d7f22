/*
 * Carries the TXT importer's callbacks into the controls held by AppState. Contexto and Variaveis
 * copy settings and run variables into plain structs; what changes in the second reaches RunState
 * only through Devolver. While doOperadorDuranteCadeia_ is set, the callbacks for the status line
 * and the message panel write nothing, so a document already in the chain keeps its own texts.
 */
#include "app/core/JanelaImportacao.h"

namespace jox {

void JanelaImportacao::statusImportacao(std::string_view legenda) {
  // Dropped, not queued: a caption that arrives while the flag is set is not shown later.
  if (doOperadorDuranteCadeia_) return;
  estado_.setText(Controle::G_STATUS, std::string(legenda));
}

void JanelaImportacao::processarMensagens() {
  waiter_.bombear();
}

bool JanelaImportacao::editorAberto() {
  return estado_.visible(Controle::P_REESCREVER);
}

void JanelaImportacao::reiniciarLampadas() {
  // Calling an empty std::function throws std::bad_function_call, so a callback that was not given
  // does nothing.
  if (reiniciarLampadas_) reiniciarLampadas_();
}

void JanelaImportacao::ReiniciarLampadas(AppState& estado) {
  for (Controle c : {Controle::BE1, Controle::BE2, Controle::BE3, Controle::BE4, Controle::BE5,
                     Controle::BE6, Controle::BE7, Controle::BE8, Controle::BE9})
    estado.setVisible(c, false);
  // These are reset by width, not visibility; OK_EMAIL ends both visible and 0 wide.
  for (Controle c : {Controle::OK_XML, Controle::OK_ASS, Controle::OK_VALIDOU, Controle::OK_TXRX,
                     Controle::OK_DANFE, Controle::OK_EMAIL, Controle::OK_TX})
    estado.setWidth(c, 0);
  estado.setVisible(Controle::L_XVALIDA, false);
  estado.setVisible(Controle::L_XEMAIL, false);
  estado.setVisible(Controle::OK_EMAIL, true);
}

void JanelaImportacao::mostrarProcNFe() {
  // The import ends here without its document on the way: the status line says so.
  if (!doOperadorDuranteCadeia_) FalhaImportacao(estado_);
  if (mostrarProcNFe_) mostrarProcNFe_();
}

void JanelaImportacao::FalhaImportacao(AppState& estado) {
  // Exact match on kImportando: a caption set since then stays, and a second call changes nothing
  // because the text is by then kImportacaoFalhou.
  if (estado.text(Controle::G_STATUS) == kImportando)
    estado.setText(Controle::G_STATUS, kImportacaoFalhou);
}

void JanelaImportacao::ocultarAvisoCertificado() {
  estado_.setVisible(Controle::P_CERTAV, false);
}

void JanelaImportacao::errosImportacao(std::string_view texto) {
  if (doOperadorDuranteCadeia_) return;
  estado_.setText(Controle::M_ERROS, std::string(texto));
}

void JanelaImportacao::buscaTxt(std::string_view texto) {
  estado_.setText(Controle::E_BUSCATXT, std::string(texto));
}

void JanelaImportacao::previaConcluida() {
  // Contexto reads this same box as previa, so a context built afterwards asks for no preview
  // until it is checked again.
  estado_.setChecked(Controle::C_GXML, false);
}

ContextoImportacao JanelaImportacao::Contexto(const AppState& estado, const RunState& run) {
  ContextoImportacao c;
  c.previa = estado.checked(Controle::C_GXML);
  c.auditarAntes = estado.checked(Controle::C_PREVIA);
  // Automatic mode is read from the caption, blanks at both ends included; rewording it elsewhere
  // would turn automatico false.
  c.automatico = estado.text(Controle::G_AUT) == " Parar a emissão ";
  c.cnpjsAutorizados = {estado.text(Controle::E_CNPJCONT1), estado.text(Controle::E_CNPJCONT2),
                        estado.text(Controle::E_CNPJCONT3)};
  c.emissaoNormal = estado.checked(Controle::R_NORMAL);
  c.emissaoEpec = estado.checked(Controle::R_EPEC);
  c.emissaoSvcan = estado.checked(Controle::R_SVCAN);
  c.justificativa = estado.text(Controle::M_MOTIVO);
  c.dataHoraRede = estado.text(Controle::L_HORA);
  c.HoraRede = run.HoraRede;
  c.versaoPrograma = estado.text(Controle::L_VERSAO);
  c.serieCertificado = estado.text(Controle::E_CERTNUM);
  c.pinCertificado = estado.text(Controle::E_CERTSENHA);
  c.pastaDocumento = estado.text(Controle::E_PATHGERAXML);
  c.cnpjEmpresa = estado.text(Controle::E_NETCODE);
  c.preExecucaoHomologacao = estado.visible(Controle::P_HOMO);
  return c;
}

VariaveisImportacao JanelaImportacao::Variaveis(const RunState& run) {
  VariaveisImportacao v;
  v.UltimoNF = run.UltimoNF;
  v.TentativasEnvio = run.TentativasEnvio;
  v.ContadorDuplicidade = run.ContadorDuplicidade;
  v.EmailDestinatario = run.EmailDestinatario;
  v.CodigoNumerico = run.CodigoNumerico;
  v.NumeroParaCodigo = run.NumeroParaCodigo;
  v.ModeloParaCodigo = run.ModeloParaCodigo;
  v.TextoDataImportacao = run.TextoDataImportacao;
  v.SuprimirPrevia = run.SuprimirPrevia;
  v.ChaveAtual = run.ChaveAtual;
  v.DiasCertificado = run.DiasCertificado;
  return v;
}

// Mirror of Variaveis: a field added here alone would overwrite the run's value with the struct's
// default, and one added there alone would lose its change.
void JanelaImportacao::Devolver(const VariaveisImportacao& v, RunState& run) {
  run.UltimoNF = v.UltimoNF;
  run.TentativasEnvio = v.TentativasEnvio;
  run.ContadorDuplicidade = v.ContadorDuplicidade;
  run.EmailDestinatario = v.EmailDestinatario;
  run.CodigoNumerico = v.CodigoNumerico;
  run.NumeroParaCodigo = v.NumeroParaCodigo;
  run.ModeloParaCodigo = v.ModeloParaCodigo;
  run.TextoDataImportacao = v.TextoDataImportacao;
  run.SuprimirPrevia = v.SuprimirPrevia;
  run.ChaveAtual = v.ChaveAtual;
  run.DiasCertificado = v.DiasCertificado;
}

}  // namespace jox
