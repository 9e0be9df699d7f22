#include "app/operations/TelaEventos.h"

#include <stdexcept>
#include <string>

#include "app/core/AjustesDANFE.h"
#include "app/core/ModoPainelOutros.h"
#include "app/mail/ConfiguracaoEmailLocal.h"
#include "app/mail/LampadasEmail.h"
#include "app/pipeline/Emissao.h"
#include "app/pipeline/LugaresDoPrograma.h"
#include "component/TZeltNFe.h"
#include "events/ConciliacaoEpec.h"
#include "events/EnvioMarcadoEvento.h"
#include "events/ProvaEvento.h"
#include "events/RetornoSefaz.h"
#include "events/TextoJustificativa.h"
#include "mail/EmailsEvento.h"
#include "manifestation/ConclusaoManifestacao.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "reports/engine/ImpressoraEmSegundoPlano.h"

namespace jox {

namespace {

using C = Controle;

constexpr std::size_t kLimite = 255;
constexpr std::size_t kMinimo = 15;

std::string ComBarra(const std::filesystem::path& pasta) { return (pasta / "").string(); }

constexpr char kAguardandoImpressora[] =
    "A impressora está imprimindo o documento em emissão: aguarde, o evento é impresso em "
    "seguida.";

// The mails' notices with their boxes turned into lines of the log; the rest as the lamps show it.
class AvisosNoLog : public IAvisosEmail {
 public:
  explicit AvisosNoLog(IAvisosEmail& lampadas) : lampadas_(lampadas) {}
  void caixa(std::string_view texto) override { lampadas_.log(TextoEmUmaLinha(texto)); }
  void marcarFalha() override { lampadas_.marcarFalha(); }
  void painelErro(std::string_view linha1, std::string_view linha2,
                  std::string_view motivo) override {
    lampadas_.painelErro(linha1, linha2, motivo);
  }
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override {
    lampadas_.etapa(etapa, mensagem);
  }
  void log(std::string_view linha) override { lampadas_.log(linha); }

 private:
  IAvisosEmail& lampadas_;
};

// What every operation of the panel takes alike: the company that signs, the certificate it
// signs with, and the text as the panel shows it.
template <class Contexto>
Contexto Assinado(const AppState& e, const std::string& motivo) {
  Contexto c;
  c.cnpjEmpresa = e.text(C::E_NETCODE);
  c.serieCertificado = e.text(C::E_CERTNUM);
  c.pinCertificado = e.text(C::E_CERTSENHA);
  c.justificativa = motivo;
  return c;
}

// Whether a kind's finishing mails the event.
bool ComEmails(TipoMarcaEvento tipo) {
  return tipo == TipoMarcaEvento::CartaCorrecao || tipo == TipoMarcaEvento::Cancelamento;
}

// What the operator does to finish a mark no start takes up: the same request sent again, which
// finishes it from its mark without reaching SEFAZ when she registered it.
const char* ComoConcluir(TipoMarcaEvento tipo) {
  switch (tipo) {
    case TipoMarcaEvento::Inutilizacao:
      return "envie a mesma inutilização de novo pela tela de inutilização";
    case TipoMarcaEvento::Manifestacao:
      return "envie a mesma manifestação de novo pela tela de manifestação";
    case TipoMarcaEvento::Epec:
      return "emita o documento de novo em contingência EPEC";
    default:
      return "localize o documento e envie o mesmo evento de novo pela tela de eventos";
  }
}

// An EPEC or a manifestation sent whose answer was not kept: registered at the national
// environment, they are not known to the protocol query of the key's state, so only her answer
// to the same event again tells.
std::string SemRespostaGuardada(const std::string& id) {
  return "Evento " + id + " enviado sem resposta guardada: a sua marca termina aqui, sem "
         "comprovante; enviado de novo, a SEFAZ o registra se não o recebeu, ou responde que ele "
         "já existe (573) se o recebeu.";
}

}  // namespace

TelaEventos::TelaEventos(AppContext& ctx, Emissao& emissao, IMailSender& cliente)
    : ctx_(ctx), emissao_(emissao), cliente_(cliente), evento_(ctx.zelt, *this),
      inutilizacao_(ctx.zelt, *this), formulario_(ctx) {
  ctx_.estado.onChange(C::M_MOTIVO, Prop::Text, [this] { M_MOTIVOChange(); });
}

bool TelaEventos::recusado(std::string_view mensagemRps) {
  const AppState& e = ctx_.estado;
  // The message panel's fifth line names an RPS while an NFS-e is the located document.
  const std::vector<std::string> linhas = SplitTextLines(e.text(C::M_ERROS));
  if (linhas.size() > 4 && linhas[4].find("RPS") != std::string::npos) {
    mensagem(mensagemRps);
    return true;
  }
  // The "?" stands until a stored document is located; an empty list locates nothing either.
  if (e.visible(C::L_INTERROG) || ctx_.zelt.NotasFiscais().Count() == 0) {
    mensagem("Localize antes o arquivo XML");
    return true;
  }
  const std::optional<Alvo> alvo = alvoLocalizado();
  return alvo && aguardaEmissao(*alvo);
}

std::optional<TelaEventos::Alvo> TelaEventos::alvoLocalizado() {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() == 0) return std::nullopt;
  const TNFe& nfe = notas.Items(0).NFe();
  return Alvo{nfe.Ide.modelo, nfe.Ide.serie, nfe.Ide.nNF,
              ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "")};
}

