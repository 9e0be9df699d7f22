#include "app/mail/EmailEntrega.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/AjustesDocumento.h"
#include "app/core/ArvorePastas.h"
#include "app/core/DestinatariosEntrega.h"
#include "app/core/ILog.h"
#include "app/core/DocumentSession.h"
#include "app/core/LimpezaPastas.h"
#include "app/core/TravaPastaTrabalho.h"
#include "app/mail/ConfiguracaoEmailLocal.h"
#include "app/mail/LampadasEmail.h"
#include "component/TZeltNFe.h"
#include "mail/EnvioEmailOperador.h"
#include "mail/TextoCliente.h"
#include "model/DateTime.h"
#include "model/ScopeGuard.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/EThread.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;

namespace {

// The customer's text; k is the kind of document ("N.F.e." or "N.F.C.e.").
std::string TextoCliente(const std::string& k, const TNFe& nfe, const std::string& chave,
                         const AjustesDocumento& ajustes) {
  std::vector<std::string> linhas = {
      "Segue em anexo, os arquivos xml e pdf referente a Nota Fiscal Eletrônica (" + k +
          "), assim como sua identificação e chave de acesso à mesma:",
      "",
      "Nota Fiscal: " + std::to_string(nfe.Ide.nNF),
      "Data de Emissão: " + FormatDateTime("dd/mm/yyyy", nfe.Ide.dEmi),
      "Chave de Acesso " + k + ": " + chave,
      "",
  };
  for (std::string& l : AvisosAoCliente(
           k, {ajustes.text(C::E_EMAILNOME), ajustes.text(C::E_ID), ajustes.text(C::E_EMAILFONE)}))
    linhas.push_back(std::move(l));
  return JuntarLinhas(linhas);
}

// The addresses of a recipient text as the operator reads them: "; " between them.
std::string Enderecos(const std::string& texto) {
  std::string lista, atual;
  const auto fechar = [&] {
    const std::string e = Trim(atual);
    if (!e.empty()) lista += (lista.empty() ? "" : "; ") + e;
    atual.clear();
  };
  for (char c : texto) {
    if (c == ',' || c == ';')
      fechar();
    else
      atual += c;
  }
  fechar();
  return lista;
}

// The messages of the document that did not go, by whom they were for, for the panel and the
// notices; empty when every one with recipients went. `mensagens`: the sending's outcome of each
// (none: nothing went).
std::string NaoEnviados(const std::array<std::string, 3>& destinatarios,
                        const std::vector<ResultadoEnvioEmail::Mensagem>& mensagens) {
  std::string naoEnviados;
  const char* const quem[] = {"cliente", "contador", "backup"};
  for (std::size_t i = 0; i < destinatarios.size(); ++i) {
    const std::string enderecos = Enderecos(destinatarios[i]);
    const bool enviada =
        i < mensagens.size() && mensagens[i] == ResultadoEnvioEmail::Mensagem::Enviada;
    if (enderecos.empty() || enviada) continue;
    naoEnviados +=
        (naoEnviados.empty() ? "" : ", ") + std::string(quem[i]) + " (" + enderecos + ")";
  }
  return naoEnviados.empty() ? std::string()
                             : "Emails desta nota que não foram enviados: " + naoEnviados + ".";
}

}  // namespace

EmailEntrega::EmailEntrega(AppContext& ctx, LimpezaPastas& limpeza, IMailSender& cliente,
                           std::chrono::milliseconds prazoAoFechar)
    : Button13Click(ctx.despacho, Dono::Cadeia, "Button13", [this] { tentarNovamente(); },
                    [this] { return aguardaPainel(); }),
      Button14Click(ctx.despacho, Dono::Cadeia, "Button14", [this] { enviarDepois(); },
                    [this] { return aguardaPainel(); }),
      ctx_(ctx),
      limpeza_(limpeza),
      fundo_(cliente, prazoAoFechar) {
  if (ctx_.portas.despertador)
    despertar_ = ctx_.portas.despertador->criar([this] {
      if (emCurso_) ctx_.estado.setTimerOn(Temporizador::T_DANFE);
    });
}

void EmailEntrega::esperarEnvio() {
  fundo_.esperar();
  if (emCurso_) ctx_.estado.setTimerOn(Temporizador::T_DANFE);
}

