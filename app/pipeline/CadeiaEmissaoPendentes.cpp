#include "app/pipeline/CadeiaEmissao.h"

// The emission chain (CadeiaEmissao.h): the document's pending mark as its steps move it, the
// operator's tools that clear what it owes, and the start's finishing of what earlier runs owed.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <system_error>

#include "app/core/ArvorePastas.h"
#include "app/core/DestinatariosEntrega.h"
#include "app/core/DocumentSession.h"
#include "app/pipeline/ArquivoAvisos.h"
#include "app/pipeline/PassoCadeia.h"
#include "app/pipeline/detail/CadeiaEmissaoComum.h"
#include "component/TZeltNFe.h"
#include "owed/RegistrosDevidos.h"
#include "platform/FileSyncer.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

// What a start does for a mark whose road ended with its print or its mail owed: that road was
// not cut short, and the operator reads what it still owed.
const char* PendenciaRetomada(const MarcaPendente& marca) {
  if (marca.impressaoPendente && marca.emailPendente)
    return "a impressão e o email que ficaram pendentes são feitos agora";
  return marca.impressaoPendente ? "a impressão que ficou pendente é feita agora"
                                 : "o email que ficou pendente é enviado agora";
}

// Whom the messages of a mark's mail go to: as its document kept its settings (a mark of an
// earlier version kept none: as the settings say now).
std::array<std::string, DestinatariosEntrega::kMensagens> DestinatariosDaMarca(
    const AppState& estado, const MarcaPendente& marca) {
  return DestinatariosEntrega::Textos(AjustesDocumento::Guardados(estado, marca.ajustes),
                                      marca.emails);
}

// What a mark still owes: its print, and the messages of its mail that did not go and have
// someone to go to as its document's settings say (0 the customer's, 1 the accountant's, 2 the
// backup's).
struct DevidoDaMarca {
  bool impressao = false;
  std::vector<std::size_t> mensagens;
};

DevidoDaMarca Devido(const MarcaPendente& marca,
                     const std::array<std::string, DestinatariosEntrega::kMensagens>& textos) {
  DevidoDaMarca d;
  // A mark at the printed form's step has not printed; past the mail's, nothing but an owed
  // mail is left of the mail.
  d.impressao = marca.impressaoPendente || marca.passo == T::T_TX;
  if (marca.passo == T::T_EMAIL && !marca.emailPendente) return d;
  for (std::size_t i = 0; i < textos.size(); ++i)
    if (!Trim(textos[i]).empty() &&
        std::find(marca.mensagensEnviadas.begin(), marca.mensagensEnviadas.end(), i) ==
            marca.mensagensEnviadas.end())
      d.mensagens.push_back(i);
  return d;
}

// What is owed and what the operator does about it, as a start tells a mark it no longer takes
// up: "continua pendente o email ao backup (b@x). Para concluí-la, ...".
std::string TextoDoDevido(const DevidoDaMarca& d,
                          const std::array<std::string, DestinatariosEntrega::kMensagens>& textos) {
  static constexpr const char* kQuem[] = {"cliente", "contador", "backup"};
  std::string email;
  for (std::size_t n = 0; n < d.mensagens.size(); ++n) {
    if (n > 0) email += n + 1 == d.mensagens.size() ? " e " : ", ";
    email += std::string("ao ") + kQuem[d.mensagens[n]] + " (" + Trim(textos[d.mensagens[n]]) + ")";
  }
  std::string texto = d.impressao && !email.empty() ? "continuam pendentes " : "continua pendente ";
  if (d.impressao) texto += "a impressão do DANFE";
  if (d.impressao && !email.empty()) texto += " e ";
  if (!email.empty()) texto += "o email " + email;
  texto += ". Para concluí-la, localize o documento";
  if (d.impressao)
    texto += email.empty() ? " e re-imprima o seu DANFE" : ", re-imprima o seu DANFE";
  if (!email.empty())
    texto += std::string(" e envie-o por email a ") +
             (d.mensagens.size() > 1 ? "esses endereços" : "esse endereço") +
             " pelas ferramentas de email";
  return texto + ".";
}