TelaEventos::Alvo TelaEventos::alvoInutilizacao() const {
  const AppState& e = ctx_.estado;
  return Alvo{e.checked(C::R_55INU) ? 55 : 65, e.value(C::S_SERIEINU), e.value(C::S_NINU), {}};
}

bool TelaEventos::aguardaEmissao(const Alvo& alvo) {
  const std::optional<CadeiaEmissao::DocumentoEmEmissao> doc = emissao_.cadeia.documentoEmEmissao();
  if (!doc) return false;
  const bool mesmaChave = !alvo.chave.empty() && alvo.chave == doc->chave;
  const bool mesmoNumero =
      alvo.modelo == doc->modelo && alvo.serie == doc->serie && alvo.numero == doc->numero;
  if (!mesmaChave && !mesmoNumero) return false;
  // SEFAZ would take the event before the chain's send, or register it beside what the chain
  // then prints and mails as authorised: it goes once the document's road has ended.
  mensagem(std::string("A ") + (doc->modelo == 65 ? "N.F.C.e." : "N.F.e.") + " nº " +
           std::to_string(doc->numero) +
           " está sendo emitida agora: aguarde o fim da emissão e tente de novo.");
  return true;
}

bool TelaEventos::inutilizarDaPasta(const Alvo& alvo) {
  const std::string numero = std::to_string(alvo.numero);
  const std::string documento = std::string(alvo.modelo == 65 ? "N.F.C.e." : "N.F.e.") + " nº " +
                                numero + " da série " + std::to_string(alvo.serie);
  for (const std::filesystem::path& arquivo :
       emissao_.cadeia.naPasta(alvo.modelo, alvo.serie, alvo.numero)) {
    const std::string pergunta =
        "O arquivo " + arquivo.filename().string() + " da pasta de entrada traz a " + documento +
        ", que ainda vai ser emitida.\rDeseja mesmo inutilizar o número " + numero + "?";
    if (!ctx_.portas.dialogs.pergunta(pergunta)) return false;
  }
  return true;
}

void TelaEventos::aguardarImpressora() {
  IFormulariosImpressos* formularios = ctx_.portas.formularios;
  ImpressoraEmSegundoPlano* fundo = formularios ? formularios->emSegundoPlano() : nullptr;
  // A start's walk finishes events once the chain is idle, with nobody there to see a box.
  if (!fundo || retomando_ || !fundo->desenhando()) return;
  if (!ctx_.portas.dialogs.aguardar(kAguardandoImpressora,
                                    [fundo] { return !fundo->desenhando(); }))
    throw std::runtime_error(
        "a impressão ficou para depois enquanto a impressora imprimia o documento em emissão");
}

void TelaEventos::abrirCartaCorrecao() {
  if (recusado("Não é previsto Carta de Correção para R.P.S.\rUtilize o Site da Prefeitura para "
               "as\rdevidas intervenções."))
    return;
  if (ctx_.zelt.NotasFiscais().Items(0).NFe().Ide.modelo != 55) {
    mensagem("A Carta de Correção não é prevista para N.F.C.e.");
    return;
  }
  AbrirModoPainelOutros(ctx_, ModoPainelOutros::CartaCorrecao);
}