void EmailEntrega::T_DANFETimer() {
  // The mail on its thread: each tick shows what it told so far, and the window handles its
  // events in between.
  if (emCurso_) {
    conferirEnvio();
    return;
  }
  auto& estado = ctx_.estado;
  estado.setWidth(C::OK_DANFE, estado.width(C::OK_DANFE) + 1);
  if (estado.width(C::OK_DANFE) != 40) return;
  enviar();
}

void EmailEntrega::enviar() {
  auto& estado = ctx_.estado;
  auto& run = ctx_.run;
  estado.setTimerOn(Temporizador::T_DANFE, false);
  estado.setText(C::G_STATUS, " Status da NFE: Enviando Email ... ");
  ctx_.portas.waiter.bombear();
  LampadasEmail lampadas(ctx_);
  lampadas.acender();
  ctx_.portas.waiter.bombear();

  // Everything the mail needs is taken here, once: while it is sent the window answers, and the
  // operator may load another document or change a setting meanwhile.
  const TNFe& nfe = ctx_.zelt.NotasFiscais().Items(0).NFe();
  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  run.ChaveAtual = chave;
  chave_ = chave;
  modelo_ = nfe.Ide.modelo;
  numero_ = nfe.Ide.nNF;
  // Its recipients, its account and server, and where it was filed, as the document entered the
  // chain with them: a setting saved meanwhile applies from the next document.
  const AjustesDocumento ajustes = ctx_.documento.ajustes();
  copias(ajustes, chave, modelo_, numero_);
  // A cancelled document is never mailed as authorised: its mail is owed no more, told.
  if (marca.cancelada && marca.cancelada(chave)) {
    concluir(false, true);
    return;
  }

  const ConfiguracaoEmailLocal local = ConfiguracaoEmailLocal::Ler(estado.text(C::E_CAMINHOEXE));
  // The operator's retry after a failed mail goes through the server and account as the
  // settings have them now: setting them right is how that failure is mended.
  const ContaEmailUsuario conta =
      novaTentativa_ == chave ? local.contaDoOperador(estado) : local.contaDoOperador(ajustes);
  novaTentativa_.clear();
  if (Trim(conta.usuario).empty()) {
    concluir(false, true);
    return;
  }
  const fs::path xml = fs::path(ajustes.text(C::E_PATHNFE)) / (chave + "-nfe.xml");
  const fs::path pdf = ArvorePastas::PastaEmailEmissao(estado) / (chave + "-nfe.pdf");
  const auto tipo = [&] {
    // Every mail of the run names the kind of document afresh.
    run.TipoDocumentoAtual = TipoDocumento(nfe.Ide.modelo);
    return run.TipoDocumentoAtual;
  };
  const std::string ref = " Nº: " + run.NumeroNFAtual + ".";

  const auto destinatarios = DestinatariosEntrega::Textos(ajustes, run.EmailDestinatario);
  MensagemEmail cliente;
  cliente.destinatarios = destinatarios[0];
  cliente.assunto = "Envio do XML e PDF ref. " + tipo() + ref;
  cliente.anexos = {xml, pdf};
  cliente.corpo = TextoCliente(run.TipoDocumentoAtual, nfe, chave, ajustes);

  MensagemEmail contador;
  contador.destinatarios = destinatarios[1];
  const bool contadorPdf = ajustes.checked(C::C_CONTPDF);
  const std::string nome = ajustes.text(C::E_EMAILNOME);
  if (contadorPdf) {
    contador.assunto = "Envio do XML e PDF ref. " + tipo() + ref;
    contador.anexos = {xml, pdf};
    contador.corpo = JuntarLinhas({"Em anexo os arquivos: ", "", chave + "-nfe.xml", "",
                                   chave + "-nfe.pdf", "", "", "", nome});
  } else {
    contador.assunto = "Envio do XML ref. " + tipo() + ref;
    contador.anexos = {xml};
    contador.corpo =
        JuntarLinhas({"Em anexo o arquivo: ", "", chave + "-nfe.xml", "", "", "", nome});
  }

  MensagemEmail backup;
  backup.destinatarios = destinatarios[2];
  backup.assunto = "Envio do XML ref. " + tipo() + ref;
  backup.anexos = {xml};
  backup.corpo = JuntarLinhas({"Em anexo o arquivo: ", "", chave + "-nfe.xml"});

  // A message the server accepted before (a crash cut the step, or the mail was owed) is not
  // sent again; each one accepted now is recorded before the next goes.
  std::array<MensagemEmail*, 3> mensagens = {&cliente, &contador, &backup};
  RegistroMensagens registro = marca.mensagens ? marca.mensagens(chave) : RegistroMensagens{};
  for (std::size_t i : registro.enviadas)
    if (i < mensagens.size()) mensagens[i]->destinatarios.clear();
  // Each message goes only while the working folder is the one the program holds: its record
  // would otherwise land in another folder, whose program sends it again.
  for (MensagemEmail* m : mensagens) m->recusa = ctx_.trava.conferencia();
  // Whether each message needs nothing more: none to send, or the server accepted it. Read and
  // written on the mail's thread once handed over.
  auto aceitas = std::make_shared<std::array<bool, 3>>();
  for (std::size_t i = 0; i < mensagens.size(); ++i)
    (*aceitas)[i] = Trim(mensagens[i]->destinatarios).empty();
  // Everything went before: nothing to connect for.
  if (!registro.enviadas.empty() &&
      std::all_of(aceitas->begin(), aceitas->end(), [](bool a) { return a; })) {
    concluir(true, true);
    return;
  }
  if (registro.preparar && registro.registrar) {
    // From here on the record is the mail thread's alone.
    auto gravacao = std::make_shared<RegistroMensagens>(std::move(registro));
    EntregaEmSegundoPlano* fundo = &fundo_;
    for (std::size_t i = 0; i < mensagens.size(); ++i) {
      // The record of a message moves the mark past the mail only when every other message
      // needs nothing more: a message that failed stays owed.
      mensagens[i]->antesDeEnviar = [gravacao, fundo, i, aceitas] {
        bool ultima = true;
        for (std::size_t j = 0; j < aceitas->size(); ++j)
          ultima = ultima && (j == i || (*aceitas)[j]);
        if (const std::string falha = gravacao->preparar(i, ultima); !falha.empty())
          fundo->log(falha);
      };
      mensagens[i]->depoisDeEnviar = [gravacao, fundo, i, aceitas](bool aceita) {
        (*aceitas)[i] = aceita;
        if (const std::string falha = gravacao->registrar(aceita); !falha.empty())
          fundo->log(falha);
      };
    }
  }
  // With nobody there, no box waits: what the sending would show in one is told with the rest.
  const bool semQuemVeja = semOperador && semOperador();
  emCurso_.emplace(EmCurso{LampadasEmail(ctx_),
                           {cliente.destinatarios, contador.destinatarios, backup.destinatarios},
                           semQuemVeja});
  if (semQuemVeja) emCurso_->lampadas.reterCaixas();
  try {
    fundo_.entregar({conta, std::move(cliente), std::move(contador), std::move(backup)},
                    despertar_ ? despertar_->sinal() : nullptr);
  } catch (const EThread& falha) {
    // Nothing went and nothing waits for the mail's thread: the document completes with every
    // message owed, as after a connection that could not be made.
    const EmCurso naoIniciado = std::move(*emCurso_);
    emCurso_.reset();
    LampadasEmail falhou(ctx_);
    falhou.apagar();
    falhou.marcarFalha();
    adiar(falha.what(), NaoEnviados(naoIniciado.destinatarios, {}), naoIniciado.semQuemVeja);
    return;
  }
  // T_DANFE sleeps until the mail's thread wakes it; its next tick looks at the sending. Nothing
  // to wake it: each of its ticks looks.
  if (!despertar_) estado.setTimerOn(Temporizador::T_DANFE, true);
}