// The status line of a road that ended with its print or its mail owed; empty when neither is.
std::string LegendaDoDevido(const DevidoDaMarca& d) {
  const bool email = !d.mensagens.empty();
  if (!d.impressao && !email) return {};
  std::string texto = " Status da NFE: Processo encerrado; ";
  texto += d.impressao && email ? "ficam pendentes " : "fica pendente ";
  if (d.impressao) texto += "a impressão do DANFE";
  if (d.impressao && email) texto += " e ";
  if (email) texto += "o email";
  return texto + " !!! ";
}

// The notice of a mark whose finishing cut the program short again and again, with what it still
// owes.
std::string TextoConclusaoInterrompida(
    const MarcaPendente& marca, const DevidoDaMarca& d,
    const std::array<std::string, DestinatariosEntrega::kMensagens>& textos) {
  return "Documento " + marca.chave + ": a conclusão foi interrompida " +
         std::to_string(marca.retomada) +
         " vezes ao iniciar o aplicativo e não é retomada de novo; " + TextoDoDevido(d, textos);
}

}  // namespace

void CadeiaEmissao::conferirEsperaSefaz(const std::string& chave) {
  const auto marca = marcas().ler(chave);
  if (marca && marca->passo == T::T_VALIDOU)
    ctx_.estado.setText(C::G_STATUS, kStatusAguardandoSefaz);
}

MarcasPendentes CadeiaEmissao::marcas() {
  return MarcasPendentes(
      fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / kPastaPendentes, lugares(),
      [this](const fs::path& a, const std::string& m) { avisarAfastado(a, m); }, &sincronizador_,
      [this](const std::string& chave) { seguirAvisos(chave); });
}

void CadeiaEmissao::seguirAvisos(const std::string& chave) {
  const auto daChave = [&](const std::optional<Devida>& d) { return d && d->chave == chave; };
  const bool status = statusDevido_ && daChave(statusDevido_->devida);
  if (!status && std::none_of(avisos_.begin(), avisos_.end(),
                              [&](const Aviso& a) { return daChave(a.devida); }))
    return;
  // Read apart, and told to nobody: the mark as it is on the disk now.
  const std::optional<MarcaPendente> marca =
      MarcasPendentes(fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / kPastaPendentes, lugares(),
                      [this](const fs::path& a, const std::string& m) { avisarAfastado(a, m); })
          .ler(chave);
  bool mudou = false;
  for (auto a = avisos_.begin(); a != avisos_.end();) {
    if (!daChave(a->devida)) {
      ++a;
      continue;
    }
    std::string agora = textoDevido(*a->devida, marca, a->linha);
    if (agora.empty()) {
      a = avisos_.erase(a);
      mudou = true;
      continue;
    }
    if (agora != a->linha) {
      a->linha = std::move(agora);
      mudou = true;
    }
    ++a;
  }
  if (mudou) mostrarAvisos();
  if (!status || !statusDevido_) return;
  std::string agora = textoDevido(statusDevido_->devida, marca, statusDevido_->legenda);
  if (agora == statusDevido_->legenda) return;
  // The status line, while it still tells that work, says what is left of it, or waits.
  if (ctx_.estado.text(C::G_STATUS) == statusDevido_->legenda)
    ctx_.estado.setText(C::G_STATUS, agora.empty() ? std::string(kStatusAguardando) : agora);
  if (agora.empty())
    statusDevido_.reset();
  else
    statusDevido_->legenda = std::move(agora);
}

std::string CadeiaEmissao::textoDevido(const Devida& devida,
                                       const std::optional<MarcaPendente>& marca,
                                       const std::string& texto) const {
  // Nothing is owed of a document without a mark.
  if (!marca) return {};
  const auto textos = DestinatariosDaMarca(ctx_.estado, *marca);
  const DevidoDaMarca d = Devido(*marca, textos);
  bool devido = true;
  switch (devida.pendencia) {
    case Pendencia::Impressao:
      devido = d.impressao;
      break;
    case Pendencia::Email:
      devido = !d.mensagens.empty();
      break;
    case Pendencia::Arquivamento:
      devido = marca->passo == T::T_VALIDOU || marca->passo == T::T_TXRX;
      break;
    case Pendencia::Resposta:
      devido = marca->passo == T::T_VALIDOU;
      break;
    case Pendencia::Documento:
      // Its road ended: past the mail, with nothing of its print or mail left.
      devido = marca->passo != T::T_EMAIL || d.impressao || !d.mensagens.empty();
      break;
    case Pendencia::Fim:
      return LegendaDoDevido(d);
    case Pendencia::Conclusao:
      // A start takes it up again once its count went back: the notice no longer holds.
      if (marca->retomada < kMaxRetomadas || (!d.impressao && d.mensagens.empty())) return {};
      return ArquivoAvisos::Legivel(
          detail::UmaLinha(TextoConclusaoInterrompida(*marca, d, textos)));
  }
  return devido ? texto : std::string();
}