void TelaEventos::abrirCancelamento() {
  if (recusado("Para o Cancelamento do R.P.S.,\rutilize o Site da Prefeitura.")) return;
  AbrirModoPainelOutros(ctx_, ModoPainelOutros::Cancelamento);
}

void TelaEventos::Image29Click() { AbrirModoPainelOutros(ctx_, ModoPainelOutros::Inutilizacao); }

void TelaEventos::abrirConciliacao() {
  if (recusado("Não é previsto Conciliação para R.P.S.\rUtilize o Site da Prefeitura para as\rdevidas "
               "intervenções."))
    return;
  AppState& e = ctx_.estado;
  e.setEnabled(C::B_CONC, false);
  for (Controle c : {C::G_NINU, C::G_MANIF, C::G_CC}) e.setVisible(c, false);
  e.setVisible(C::G_conc);
  e.setVisible(C::P_OUTROS);
}

void TelaEventos::Image27Click() {
  AppState& e = ctx_.estado;
  e.setVisible(C::P_OUTROS, false);
  // The contingency's justification given up: the emission that hid the start panel to open it
  // started nothing, so the start panel comes back with every button it had.
  const bool contingencia = e.visible(C::G_CC) &&
                            ModoPelaConfirmacao(e.text(C::B_CC)) == ModoPainelOutros::Contingencia;
  if (contingencia && !e.visible(C::P_PROCNFE) && !emissao_.cadeia.ocupada())
    emissao_.cadeia.mostrarProcNFe();
}

void TelaEventos::M_MOTIVOChange() {
  AppState& e = ctx_.estado;
  const std::string texto = e.text(C::M_MOTIVO);
  // Line breaks and tabs become blanks as they arrive; the change runs this again.
  if (const std::string limpo = SemQuebrasDeLinha(texto); limpo != texto) {
    e.setText(C::M_MOTIVO, limpo);
    return;
  }
  const std::size_t n = Utf8Length(texto);
  e.setText(C::L_CANRESTAM, "Restam " + std::to_string(static_cast<long long>(kLimite) -
                                                       static_cast<long long>(n)) +
                                " letras disponíveis.");
  if (n > kLimite) {
    mensagem("O limite de 255 letras foi atingido !!!");
    e.setText(C::M_MOTIVO, Utf8Left(texto, kLimite));
    return;
  }
  // What is counted is what will be sent: blanks at either end are not.
  const std::size_t enviado = Utf8Length(JustificativaParaEnvio(texto));
  e.setEnabled(C::B_PREPCAN, enviado >= kMinimo && enviado <= kLimite);
}

void TelaEventos::B_PREPCANClick() {
  AppState& e = ctx_.estado;
  if (!e.enabled(C::B_PREPCAN)) return;
  if (!e.visible(C::G_NINU) || e.value(C::S_NINU) > 0) {
    e.setEnabled(C::B_CC);
    return;
  }
  mensagem("Digite o Nº a ser inutilizado");
  ctx_.portas.janela.focar(C::S_NINU);
}

void TelaEventos::B_CCClick() {
  AppState& e = ctx_.estado;
  if (!e.enabled(C::B_CC)) return;
  const std::optional<ModoPainelOutros> modo = ModoPelaConfirmacao(e.text(C::B_CC));
  if (!modo) return;
  // Refused before anything changes, the panel stays as it is for another try.
  if (*modo == ModoPainelOutros::Inutilizacao) {
    const Alvo alvo = alvoInutilizacao();
    if (aguardaEmissao(alvo) || !inutilizarDaPasta(alvo)) return;
  } else if (*modo != ModoPainelOutros::Contingencia) {
    if (const std::optional<Alvo> alvo = alvoLocalizado(); alvo && aguardaEmissao(*alvo)) return;
  }
  // The panel shows the text as it goes.
  const std::string motivo = JustificativaParaEnvio(e.text(C::M_MOTIVO));
  e.setText(C::M_MOTIVO, motivo);
  e.setVisible(C::P_OUTROS, false);
  if (*modo == ModoPainelOutros::Contingencia) {
    emissao_.importacao.importarEntrada();
    return;
  }
  e.setEnabled(C::B_CC, false);

  if (*modo == ModoPainelOutros::Inutilizacao) {
    ContextoInutilizacao c = contextoInutilizacao();
    c.justificativa = motivo;
    c.ano = e.value(C::S_AINU);
    c.serie = e.value(C::S_SERIEINU);
    c.numero = e.value(C::S_NINU);
    c.modeloNFe = e.checked(C::R_55INU);
    inutilizacao_.inutilizar(c, marcas());
    return;
  }

  ContextoEventoDocumento c = contextoEvento();
  c.justificativa = motivo;
  c.evento = *modo == ModoPainelOutros::CartaCorrecao ? EventoDoDocumento::CartaCorrecao
                                                      : EventoDoDocumento::Cancelamento;
  c.sequenciaCorrecao = e.value(C::S_NCORR);
  evento_.enviar(c, marcas());
}