bool EmailEntrega::terminar(std::chrono::steady_clock::time_point limite) {
  const bool terminado = fundo_.terminar(limite);
  if (emCurso_) registrarNoFechamento(terminado);
  return terminado;
}

void EmailEntrega::registrarNoFechamento(bool terminado) {
  // No tick takes it any more: the log keeps what the sending told (its boxes and panel say the
  // same as its log lines) and how it ended.
  struct SoLog : IAvisosEmail {
    explicit SoLog(ILog& l) : log_(l) {}
    void caixa(std::string_view) override {}
    void marcarFalha() override {}
    void painelErro(std::string_view, std::string_view, std::string_view) override {}
    void etapa(EtapaEnvioEmail, std::size_t) override {}
    void log(std::string_view linha) override { log_.linha(linha); }
    ILog& log_;
  } soLog(ctx_.portas.log);
  const EmCurso emCurso = std::move(*emCurso_);
  emCurso_.reset();
  const std::string nota = "O email da " + TipoDocumento(modelo_) + " nº " + std::to_string(numero_);
  const std::string devido = " O que não foi enviado fica pendente e é enviado quando o aplicativo "
                             "iniciar de novo.";
  std::optional<ResultadoEnvioEmail> fim;
  std::string erro;
  try {
    fim = fundo_.conferir(soLog);
  } catch (const std::exception& e) {
    erro = e.what();
  }
  if (!terminado || (!fim && erro.empty())) {
    ctx_.portas.log.linha(nota + " não terminou antes do fechamento do aplicativo." + devido);
    return;
  }
  if (!fim) {
    ctx_.portas.log.linha(nota + " parou durante o fechamento do aplicativo: " + erro + "." + devido);
    return;
  }
  const std::string naoEnviados = NaoEnviados(emCurso.destinatarios, fim->mensagens);
  if (naoEnviados.empty() && !fim->interrompido) {
    ctx_.portas.log.linha(nota + " terminou de ser enviado durante o fechamento do aplicativo.");
    return;
  }
  std::string causa = fim->motivo;
  while (!causa.empty() && (causa.back() == '.' || causa.back() == ' ')) causa.pop_back();
  ctx_.portas.log.linha(nota + " terminou durante o fechamento do aplicativo sem ser todo enviado" +
                        (causa.empty() ? std::string() : ": " + causa) + ". " + naoEnviados +
                        devido);
}

