/*
 * Runs the multi-document mail screen, where documents are first added to a mail and then sent.
 * Both actions copy the screen into a context, let the mail object work on that copy and write the
 * changed fields back, so what one adding found is known to the next and to the sending. Meanwhile
 * the mail object calls the listener methods to update the screen directly. abrirEmBranco resets
 * what an earlier mail left.
 */
#include "app/mail/TelaVariosEmails.h"

#include <exception>

#include "app/core/AjustesDANFE.h"
#include "app/mail/ConfiguracaoEmailLocal.h"
#include "component/TZeltNFe.h"
#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"

namespace jox {

namespace {

using C = Controle;

// marcar counts these boxes from 1, so box 5 is the last, C_V25.
constexpr Controle kCaixasVarios[] = {C::C_V21, C::C_V22, C::C_V23, C::C_V24, C::C_V25};
// Indexed by the value of TipoAnexo in focar, so the order here must follow that enumeration.
constexpr Controle kNumeros[] = {C::S_VNFE, C::S_VNFCE, C::S_VNFSE};
constexpr Controle kMarcas[] = {C::C_ACHOUNFE, C::C_ACHOUNFCE, C::C_ACHOUNFSE, C::C_ACHOUBOL};
constexpr Controle kBoletos[] = {C::E_PATHBOLBAN1, C::E_PATHBOLBAN2, C::E_PATHBOLBAN3,
                                 C::E_PATHBOLBAN4, C::E_PATHBOLBAN5};

}  // namespace

TelaVariosEmails::TelaVariosEmails(AppContext& ctx, IMailSender& cliente)
    : ctx_(ctx), email_(ctx.zelt, cliente, *this) {}

void TelaVariosEmails::abrirEmBranco() {
  AppState& e = ctx_.estado;
  // These marks feed the achou fields of the next context, so one left checked would report a
  // document from an earlier mail as found.
  for (Controle c : kMarcas) e.setChecked(c, false);
  e.setVisible(C::P_FERRJOX, false);
  e.setValue(C::G_VEMAIL, 0);
  auto& certificados = ctx_.zelt.Configuracoes().Certificados();
  // The serial number is trimmed and put in capitals before it reaches the component; the password
  // goes as typed.
  certificados.SetNumeroSerie(UpperCase(Trim(e.text(C::E_CERTNUM))));
  certificados.SetSenha(e.text(C::E_CERTSENHA));
  // The empty last part gives the path its closing separator, and both forms share the folder.
  const std::string pasta = (std::filesystem::path(e.text(C::E_PATHEMAIL)) / "").string();
  ctx_.danfe.PathPDF = pasta;
  ctx_.danfce.PathPDF = pasta;
  e.setText(C::C_VANO, e.text(C::E_ANONET));
  e.setVisible(C::P_VEMAIL);
  e.setText(C::M_VEMAIL, "");
  // Body and mail folder are cleared together, since adding documents puts its results in both.
  ApagarArquivos(e.text(C::E_PATHEMAIL));
}

void TelaVariosEmails::Image64Click() {
  ctx_.estado.setVisible(C::P_VEMAIL, false);
}

// Entering one number field zeroes the other two, so the search has at most one kind of document
// to look for. The two handlers below do the same for their own fields.
void TelaVariosEmails::S_VNFEEnter() {
  ctx_.estado.setValue(C::S_VNFCE, 0);
  ctx_.estado.setValue(C::S_VNFSE, 0);
}

void TelaVariosEmails::S_VNFCEEnter() {
  ctx_.estado.setValue(C::S_VNFE, 0);
  ctx_.estado.setValue(C::S_VNFSE, 0);
}

void TelaVariosEmails::S_VNFSEEnter() {
  ctx_.estado.setValue(C::S_VNFE, 0);
  ctx_.estado.setValue(C::S_VNFCE, 0);
}

// A snapshot: changes made on the screen after this call do not reach the running work, and
// changes to the context reach the screen only through devolver.
ContextoVariosDocumentos TelaVariosEmails::contexto() const {
  const AppState& e = ctx_.estado;
  ContextoVariosDocumentos c;
  c.pastaTrabalho = e.text(C::E_CAMINHOEXE);
  c.pastaEmail = e.text(C::E_PATHEMAIL);
  c.ano = Trim(e.text(C::C_VANO));
  c.numeroNFe = e.value(C::S_VNFE);
  c.numeroNFCe = e.value(C::S_VNFCE);
  c.numeroNFSe = e.value(C::S_VNFSE);
  c.comBoletos = e.checked(C::C_COMBOL);
  // Folder i comes from field i of kBoletos, which needs an entry for every position of the array.
  for (std::size_t i = 0; i < c.pastasBoletos.size(); ++i) c.pastasBoletos[i] = e.text(kBoletos[i]);
  c.pastaCopias = e.text(C::E_PATHPDF);
  c.copiarXml = e.checked(C::C_SXML);
  c.copiarPdf = e.checked(C::C_SPDF);
  c.achouNFe = e.checked(C::C_ACHOUNFE);
  c.achouNFCe = e.checked(C::C_ACHOUNFCE);
  c.achouNFSe = e.checked(C::C_ACHOUNFSE);
  c.achouBoleto = e.checked(C::C_ACHOUBOL);
  c.corpo = e.text(C::M_VEMAIL);
  c.conta = ConfiguracaoEmailLocal::Ler(e.text(C::E_CAMINHOEXE)).contaDoOperador(e);
  c.destinatarios = e.text(C::E_V2EMAIL);
  c.assinaturaFone = e.text(C::E_EMAILFONE);
  c.sitePortalNFe = e.text(C::E_SITENFE);
  c.sitePrefeitura = e.text(C::E_SITENFSE);
  return c;
}

// Writes back only the marks, body, numbers and recipients. Folders, options and account are
// input, so the screen's own values stand.
void TelaVariosEmails::devolver(const ContextoVariosDocumentos& c) {
  AppState& e = ctx_.estado;
  e.setChecked(C::C_ACHOUNFE, c.achouNFe);
  e.setChecked(C::C_ACHOUNFCE, c.achouNFCe);
  e.setChecked(C::C_ACHOUNFSE, c.achouNFSe);
  e.setChecked(C::C_ACHOUBOL, c.achouBoleto);
  e.setText(C::M_VEMAIL, c.corpo);
  e.setValue(C::S_VNFE, c.numeroNFe);
  e.setValue(C::S_VNFCE, c.numeroNFCe);
  e.setValue(C::S_VNFSE, c.numeroNFSe);
  e.setText(C::E_V2EMAIL, c.destinatarios);
}

void TelaVariosEmails::anexarDocumentos() {
  ContextoVariosDocumentos c = contexto();
  try {
    email_.anexarDocumentos(c);
  } catch (const std::exception& erro) {
    // What was added before the failure stays, in the folder and in the body.
    devolver(c);
    ctx_.portas.dialogs.mensagem(erro.what());
    return;
  }
  devolver(c);
}

void TelaVariosEmails::enviar() {
  ContextoVariosDocumentos c = contexto();
  try {
    email_.enviar(c);
  } catch (const std::exception& erro) {
    ctx_.portas.dialogs.mensagem(erro.what());
  }
  // Reached after success and after a caught failure alike. It sets the body from the context
  // again, so the context's text outlasts whatever corpo showed during the sending.
  devolver(c);
}

void TelaVariosEmails::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
void TelaVariosEmails::marcar(int caixa) {
  ctx_.estado.setChecked(kCaixasVarios[caixa - 1]);
}
void TelaVariosEmails::processarMensagens() {
  ctx_.portas.waiter.bombear();
}

void TelaVariosEmails::log(std::string_view linha) {
  ctx_.portas.log.linha(linha);
}
void TelaVariosEmails::progresso(int posicao) {
  ctx_.estado.setValue(C::G_VEMAIL, posicao);
}
void TelaVariosEmails::mesPesquisado(std::string_view mes) {
  ctx_.estado.setText(C::C_MESACHA, std::string(mes));
}

void TelaVariosEmails::vincularFormulario(int modelo, bool cancelada,
                                          const std::filesystem::path& pasta) {
  // The folder comes with each call and gets its closing separator here, so nothing has to be
  // remembered between documents.
  VincularParaPDF(ctx_, modelo, cancelada, (pasta / "").string());
}

void TelaVariosEmails::limparMarcas() {
  // Both forms are reset whichever was used, so a cancelled document leaves no mark for the next
  // one.
  ctx_.danfe.Cancelada = false;
  ctx_.danfce.Cancelada = false;
}

void TelaVariosEmails::chaveAtual(std::string_view chave) {
  ctx_.run.ChaveAtual = chave;
}
void TelaVariosEmails::focar(TipoAnexo tipo) {
  ctx_.portas.janela.focar(kNumeros[static_cast<int>(tipo)]);
}
void TelaVariosEmails::pausar(int milissegundos) {
  ctx_.portas.waiter.pausar(milissegundos);
}
void TelaVariosEmails::botaoEnviar(bool visivel) {
  ctx_.estado.setVisible(C::Image60, visivel);
}

void TelaVariosEmails::limparProgresso() {
  for (Controle c : kCaixasVarios) ctx_.estado.setChecked(c, false);
}

void TelaVariosEmails::tipoDocumento(std::string_view palavras) {
  ctx_.run.TipoDocumentoAtual = palavras;
}
void TelaVariosEmails::corpo(std::string_view texto) {
  ctx_.estado.setText(C::M_VEMAIL, std::string(texto));
}

void TelaVariosEmails::documentosEntregues(const std::vector<std::string>& chaves,
                                           const std::vector<std::string>& enderecos) {
  // An empty std::function would throw when called; with a listener set, it is told once per key,
  // with the full address list each time.
  if (!aoEnviarDocumento) return;
  for (const std::string& chave : chaves) aoEnviarDocumento(chave, enderecos);
}

}  // namespace jox