ContextoEventoDocumento TelaEventos::contextoEvento() const {
  const AppState& e = ctx_.estado;
  auto c = Assinado<ContextoEventoDocumento>(e, "");
  c.dataHoraRede = e.text(C::L_HORA);
  c.pastaEmail = e.text(C::E_PATHEMAIL);
  c.pastaEvento = e.text(C::E_PATHEVENTO);
  return c;
}

ContextoInutilizacao TelaEventos::contextoInutilizacao() const {
  const AppState& e = ctx_.estado;
  auto c = Assinado<ContextoInutilizacao>(e, "");
  c.cnpjEmpresaDigitos = e.text(C::E_CPFCNPJ);
  c.pastaInutilizacao = e.text(C::E_PATHINU);
  return c;
}

MarcasEventos TelaEventos::marcas() {
  return MarcasEventos(
      std::filesystem::path(ctx_.estado.text(C::E_CAMINHOEXE)) / MarcasEventos::kPasta,
      // Told as every state file set aside is: once, in the log and on the main panel.
      [this](const std::filesystem::path& afastado, const std::string& motivo) {
        emissao_.cadeia.avisarAfastado(afastado, motivo);
      });
}

TrabalhoDevido::Tipo TelaEventos::trabalhoDevido() {
  return {kTrabalhoDevido,
          [this] {
            std::vector<TrabalhoDevido::Item> itens;
            for (const MarcaEvento& m : marcas().listar())
              itens.push_back({kTrabalhoDevido, m.id, m.chave, false, m.criada});
            return itens;
          },
          [this](const TrabalhoDevido::Item& item) {
            concluirPendente(item.id);
            return TrabalhoDevido::Desfecho::Concluido;
          },
          [this](const TrabalhoDevido::Item& item) { return marcas().ler(item.id).has_value(); },
          [this](const TrabalhoDevido::Item& item) {
            log("Evento " + item.id + " não concluído: o documento " + item.chave +
                " de que ele trata continua pendente; ele é concluído depois do documento, no "
                "próximo início do programa.");
          }};
}