void CadeiaEmissao::esperarGravacoes() {
  try {
    sincronizador_.Wait(fim_);
  } catch (const EFile& erro) {
    // The mark stays, with its PDF: the next start ends the document again.
    ctx_.portas.log.linha(erro.what());
  }
}

void CadeiaEmissao::marcarPasso(Temporizador proximo) {
  if (!ctx_.estado.timerOn(proximo)) return;
  try {
    marcas().avancar(ctx_.run.ChaveAtual, proximo);
  } catch (const EFile& erro) {
    // The old mark stays: a crash now repeats a step, never skips one.
    ctx_.portas.log.linha(erro.what());
  }
}

CadeiaEmissao::RegistroDoEmail CadeiaEmissao::registroDoEmail(const std::string& chave) {
  const MarcasPendentes m = marcas();
  const std::optional<MarcaPendente> marca = m.ler(chave);
  RegistroDoEmail r;
  if (!marca) return r;
  r.enviadas = marca->mensagensEnviadas;
  if (marca->passo != T::T_DANFE) return r;
  // The mark as the mail's thread has it recorded, and the record made ready for the message
  // in flight: that thread's alone once handed over. Its marks set nothing aside and tell
  // nothing (nothing there reaches the window): a mark out of place is left for the window's
  // next look.
  struct Registro {
    MarcasPendentes marcas;
    MarcaPendente gravada;
    std::optional<MarcaPendente> proxima;
    std::optional<MarcasPendentes::Preparada> preparada;
  };
  auto registro = std::make_shared<Registro>(Registro{MarcasPendentes(m.pasta()), *marca, {}, {}});
  r.preparar = [registro](std::size_t mensagem, bool ultima) -> std::string {
    registro->proxima.reset();
    registro->preparada.reset();
    if (registro->gravada.passo != T::T_DANFE) return {};
    MarcaPendente proxima = registro->gravada;
    proxima.mensagensEnviadas.push_back(mensagem);
    if (ultima) proxima.passo = T::T_EMAIL;
    try {
      registro->preparada = registro->marcas.preparar(proxima);
    } catch (const EFile& erro) {
      // Without its record, a crash after the message sends it again; it is never skipped.
      return erro.what();
    }
    registro->proxima = std::move(proxima);
    return {};
  };
  r.registrar = [registro](bool aceita) -> std::string {
    if (!registro->preparada) return {};
    const MarcasPendentes::Preparada preparada = std::move(*registro->preparada);
    registro->preparada.reset();
    if (!aceita) {
      registro->marcas.descartar(preparada);
      return {};
    }
    try {
      registro->marcas.confirmar(preparada);
    } catch (const EFile& erro) {
      // The old mark stays: a crash now sends that message again, never skips one.
      registro->marcas.descartar(preparada);
      return erro.what();
    }
    registro->gravada = std::move(*registro->proxima);
    return {};
  };
  return r;
}

void CadeiaEmissao::emailEntregue(const std::string& chave) {
  try {
    marcas().avancar(chave, T::T_EMAIL);
  } catch (const EFile& erro) {
    // The old mark stays: a crash now repeats a step, never skips one.
    ctx_.portas.log.linha(erro.what());
  }
}

void CadeiaEmissao::emailAdiado(const std::string& chave) {
  const MarcasPendentes m = marcas();
  auto marca = m.ler(chave);
  if (!marca || marca->passo != T::T_DANFE || marca->emailPendente) return;
  marca->emailPendente = true;
  try {
    m.gravar(*marca);
  } catch (const EFile& erro) {
    // The mark stays at the mail: the next start goes on from it and sends what did not go.
    ctx_.portas.log.linha(erro.what());
  }
}