void EmailEntrega::conferirEnvio() {
  auto& estado = ctx_.estado;
  // Asleep first, then looked: what the sending tells after the look wakes the step again.
  if (despertar_) estado.setTimerOn(Temporizador::T_DANFE, false);
  // A box the sending shows waits for the operator inside a tick, while the window's events run;
  // that tick looks again once the box is closed.
  if (conferindo_) return;
  conferindo_ = true;
  ScopeExit fimDaConferencia([this]() noexcept { conferindo_ = false; });
  std::optional<ResultadoEnvioEmail> fim;
  try {
    fim = fundo_.conferir(emCurso_->lampadas);
  } catch (...) {
    // What ended the sending otherwise stops the chain, as it would have on this thread.
    emCurso_.reset();
    estado.setTimerOn(Temporizador::T_DANFE, false);
    throw;
  }
  if (!fim) {
    // A wake that came while a box waited was taken by a tick that could not look: what it
    // brought is looked at by the next tick.
    if (despertar_ && fundo_.novidade()) estado.setTimerOn(Temporizador::T_DANFE);
    return;
  }
  EmCurso emCurso = std::move(*emCurso_);
  emCurso_.reset();
  estado.setTimerOn(Temporizador::T_DANFE, false);
  LampadasEmail& lampadas = emCurso.lampadas;
  const ResultadoEnvioEmail& r = *fim;
  const std::string naoEnviadosTexto = NaoEnviados(emCurso.destinatarios, r.mensagens);
  estado.setText(C::L_ERROEMAIL4, naoEnviadosTexto);
  if (r.interrompido) {
    // A port that is no number is a connection that could not be made.
    lampadas.apagar();
    lampadas.marcarFalha();
    lampadas.painelErro(kPainelConexaoFalhou, kPainelConexaoMotivos, r.motivo);
  }
  const bool completo = naoEnviadosTexto.empty() && !r.interrompido;
  if (emCurso.semQuemVeja && !completo) {
    adiar(r.motivo.empty() && !lampadas.retidas().empty() ? lampadas.retidas()[0] : r.motivo,
          naoEnviadosTexto, true);
    return;
  }
  concluir(true, completo);
}