void TelaEventos::concluirPendente(const std::string& id) {
  const MarcasEventos m = marcas();
  const std::optional<MarcaEvento> lida = m.ler(id);
  if (!lida) return;
  const MarcaEvento& marca = *lida;
  // A mark whose finishing cut the program short again and again is not taken up once more (the
  // program would never start): told at each start, with what it owes and what finishes it.
  if (marca.retomada >= kMaxRetomadas) {
    log("Evento " + marca.id + ": a conclusão foi interrompida " + std::to_string(marca.retomada) +
        " vezes ao iniciar o aplicativo e não é retomada de novo; continua pendente: " +
        EnvioMarcadoEvento::Devido(marca, ComEmails(marca.tipo)) + ". Para concluí-lo, " +
        ComoConcluir(marca.tipo) + ".");
    return;
  }
  // The cut is counted before the work it guards; a mark that cannot take it waits.
  try {
    if (auto aberta = m.reabrir(id)) aberta->registrarRetomada(true);
  } catch (const EFile& erro) {
    log("Evento " + marca.id + " não retomado agora: " + TextoEmUmaLinha(erro.what()) +
        "; ele continua pendente e é retomado no próximo início do aplicativo.");
    return;
  }
  retomando_ = true;
  try {
    switch (marca.tipo) {
      case TipoMarcaEvento::CartaCorrecao:
      case TipoMarcaEvento::Cancelamento:
        evento_.retomar(marca, contextoEvento(), m);
        break;
      case TipoMarcaEvento::Inutilizacao:
        inutilizacao_.retomar(marca, contextoInutilizacao(), m);
        break;
      case TipoMarcaEvento::Manifestacao:
        concluirManifestacao(marca, m);
        break;
      case TipoMarcaEvento::Epec:
        if (auto aberta = m.reabrir(marca.id)) {
          // Her answer whose line a full disk refused is still in the proof it filed.
          if (aberta->marca().resposta.empty())
            ProvaEvento::RespostaDaProvaArquivada(ctx_.zelt, *aberta);
          if (const auto erro = ProvaEvento::ArquivarEConcluir(ctx_.zelt, *aberta, m))
            log("Evento " + marca.id + " registrado pela SEFAZ: o seu comprovante não pôde "
                "ser gravado: " + TextoEmUmaLinha(*erro) + ". Ele será gravado no próximo "
                "envio do evento ou no próximo início do programa.");
          else if (!aberta->marca().resposta.empty())
            log("Evento " + marca.id + " registrado pela SEFAZ: o seu comprovante foi gravado "
                "a partir da sua marca.");
          else
            log(SemRespostaGuardada(marca.id));
        }
        break;
    }
  } catch (const std::exception& erro) {
    log("Evento " + marca.id + " não concluído: " + TextoEmUmaLinha(erro.what()));
  }
  retomando_ = false;
  // Through with it, done or told: no cut.
  try {
    if (auto aberta = m.reabrir(id)) aberta->registrarRetomada(false);
  } catch (const EFile& erro) {
    log(TextoEmUmaLinha(erro.what()));
  }
  // The start locates nothing: the documents the marks brought in are not the operator's.
  ctx_.zelt.NotasFiscais().Clear();
  ctx_.zelt.EventoNFe().Evento.Clear();
}

void TelaEventos::concluirManifestacao(const MarcaEvento& lida, const MarcasEventos& marcas) {
  auto aberta = marcas.reabrir(lida.id);
  if (!aberta) return;
  // Her answer whose line a full disk refused is still in the proof it filed.
  if (aberta->marca().resposta.empty() &&
      !ProvaEvento::RespostaDaProvaArquivada(ctx_.zelt, *aberta)) {
    marcas.remover(lida.id);
    log(SemRespostaGuardada(lida.id));
    return;
  }
  const AppState& e = ctx_.estado;
  ConclusaoManifestacao conclusao(ctx_.zelt, formulario_,
                                  [this](const std::string& linha) { log(TextoEmUmaLinha(linha)); });
  if (conclusao.concluir(*aberta, marcas,
                         {e.text(C::E_CAMINHOEXE), e.text(C::E_PATHEVENTO)}, nullptr, true))
    log(ConclusaoManifestacao::Nome(aberta->marca()) + " (" + lida.id +
        "), registrada pela SEFAZ, protocolo " +
        EnvioMarcadoEvento::RetornoDoGrupo(aberta->marca().resposta).nProt +
        ", foi concluída a partir da sua marca.");
}

void TelaEventos::log(std::string_view linha) {
  ctx_.portas.log.linha(std::string(linha));
}

void TelaEventos::falha(std::string_view texto) {
  log(TextoEmUmaLinha(texto));
  if (!retomando_) ctx_.portas.dialogs.mensagem(texto);
}

void TelaEventos::B_CONCClick() {
  AppState& e = ctx_.estado;
  if (!e.enabled(C::B_CONC)) return;
  if (const std::optional<Alvo> alvo = alvoLocalizado(); alvo && aguardaEmissao(*alvo)) return;
  e.setVisible(C::P_OUTROS, false);
  relatorio(ConciliarEpec(ctx_.zelt));
}

void TelaEventos::mensagem(std::string_view texto) {
  if (retomando_)
    log(TextoEmUmaLinha(texto));
  else
    ctx_.portas.dialogs.mensagem(texto);
}

void TelaEventos::relatorio(const std::vector<std::string>& linhas) {
  emissao_.cadeia.definirErros(linhas);
  ctx_.estado.setVisible(C::M_ERROS);
}