std::string CadeiaEmissao::registrarPeloOperador(const MarcasPendentes& m,
                                                 const MarcaPendente& marca, bool nadaDevido) {
  // Written whole and synced before the tool says it is done; a mark that cannot be rewritten
  // stays as it was, owed.
  try {
    if (!nadaDevido) {
      m.gravar(marca);
      return {};
    }
    m.remover(marca.chave);
    if (m.ler(marca.chave))
      return "a marca " + m.arquivo(marca.chave, marca.passo).string() + " não pôde ser apagada.";
    if (const int erro = FileSyncer::SyncNow(m.pasta(), true))
      return "a pasta " + m.pasta().string() + " não pôde ser gravada no disco: " +
             std::error_code(erro, std::generic_category()).message() + ".";
  } catch (const EFile& erro) {
    return erro.what();
  }
  return {};
}

void CadeiaEmissao::impressoPeloOperador(const std::string& chave) {
  // The document in the chain prints itself.
  if (ocupada() && chave == ctx_.documento.chave()) return;
  const MarcasPendentes m = marcas();
  std::optional<MarcaPendente> marca = m.ler(chave);
  if (!marca) return;
  const DevidoDaMarca devido = Devido(*marca, DestinatariosDaMarca(ctx_.estado, *marca));
  if (!devido.impressao) return;
  marca->impressaoPendente = false;
  // Printed: what is left is its mail.
  if (marca->passo == T::T_TX) marca->passo = T::T_DANFE;
  const std::string documento = ctx_.estado.text(C::L_HORA) + " - Documento " + chave + ": ";
  if (const std::string falha = registrarPeloOperador(m, *marca, devido.mensagens.empty());
      !falha.empty()) {
    ctx_.portas.log.linha(documento +
                          "a re-impressão do DANFE não pôde ser registrada na marca de pendência, "
                          "e a impressão pendente pode ser feita de novo quando o aplicativo "
                          "iniciar: " +
                          falha);
    return;
  }
  ctx_.portas.log.linha(documento +
                        "a impressão que ficou pendente foi feita pela re-impressão do DANFE e não "
                        "é feita de novo.");
}

void CadeiaEmissao::naoImpressoPeloOperador(const std::string& chave) {
  // The document in the chain prints itself.
  if (ocupada() && chave == ctx_.documento.chave()) return;
  const std::optional<MarcaPendente> marca = marcas().ler(chave);
  if (!marca || !Devido(*marca, DestinatariosDaMarca(ctx_.estado, *marca)).impressao) return;
  avisar("Documento " + chave +
             ": a visualização da re-impressão do DANFE foi fechada sem imprimir, e a impressão "
             "que ficou pendente continua pendente. Para concluí-la, re-imprima o DANFE e "
             "imprima-o pela visualização.",
         Devida{chave, Pendencia::Impressao});
}

void CadeiaEmissao::emailEnviadoPeloOperador(const std::string& chave,
                                             const std::vector<std::string>& enderecos) {
  // The document in the chain mails itself.
  if (ocupada() && chave == ctx_.documento.chave()) return;
  const MarcasPendentes m = marcas();
  std::optional<MarcaPendente> marca = m.ler(chave);
  if (!marca) return;
  // The messages the next start would send (or tell as owed), to whom its document's settings
  // say: this mail took the place of those whose every recipient it reached, and the others
  // stay owed.
  const auto textos = DestinatariosDaMarca(ctx_.estado, *marca);
  const DevidoDaMarca devido = Devido(*marca, textos);
  std::vector<std::size_t>& enviadas = marca->mensagensEnviadas;
  std::vector<std::size_t> entregues, devidas;
  for (std::size_t i : devido.mensagens)
    (DestinatariosEntrega::Alcancado(textos[i], enderecos) ? entregues : devidas).push_back(i);
  if (entregues.empty()) return;
  enviadas.insert(enviadas.end(), entregues.begin(), entregues.end());
  std::sort(enviadas.begin(), enviadas.end());
  if (devidas.empty()) {
    // Its mail is owed to nobody any more; a print it owes stays.
    marca->emailPendente = false;
    enviadas = {0, 1, 2};
  }

  const std::string documento = ctx_.estado.text(C::L_HORA) + " - Documento " + chave + ": ";
  const std::string falha = registrarPeloOperador(m, *marca, devidas.empty() && !devido.impressao);
  if (!falha.empty()) {
    ctx_.portas.log.linha(documento +
                          "o email enviado pelas ferramentas de email não pôde ser registrado na "
                          "marca de pendência, e o email pendente pode ser enviado de novo quando "
                          "o aplicativo iniciar: " +
                          falha);
    return;
  }
  if (devidas.empty()) {
    ctx_.portas.log.linha(documento +
                          "o email que ficou pendente foi enviado pelas ferramentas de email e "
                          "não é enviado de novo.");
    return;
  }
  // As the operator reads them: "ao cliente e ao contador", "o do backup".
  const char* const quem[] = {"cliente", "contador", "backup"};
  const auto lista = [&](const std::vector<std::size_t>& mensagens, const char* artigo) {
    std::string texto;
    for (std::size_t n = 0; n < mensagens.size(); ++n) {
      if (n > 0) texto += n + 1 == mensagens.size() ? " e " : ", ";
      texto += std::string(artigo) + quem[mensagens[n]];
    }
    return texto;
  };
  ctx_.portas.log.linha(
      documento +
      "o email que ficou pendente foi enviado pelas ferramentas de "
      "email " +
      lista(entregues, "ao ") +
      (entregues.size() > 1 ? ", que não o recebem de novo; " : ", que não o recebe de novo; ") +
      lista(devidas, "o do ") +
      (devidas.size() > 1 ? " continuam pendentes." : " continua pendente."));
}