void EmailEntrega::adiar(const std::string& motivo, const std::string& naoEnviados,
                         bool semQuemVeja) {
  // On one line: the notice and the log keep one line each.
  std::string causa;
  for (const std::string& linha : SplitTextLines(motivo)) {
    const std::string t = Trim(linha);
    if (!t.empty()) causa += (causa.empty() ? "" : " ") + t;
  }
  if (!causa.empty() && std::string_view(".!?").find(causa.back()) == std::string_view::npos)
    causa += '.';
  std::string texto = "O email da " + TipoDocumento(modelo_) + " nº " + std::to_string(numero_) +
                      " não foi enviado: " + causa;
  if (!naoEnviados.empty()) texto += " " + naoEnviados;
  texto += " Ele é enviado quando o aplicativo iniciar de novo.";
  if (const auto& contar = semQuemVeja ? avisarFalha : informarFalha) contar(chave_, texto);
  // The operator's own "send later", taken by itself: the document completes, its mail owed.
  enviarDepois();
}

void EmailEntrega::copias(const AjustesDocumento& ajustes, const std::string& chave, int modelo,
                          int numero) {
  const std::string pasta = Trim(ajustes.text(C::E_PATHCAMPDF));
  if (pasta.empty() || (modelo != 55 && modelo != 65)) return;
  // Six digits at least; a longer number is written whole.
  std::string digitos = std::to_string(numero);
  if (digitos.size() < 6) digitos.insert(0, 6 - digitos.size(), '0');
  const std::string nome = (modelo == 55 ? "NFE_" : "NFCE_") + digitos;
  // Never over an existing file; failures are silent: the copies are the operator's
  // convenience, not the archive.
  const auto copiar = [&](const fs::path& origem, const fs::path& destino) {
    std::error_code ec;
    if (!fs::is_regular_file(origem, ec)) return;
    std::string erro;
    CopiaSegura::Copiar(origem, destino, erro);
  };
  if (ajustes.checked(C::C_SXML))
    copiar(fs::path(ajustes.text(C::E_PATHNFE)) / (chave + "-nfe.xml"),
           fs::path(pasta) / (nome + ".xml"));
  if (ajustes.checked(C::C_SPDF))
    copiar(ArvorePastas::PastaEmailEmissao(ctx_.estado) / (chave + "-nfe.pdf"),
           fs::path(pasta) / (nome + ".pdf"));
}

void EmailEntrega::concluir(bool enviado, bool completo) {
  auto& estado = ctx_.estado;
  if (estado.visible(C::L_XEMAIL)) {
    // The chain waits here for one of the panel's buttons.
    estado.setVisible(C::P_ERROEMAIL, true);
    return;
  }
  LampadasEmail(ctx_).apagar();
  estado.setTimerOn(Temporizador::T_EMAIL, true);
  // The mail is recorded as sent before the work folders are cleaned: a crash in the clean-ups
  // never mails the customer twice. Without an account nothing was sent that a repeat would send
  // twice, and the mark stays where it is; a message that failed (the accountant's, the
  // backup's) stays owed for the next start.
  if (enviado && completo && marca.entregue) marca.entregue(chave_);
  if (enviado && !completo && marca.adiada) marca.adiada(chave_);
  limpeza_.LimpaPathGeraxml();
  limpeza_.LimpaPathCaptura();
}

void EmailEntrega::tentarNovamente() {
  auto& estado = ctx_.estado;
  novaTentativa_ = chave_;
  estado.setVisible(C::L_XEMAIL, false);
  estado.setVisible(C::P_ERROEMAIL, false);
  if (passoDanfe) {
    // The mail lamp starts again too: left at 40 it would only grow past the width at which
    // this step acts, and the retry would never mail.
    estado.setWidth(C::OK_DANFE, 0);
    estado.setWidth(C::OK_TX, 39);
    passoDanfe();
    return;
  }
  estado.setWidth(C::OK_DANFE, 39);
  T_DANFETimer();
}

bool EmailEntrega::aguardaPainel() const {
  return ctx_.estado.visible(C::P_ERROEMAIL) && !enviando();
}

void EmailEntrega::enviarDepois() {
  auto& estado = ctx_.estado;
  // Later is the next start: the mark keeps what did not go.
  if (marca.adiada) marca.adiada(chave_);
  estado.setVisible(C::P_ERROEMAIL, false);
  estado.setWidth(C::OK_EMAIL, 39);
  estado.setVisible(C::OK_EMAIL, false);
  estado.setTimerOn(Temporizador::T_EMAIL, true);
}

}  // namespace jox