void TelaEventos::vincularImpressaoEvento(int modelo, const std::filesystem::path& pastaPdf) {
  IFormulariosImpressos* formularios = ctx_.portas.formularios;
  if (!formularios) return;
  aguardarImpressora();
  if (modelo == 65) {
    ctx_.danfce.MostraPreview = true;
    ctx_.danfce.PathPDF = ComBarra(pastaPdf);
    formularios->vincularDANFCe(ctx_.zelt, ctx_.danfce);
  } else {
    ctx_.danfe.MostraPreview = true;
    ctx_.danfe.PathPDF = ComBarra(pastaPdf);
    formularios->vincularDANFE(ctx_.zelt, ctx_.danfe);
  }
}

void TelaEventos::vincularDanfeCancelado(int modelo, const std::filesystem::path& pastaPdf) {
  IFormulariosImpressos* formularios = ctx_.portas.formularios;
  if (!formularios) return;
  if (modelo == 65) {
    AjustarDANFCe(ctx_);
    OpcoesDANFCe& d = ctx_.danfce;
    d.MostraPreview = true;
    d.NumCopias = 1;
    d.Cancelada = true;
    d.PathPDF = ComBarra(pastaPdf);
    formularios->vincularDANFCe(ctx_.zelt, d);
  } else {
    AjustarDANFE(ctx_);
    OpcoesDANFE& d = ctx_.danfe;
    d.MostraPreview = true;
    d.NumCopias = 1;
    d.Cancelada = true;
    d.PathPDF = ComBarra(pastaPdf);
    formularios->vincularDANFE(ctx_.zelt, d);
  }
}

void TelaEventos::vincularImpressaoInutilizacao(bool previa, const std::filesystem::path& pastaPdf) {
  IFormulariosImpressos* formularios = ctx_.portas.formularios;
  if (!formularios) return;
  if (previa) aguardarImpressora();
  // The NF-e's form prints every inutilização, also after an NFC-e was printed.
  ctx_.danfe.MostraPreview = previa;
  ctx_.danfe.PathPDF = ComBarra(pastaPdf);
  formularios->vincularDANFE(ctx_.zelt, ctx_.danfe);
}

void TelaEventos::enviarEmails(const EventoAceito& evento) {
  AppState& e = ctx_.estado;
  RunState& run = ctx_.run;
  const bool cancelamento = evento.evento == EventoDoDocumento::Cancelamento;
  if (cancelamento) ctx_.portas.waiter.bombear();
  run.NumeroNFAtual = evento.numero;
  run.ChaveAtual = evento.chave;
  if (cancelamento) run.TipoDocumentoAtual = evento.modelo == 55 ? "N.F.e." : "N.F.C.e.";

  LampadasEmail lampadas(ctx_, cancelamento ? LampadasEmail::Sequencia::Entrega
                                            : LampadasEmail::Sequencia::CartaCorrecao);
  e.setVisible(C::L_XEMAIL, false);
  // Without an account nothing is connected and the lamps stay as they were lit.
  if (Trim(e.text(C::E_ID)).empty()) {
    lampadas.etapa(EtapaEnvioEmail::Inicio, 0);
    return;
  }

  EmailEvento m;
  m.cancelamento = cancelamento;
  m.numero = evento.numero;
  m.tipoDocumento = run.TipoDocumentoAtual;
  m.chave = evento.chave;
  m.justificativa = evento.justificativa;
  m.cliente = e.checked(C::R_AMBHOMO) ? e.text(C::E_EMAILBKP) : evento.emailDestinatario;
  m.contador = e.text(C::E_EMAILCONT);
  m.backup = e.text(C::E_EMAILBKP);
  m.nome = e.text(C::E_EMAILNOME);
  m.conta = e.text(C::E_ID);
  m.fone = e.text(C::E_EMAILFONE);
  m.pastaEmail = e.text(C::E_PATHEMAIL);
  m.enviadas = evento.enviadas;
  m.aoEnviar = evento.aoEnviar;
  const ConfiguracaoEmailLocal local = ConfiguracaoEmailLocal::Ler(e.text(C::E_CAMINHOEXE));
  // At a start the mails' boxes are lines of the log: nobody may be there to close them.
  AvisosNoLog noLog(lampadas);
  IAvisosEmail& avisos = retomando_ ? static_cast<IAvisosEmail&>(noLog) : lampadas;
  if (EnviarEmailsEvento(cliente_, avisos, local.contaDoOperador(e), m)) lampadas.apagar();
}

}  // namespace jox