bool CadeiaEmissao::tomarSomentePdf() {
  const bool somente = somentePdf_;
  somentePdf_ = false;
  return somente;
}

std::vector<TrabalhoDevido::Item> CadeiaEmissao::devidos() {
  const MarcasPendentes m = marcas();
  std::vector<TrabalhoDevido::Item> itens;
  for (const MarcaPendente& marca : m.listar()) {
    TrabalhoDevido::Item item{kTrabalhoDevido, marca.chave, marca.chave, true, marca.criada};
    // A mark of an earlier version: the time its file was last written.
    if (item.criado <= 0)
      item.criado = RegistrosDevidos::Escrito(m.arquivo(marca.chave, marca.passo));
    itens.push_back(std::move(item));
  }
  return itens;
}

TrabalhoDevido::Desfecho CadeiaEmissao::concluirDevido(const std::string& chave) {
  // Read again: the mark may have moved since the walk began.
  std::optional<MarcaPendente> marca = marcas().ler(chave);
  if (!marca) return TrabalhoDevido::Desfecho::Concluido;
  if (retomar(std::move(*marca)) && ocupada()) return TrabalhoDevido::Desfecho::Segue;
  conferirEsperaSefaz(chave);
  return TrabalhoDevido::Desfecho::Concluido;
}

bool CadeiaEmissao::devido(const std::string& chave) {
  // The last road's mark may still be leaving on the syncing threads.
  if (fim_.active() && fimChave_ == chave) esperarGravacoes();
  return marcas().ler(chave).has_value();
}

void CadeiaEmissao::iniciarPartida() {
  naPartida_ = true;
}

void CadeiaEmissao::terminarPartida() {
  naPartida_ = false;
  // Everything owed is done or told: the day goes on.
  if (automatico()) {
    olharJa_ = true;
    ctx_.estado.setTimerOn(T::T_1A1);
  }
}

bool CadeiaEmissao::retomar(MarcaPendente marca) {
  // Its owed work goes on with the settings it entered the chain with, SEFAZ's answer about it
  // and its filing included.
  ctx_.documento.tomarAjustes(AjustesDocumento::Guardados(ctx_.estado, marca.ajustes));
  const MarcasPendentes m = marcas();
  // A document sent whose verdict was not kept: SEFAZ is asked about it first; one whose verdict
  // was kept is made whole from it.
  if (etapas_.completarEnvio && (marca.passo == T::T_VALIDOU || marca.passo == T::T_TXRX)) {
    std::optional<MarcaPendente> completa = etapas_.completarEnvio(marca);
    if (!completa) return false;
    marca = std::move(*completa);
  }
  // Nobody to ask: a send's mark waits.
  if (marca.passo == T::T_VALIDOU) return false;
  const std::string chave = marca.chave;
  std::error_code ec;
  // The filing failed or was cut after SEFAZ's verdict: it is done now, its input named by the
  // mark.
  const bool arquivar = marca.passo == T::T_TXRX;
  // A crash between the filing and the printed form left the input in the watch folder. A filing
  // archives the input as its import read it, which the work folder keeps from the send.
  if (!arquivar) retirarEntradaArquivada(marca);
  if (arquivar)
    lerEntradaLida(marca);
  else
    lida_.reset();
  // Filing again repeats nothing the operator or the customer sees, however often it was cut.
  // A document whose finishing cut the program short again and again is not taken up once more
  // (the program would never start): it stays owed and is told at each start.
  if (marca.retomada >= kMaxRetomadas && !arquivar) {
    const auto devido = Devido(marca, DestinatariosDaMarca(ctx_.estado, marca));
    if (!devido.impressao && devido.mensagens.empty()) {
      // Nothing is left of it but its end.
      m.remover(chave);
      ctx_.portas.log.linha("Documento " + chave + " concluído: nada mais lhe era devido.");
      return false;
    }
    avisar(TextoConclusaoInterrompida(marca, devido, DestinatariosDaMarca(ctx_.estado, marca)),
           Devida{chave, Pendencia::Conclusao});
    return false;
  }
  if (!fs::is_regular_file(marca.documento, ec)) {
    ctx_.portas.log.linha("Documento " + chave + " não retomado: o arquivo " +
                          marca.documento.string() + " não foi encontrado.");
    m.remover(chave);
    return false;
  }
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  try {
    notas.Clear();
    notas.LoadFromFile(marca.documento);
  } catch (const std::exception& erro) {
    // Owed still: told at each start until the document can be read.
    notas.Clear();
    avisar("Documento " + chave + " não retomado agora: " + detail::UmaLinha(erro.what()) +
               "; ele continua pendente e é retomado no próximo início do aplicativo.",
           Devida{chave, Pendencia::Documento});
    return false;
  }
  // The cut is counted before the work it guards; a mark that cannot be rewritten stays as it
  // was, owed, and the work waits for a start that can count it.
  ++marca.retomada;
  try {
    m.gravar(marca);
  } catch (const EFile& erro) {
    notas.Clear();
    avisar("Documento " + chave + " não retomado agora: a sua marca não pôde ser gravada (" +
               detail::UmaLinha(erro.what()) +
               "); ele continua pendente e é retomado no próximo início do aplicativo.",
           Devida{chave, Pendencia::Documento});
    return false;
  }
  AppState& estado = ctx_.estado;
  RunState& run = ctx_.run;
  run.ChaveAtual = chave;
  run.NumeroNFAtual = marca.numero;
  run.EmailDestinatario = marca.emails;
  // The mail needs the PDF the printed form left in the mail folder; without it the printed
  // form is made again.
  Temporizador passo = marca.passo;
  if (passo == T::T_DANFE &&
      !fs::is_regular_file(ArvorePastas::PastaEmailEmissao(estado) / (chave + "-nfe.pdf"), ec)) {
    passo = T::T_TX;
    // Printed already (its print is not owed): only the PDF the mail attaches is made.
    somentePdf_ = !marca.impressaoPendente;
  }
  // The steps done show done; the one it goes on from starts its lamp.
  bool feito = true;
  for (std::size_t i = 0; i < std::size(kPassos); ++i) {
    if (kPassos[i] == passo) feito = false;
    estado.setWidth(detail::kLampadas[i], feito ? PassoCadeia::kLarguraAcao : 0);
    estado.setColor(detail::kLampadas[i], kCorPadrao);
  }
  estado.setVisible(C::P_PROCNFE, false);
  HABDESBOTOES();
  const bool comEntrada = arquivar && fs::is_regular_file(fs::symlink_status(marca.entrada, ec));
  definirEntrada(comEntrada ? marca.entrada.string() : estado.text(C::E_PATHTXT));
  if (arquivar) {
    // Without SEFAZ's protocol it is a contingency issue's filing (offline, EPEC).
    ctx_.portas.log.linha("Documento " + chave +
                          (marca.protocolo.empty() ? " emitido em contingência e não arquivado"
                                                   : " autorizado e não arquivado") +
                          ": o arquivamento é refeito agora.");
  } else if (marca.impressaoPendente || marca.emailPendente) {
    ctx_.portas.log.linha("Documento " + chave + ": " + PendenciaRetomada(marca) + ".");
  } else {
    const char* de = detail::PassoRetomado(passo);
    ctx_.portas.log.linha("Documento " + chave +
                          " interrompido depois de arquivado: retomado a partir do passo " + de +
                          ".");
  }
  estado.setTimerOn(passo);
  return true;
}

}  // namespace jox
