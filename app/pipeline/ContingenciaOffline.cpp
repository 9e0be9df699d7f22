#include "app/pipeline/ContingenciaOffline.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "app/pipeline/ConfiguracaoDoEnvio.h"
#include "app/pipeline/ConsultaSemEfeitos.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/JulgamentoSefaz.h"
#include "app/pipeline/LinhasDaFalha.h"
#include "app/pipeline/MarcasPendentes.h"
#include "app/pipeline/PassoCadeia.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TNFeRecepcao.h"
#include "component/services/TNFeRetRecepcao.h"
#include "component/ssl/TDFeSSL.h"
#include "model/DobraAcentos.h"
#include "model/ScopeGuard.h"
#include "model/TextUtils.h"
#include "owed/RegistrosDevidos.h"
#include "platform/FileSyncer.h"
#include "platform/FileWriting.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr int kLoteRecebido = 103;
constexpr int kLoteProcessado = 104;
constexpr int kLoteEmProcessamento = 105;
// SEFAZ's service stopped for a while, or without a forecast: no verdict on the document.
constexpr int kServicoParalisado[] = {108, 109};
constexpr int kNaoConsta = 217;
constexpr int kDuplicidade = 204;
// The transport's failures before the request could leave: the host's name, the connection,
// the secure channel and the certificates. Any other failure may have come once SEFAZ had it.
constexpr int kNaoEnviado[] = {12007, 12029, 12157, 12175, 12186};
// The rejected documents named on the panel; more are counted only.
constexpr std::size_t kRejeitadasNoPainel = 5;

template <typename Lista>
bool Em(const Lista& lista, int valor) {
  return std::find(std::begin(lista), std::end(lista), valor) != std::end(lista);
}

// The text of the first element of that name; empty when there is none.
std::string Campo(const std::string& xml, const std::string& nome) {
  const std::string abre = "<" + nome + ">";
  const auto inicio = xml.find(abre);
  if (inicio == std::string::npos) return {};
  const auto fim = xml.find("</" + nome + ">", inicio);
  if (fim == std::string::npos) return {};
  return xml.substr(inicio + abre.size(), fim - inicio - abre.size());
}

// A failure's text on one line, without the blank ones.
std::string FalhaEmUmaLinha(const std::string& texto) {
  return LinhasDaFalha(texto, " ");
}

}  // namespace

bool ContingenciaOffline::ChaveOffline(const std::string& chave) {
  return chave.size() == 44 && chave.compare(20, 2, "65") == 0 && chave[34] == '9';
}

bool ContingenciaOffline::SemVeredito(int cStatLote, int cStatResultado) {
  if (Em(kServicoParalisado, cStatLote)) return true;
  if (cStatLote != 0 && cStatLote != kLoteRecebido) return false;
  return cStatResultado == 0 || cStatResultado == kLoteEmProcessamento ||
         Em(kServicoParalisado, cStatResultado);
}

FilaOffline ContingenciaOffline::fila() const {
  return FilaOffline(
      fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / kPastaFila, cadeia_.lugares(),
      [this](const fs::path& a, const std::string& m) { cadeia_.avisarAfastado(a, m); });
}

std::string ContingenciaOffline::Nome(const NFCeOffline& nfce) {
  return "NFC-e nº " + nfce.numero + " (chave " + nfce.chave + ")";
}

void ContingenciaOffline::contar(const std::string& linha) {
  // The network clock's own values: at start the panel's clock is not shown yet.
  ctx_.portas.log.linha(ctx_.run.DataRede + " " + ctx_.run.HoraRede + " - " + linha);
}

bool ContingenciaOffline::talvezRecebido() const {
  const int lote = ctx_.zelt.WebServices().Enviar().cStat();
  if (lote == kLoteRecebido) return true;
  if (Em(kServicoParalisado, lote)) return false;
  return !Em(kNaoEnviado, ctx_.zelt.SSL().InternalErrorCode());
}

bool ContingenciaOffline::semEnvio() {
  if (!sefaz_.inacessivel()) return false;
  return contingencia(sefaz_.texto(), false, false);
}

bool ContingenciaOffline::semResposta(const std::string& causa) {
  TWebServices& ws = ctx_.zelt.WebServices();
  if (!SemVeredito(ws.Enviar().cStat(), ws.Retorno().cStat())) return false;
  return contingencia(causa, true, talvezRecebido());
}

bool ContingenciaOffline::contingencia(const std::string& causa, bool enviada,
                                       bool talvezRecebido) {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() == 0) return false;
  NotaFiscal& nota = notas.Items(0);
  const TNFe& nfe = nota.NFe();
  if (nfe.Ide.modelo != 65 || nfe.Ide.tpEmis != teOffLine) return false;

  const std::string chave = cadeia_.chaveDocumento();
  // The work folder's copy is what the filing archives: the queue keeps the same bytes.
  const fs::path trabalho = fs::path(ctx_.estado.text(C::E_PATHGERAXML)) / (chave + "-nfe.xml");
  std::error_code ec;
  std::string documento;
  if (fs::is_regular_file(trabalho, ec)) documento = DocumentoAutorizado::LerDocumento(trabalho);
  if (documento.find("<Signature") == std::string::npos) {
    documento = nota.XMLAssinado();
    WriteFileAtomic(trabalho, documento, kDefaultFilePerms, WriteSync::Deferred);
  }
  Pendente p;
  p.chave = chave;
  p.documento = documento;
  p.nfce.chave = chave;
  p.nfce.numero = std::to_string(nfe.Ide.nNF);
  p.nfce.emissao = Campo(documento, "dhEmi");
  p.nfce.semResposta = talvezRecebido;
  pendente_ = std::move(p);

  std::string linha = FalhaEmUmaLinha(causa);
  if (linha.empty()) linha = "sem resposta";
  contar(
      "NFC-e nº " + std::to_string(nfe.Ide.nNF) + " emitida em contingência off-line" +
      (enviada ? ": a SEFAZ não respondeu (" + linha + ")" : " sem transmissão (" + linha + ")") +
      "; o cupom é impresso e ela será transmitida depois.");
  // Not a failure of the chain: the panel of the failure goes, the filing follows; the
  // transmission lamp says it waits for SEFAZ.
  ctx_.estado.setVisible(C::M_ERROS, false);
  ctx_.estado.setColor(C::OK_VALIDOU, kCorContingencia);
  ctx_.estado.setVisible(C::L_TXPENDENTE);
  ctx_.run.ChaveAtual = chave;
  ctx_.estado.setTimerOn(T::T_TXRX);
  return true;
}

void ContingenciaOffline::enfileirar() {
  // Once the printed form's step is over, its copies' outcome taken.
  if (cadeia_.passoEmAndamento(T::T_TX)) return;
  if (!pendente_) {
    enfileirarRetomada();
    return;
  }
  Pendente p = std::move(*pendente_);
  pendente_.reset();
  // A chain that stopped before its printed form left it: the document printed now is another.
  if (p.chave != cadeia_.chaveDocumento()) return;
  // Where the filing put the contingency copy (the chain's mark names it).
  const auto marca = cadeia_.marcas().ler(p.chave);
  p.nfce.arquivado =
      marca ? marca->documento : fs::path(ctx_.estado.text(C::E_PATHNFE)) / (p.chave + "-nfe.xml");
  try {
    fila().enfileirar(p.nfce, p.documento);
  } catch (const std::exception& erro) {
    // Its mark stays: the next start puts it in the queue. The step tells it once it has acted.
    falhaFila_ = "A NFC-e nº " + p.nfce.numero +
                 " emitida em contingência off-line não entrou na fila de transmissão:\r" +
                 erro.what() + "\rEla será posta na fila quando o aplicativo iniciar de novo.";
    return;
  }
  avisoChave_ = p.chave;
  aviso_ = "NFC-e nº " + p.nfce.numero +
           " emitida em contingência off-line: será transmitida à SEFAZ assim que ela responder.";
  contar(aviso_);
  mostrar();
}

void ContingenciaOffline::aposImpressao() {
  enfileirar();
  if (!falhaFila_) return;
  const std::string texto = std::move(*falhaFila_);
  falhaFila_.reset();
  // Until the next start queues it, the chain stops here.
  ctx_.estado.setTimerOn(T::T_DANFE, false);
  if (cadeia_.semOperador())
    cadeia_.avisarFalha(C::OK_TX, " Status da NFE: Gerando DANFE ... ", texto);
  else
    cadeia_.informarFalha(C::OK_TX, " Status da NFE: Gerando DANFE ... ", texto);
  cadeia_.mostrarProcNFe();
}

void ContingenciaOffline::enfileirarRetomada() {
  // A chain resumed from its mark after a crash (its send's answer never kept): the offline
  // document it filed joins the queue now, asked about before it goes. A sale of this run whose
  // queueing failed waits for the next start instead.
  const std::string chave = cadeia_.chaveDocumento();
  if (!ChaveOffline(chave) || falhaFila_) return;
  const FilaOffline f = fila();
  if (const auto marca = cadeia_.marcas().ler(chave); marca && !f.ler(chave)) {
    enfileirarDaMarca(*marca, f);
    mostrar();
  }
}

void ContingenciaOffline::enfileirarDaMarca(const MarcaPendente& marca, const FilaOffline& f) {
  // Before the filing its document is the work folder's: the chain files and queues it.
  if (marca.passo == T::T_VALIDOU || marca.passo == T::T_TXRX) return;
  std::error_code ec;
  if (!fs::is_regular_file(marca.documento, ec)) return;
  const std::string arquivado = DocumentoAutorizado::LerDocumento(marca.documento);
  // SEFAZ's verdict filed already, when its protocol holds; any other is asked about.
  if (const auto veredito = DocumentoAutorizado::VereditoDoDocumento(arquivado);
      veredito && veredito->chave == marca.chave)
    return;
  // The chain's work copy when it is still there, else the filed one: both are the document
  // signed and printed.
  std::string documento = arquivado;
  const fs::path trabalho =
      fs::path(ctx_.estado.text(C::E_PATHGERAXML)) / (marca.chave + "-nfe.xml");
  if (fs::is_regular_file(trabalho, ec)) {
    const std::string copia = DocumentoAutorizado::LerDocumento(trabalho);
    if (copia.find("<Signature") != std::string::npos &&
        !DocumentoAutorizado::TemCodigoAutorizado(copia))
      documento = copia;
  }
  NFCeOffline n;
  n.chave = marca.chave;
  n.numero = marca.numero;
  n.emissao = Campo(documento, "dhEmi");
  n.arquivado = marca.documento;
  // Whether SEFAZ got it is not known: it is asked first.
  n.semResposta = true;
  try {
    f.enfileirar(n, documento);
  } catch (const std::exception& erro) {
    contar(Nome(n) +
           " emitida off-line não entrou na fila de transmissão: " + FalhaEmUmaLinha(erro.what()));
    return;
  }
  contar(Nome(n) + " emitida off-line e interrompida antes da fila de transmissão: posta na fila.");
}

void ContingenciaOffline::aoIniciar() {
  semRespostaNaPartida_ = false;
  const FilaOffline f = fila();
  for (const MarcaPendente& marca : cadeia_.marcas().listar())
    if (ChaveOffline(marca.chave) && !f.ler(marca.chave)) enfileirarDaMarca(marca, f);
  mostrar();
}

std::vector<TrabalhoDevido::Item> ContingenciaOffline::devidos() {
  const FilaOffline f = fila();
  std::vector<TrabalhoDevido::Item> itens;
  for (const NFCeOffline& n : f.listar()) {
    TrabalhoDevido::Item item{kTrabalhoDevido, n.chave, n.chave, true, n.criada};
    // An entry of an earlier version: the time its state was last written.
    if (item.criado <= 0)
      item.criado = RegistrosDevidos::Escrito(f.pasta() / (n.chave + FilaOffline::kExtensao));
    itens.push_back(std::move(item));
  }
  return itens;
}

TrabalhoDevido::Desfecho ContingenciaOffline::concluirDevido(const std::string& chave) {
  // SEFAZ out of reach: the others wait, as the panel tells.
  if (semRespostaNaPartida_ || transmitindo_ || cadeia_.emAndamento())
    return TrabalhoDevido::Desfecho::Concluido;
  auto n = fila().ler(chave);
  if (!n) return TrabalhoDevido::Desfecho::Concluido;
  const Resultado r = transmitirLista({*n});
  semRespostaNaPartida_ = r == Resultado::SemResposta;
  mostrar();
  return TrabalhoDevido::Desfecho::Concluido;
}

void ContingenciaOffline::entreVendas() {
  // Not while SEFAZ is out of reach, nor while a sale is on its way (its justification asked
  // for included): the customer never waits for the queue.
  if (aEnviar_ == 0 || sefaz_.inacessivel() || cadeia_.ocupada() ||
      !ctx_.estado.visible(C::P_PROCNFE))
    return;
  if (pausa_ > 0 && --pausa_ > 0) return;
  transmitir(false, true);
}

void ContingenciaOffline::aoMudarSefaz() {
  // SEFAZ back: the queue goes at once.
  if (!sefaz_.inacessivel()) pausa_ = 0;
  mostrar();
}

void ContingenciaOffline::aoConcluir() {
  const std::string& chave = ctx_.run.ChaveAtual;
  if (!ChaveOffline(chave) || !fila().ler(chave)) return;
  ctx_.estado.setText(C::G_STATUS, kStatusEmitida);
}

void ContingenciaOffline::transmitir(bool rejeitadasTambem, bool umaSo) {
  // One run at a time: a step that lets the window run its events must not start another.
  if (transmitindo_ || cadeia_.emAndamento()) return;
  std::vector<NFCeOffline> lista = fila().listar();
  if (!rejeitadasTambem)
    lista.erase(
        std::remove_if(lista.begin(), lista.end(), [](const NFCeOffline& n) { return n.parada(); }),
        lista.end());
  if (umaSo && lista.size() > 1) lista.resize(1);
  if (lista.empty()) {
    mostrar();
    return;
  }
  const Resultado r = transmitirLista(std::move(lista));
  // No verdict while SEFAZ answers (its batch still processed, say): the next try between
  // sales waits a while rather than asking again at every tick.
  if (umaSo)
    pausa_ = r == Resultado::SemResposta && !sefaz_.inacessivel() ? kTicksEntreTentativas : 0;
  mostrar();
}

ContingenciaOffline::Resultado ContingenciaOffline::transmitirLista(std::vector<NFCeOffline> lista) {
  const CadeiaEmissao::PassoEmCurso emCurso(cadeia_);
  // One run at a time; one that fails on its way leaves the next free to send.
  transmitindo_ = true;
  const ScopeExit livre([this]() noexcept { transmitindo_ = false; });
  ConfiguracaoDoEnvio configuracao(ctx_.zelt.Configuracoes());
  TCertificadosConf& certificados = ctx_.zelt.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx_.estado.text(C::E_CERTNUM))));
  certificados.SetSenha(ctx_.estado.text(C::E_CERTSENHA));
  Resultado r = Resultado::Arquivada;
  for (NFCeOffline& n : lista) {
    r = Resultado::SemResposta;
    // Tried again: what stopped it last time is told anew if it stops it again.
    n.falha.clear();
    try {
      TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
      notas.Clear();
      // From the text: the component then rewrites no file of the queue.
      notas.LoadFromString(fila().documento(n.chave));
      if (notas.Count() != 1)
        throw EFile("o documento " + (fila().pasta() / (n.chave + "-nfe.xml")).string() +
                    " da fila não contém uma NFC-e");
      configuracao.aplicar(notas.Items(0).NFe());
      r = transmitirUma(n);
    } catch (const std::exception& erro) {
      // A document the queue cannot give back whole, or a failure of ours after it: no answer
      // of SEFAZ's. Named for the operator, the document kept (asked about first when it may
      // have gone).
      r = falhar(n, FalhaEmUmaLinha(erro.what()));
    }
    // SEFAZ out of reach: the others wait.
    if (r == Resultado::SemResposta) break;
  }
  // The queue's documents are no document of the operator's.
  ctx_.zelt.NotasFiscais().Clear();
  return r;
}

ContingenciaOffline::Resultado ContingenciaOffline::transmitirUma(NFCeOffline& nfce) {
  if (nfce.semResposta) {
    const Resultado r = consultar(nfce, false);
    if (r != Resultado::Enviar) return r;
  }
  return enviar(nfce);
}

ContingenciaOffline::Resultado ContingenciaOffline::enviar(NFCeOffline& nfce) {
  // Recorded before it goes: a crash during the exchange leaves it to be asked about first.
  nfce.semResposta = true;
  if (!gravar(nfce)) return Resultado::SemResposta;
  std::string falha;
  try {
    // The batch of the document as it was signed and printed: Enviar would sign it again.
    ctx_.zelt.WebServices().Envia(1, false, false);
  } catch (const std::exception& erro) {
    falha = erro.what();
  }
  const TNFeRecepcao& lote = ctx_.zelt.WebServices().Enviar();
  const TNFeRetRecepcao& retorno = ctx_.zelt.WebServices().Retorno();
  sefaz_.aposEnvioDoLote(!falha.empty(), falha);
  if (SemVeredito(lote.cStat(), retorno.cStat())) {
    if (!talvezRecebido()) {
      nfce.semResposta = false;
      gravar(nfce);
    }
    std::string causa = FalhaEmUmaLinha(falha);
    if (causa.empty()) causa = std::to_string(retorno.cStat()) + " - " + retorno.xMotivo();
    contar(Nome(nfce) + " emitida off-line não foi transmitida, a SEFAZ não respondeu: " + causa);
    return Resultado::SemResposta;
  }
  nfce.semResposta = false;
  if (lote.cStat() != kLoteRecebido && lote.cStat() != kLoteProcessado)
    return rejeitar(nfce, lote.cStat(), lote.xMotivo());

  NotaFiscal& nota = ctx_.zelt.NotasFiscais().Items(0);
  const int cStat = retorno.cStat();
  const auto& protocolos = retorno.NFeRetorno().ProtDFe;
  const std::string protocolo =
      protocolos.Count() > 0 ? protocolos.Items(0).XMLprotDFe : std::string();
  if (JulgamentoSefaz::CodigoDeAutorizacao(cStat) &&
      DocumentoAutorizado::Autorizado(nota.XMLOriginal()))
    return arquivar(nfce, protocolo, nota.XMLOriginal(), cStat, retorno.xMotivo(),
                    nota.NFe().procNFe.nProt);
  if (cStat == kDuplicidade) {
    // SEFAZ already holds the key: its protocol, proved by the digest, is this document's.
    contar(Nome(nfce) + ": " + std::to_string(cStat) + " - " + retorno.xMotivo() +
           "; o protocolo é consultado.");
    if (!gravar(nfce)) return Resultado::SemResposta;
    return consultar(nfce, true);
  }
  if (JulgamentoSefaz::Denegacao(cStat))
    return arquivar(nfce, protocolo, nota.XMLOriginal(), cStat, retorno.xMotivo(),
                    nota.NFe().procNFe.nProt);
  return rejeitar(nfce, cStat, retorno.xMotivo());
}

ContingenciaOffline::Resultado ContingenciaOffline::consultar(NFCeOffline& nfce,
                                                              bool aposDuplicidade) {
  try {
    const ConsultaSemEfeitos semEfeitos(ctx_.zelt.Configuracoes());
    ctx_.zelt.Consultar();
  } catch (const std::exception& erro) {
    sefaz_.aposTroca(SituacaoSefaz::FalhaDeTransporte(ctx_.zelt), erro.what());
    contar(Nome(nfce) + " emitida off-line: a consulta do protocolo não teve resposta: " +
           FalhaEmUmaLinha(erro.what()));
    return Resultado::SemResposta;
  }
  const TNFeConsulta& consulta = ctx_.zelt.WebServices().Consulta();
  sefaz_.aposTroca(SituacaoSefaz::ServicoParalisado(consulta.cStat()),
                   std::to_string(consulta.cStat()) + " - " + consulta.XMotivo());
  NotaFiscal& nota = ctx_.zelt.NotasFiscais().Items(0);
  const TProcNFe& prot = consulta.protNFe();
  if (consulta.cStat() == kNaoConsta && !aposDuplicidade) {
    // SEFAZ does not have it: now it may go.
    nfce.semResposta = false;
    return gravar(nfce) ? Resultado::Enviar : Resultado::SemResposta;
  }
  const bool veredito =
      JulgamentoSefaz::CodigoDeAutorizacao(prot.cStat) || JulgamentoSefaz::Denegacao(prot.cStat);
  if (veredito && !prot.digVal.empty()) {
    if (prot.digVal != nota.NFe().signature.DigestValue)
      return rejeitar(nfce, prot.cStat,
                      "A SEFAZ tem outro documento com esta chave (protocolo " + prot.nProt + ", " +
                          prot.xMotivo + ")");
    std::string protocolo = nota.NFe().procNFe.XML_prot;
    if (protocolo.empty()) protocolo = ConsultaSemEfeitos::ElementoProtNFe(consulta.RetornoWS());
    return arquivar(nfce, protocolo, nota.XMLOriginal(), prot.cStat, prot.xMotivo, prot.nProt);
  }
  contar(Nome(nfce) + " emitida off-line: a consulta do protocolo respondeu " +
         std::to_string(consulta.cStat()) + " - " + consulta.XMotivo() + "; ela continua na fila.");
  return Resultado::SemResposta;
}

ContingenciaOffline::Resultado ContingenciaOffline::arquivar(const NFCeOffline& nfce,
                                                             const std::string& protocolo,
                                                             const std::string& processado,
                                                             int cStat, const std::string& xMotivo,
                                                             const std::string& nProt) {
  const fs::path pasta = nfce.arquivado.parent_path();
  try {
    std::error_code ec;
    fs::create_directories(pasta, ec);
    if (!protocolo.empty())
      WriteFileAtomic(pasta / (nfce.chave + "-prot.xml"), DobraAcentos::DobrarProtocolo(protocolo),
                      kDefaultFilePerms, WriteSync::ContentFirst);
    // The processed document takes the contingency copy's name; an authorised one filed there
    // (by a duplicate recovery, say) is never replaced, unless its protocol does not hold.
    if (processado.find("<nfeProc") != std::string::npos &&
        !DocumentoAutorizado::AutorizacaoGuardada(DocumentoAutorizado::LerDocumento(nfce.arquivado),
                                                  nfce.chave))
      WriteFileAtomic(nfce.arquivado, DobraAcentos::DobrarDocumento(processado), kDefaultFilePerms,
                      WriteSync::ContentFirst);
    if (const int e = FileSyncer::SyncNow(pasta, true))
      throw EFile("Não foi possível gravar a pasta " + pasta.string() + ": " + std::strerror(e));
  } catch (const std::exception& erro) {
    // Still queued: the next run asks SEFAZ again and files it then.
    contar(Nome(nfce) + " emitida off-line foi respondida pela SEFAZ (" + std::to_string(cStat) +
           " - " + xMotivo + "), mas não pôde ser arquivada: " + FalhaEmUmaLinha(erro.what()));
    return Resultado::SemResposta;
  }
  fila().remover(nfce.chave);
  contar(Nome(nfce) + " emitida off-line transmitida: " + std::to_string(cStat) + " - " + xMotivo +
         (nProt.empty() ? std::string() : ", protocolo " + nProt) + ".");
  transmitidaNoPainel(nfce.chave, cStat);
  return Resultado::Arquivada;
}

void ContingenciaOffline::transmitidaNoPainel(const std::string& chave, int cStat) {
  // The last sale, still shown as waiting or as issued in contingency, waits no more.
  AppState& estado = ctx_.estado;
  if (chave != ctx_.run.ChaveAtual ||
      (!estado.visible(C::L_TXPENDENTE) && estado.text(C::G_STATUS) != kStatusEmitida))
    return;
  estado.setVisible(C::L_TXPENDENTE, false);
  if (!JulgamentoSefaz::CodigoDeAutorizacao(cStat)) {
    estado.setColor(C::OK_VALIDOU, kCorVermelha);
    return;
  }
  estado.setColor(C::OK_VALIDOU, kCorPadrao);
  estado.setText(C::G_STATUS, CadeiaEmissao::kStatusCompleto);
}

ContingenciaOffline::Resultado ContingenciaOffline::rejeitar(NFCeOffline& nfce, int cStat,
                                                             const std::string& motivo) {
  nfce.cStatRejeicao = cStat;
  nfce.motivoRejeicao = motivo.empty() ? "Rejeição sem motivo" : motivo;
  gravar(nfce);
  contar(Nome(nfce) + " emitida off-line rejeitada pela SEFAZ: " + std::to_string(cStat) + " - " +
         nfce.motivoRejeicao + "; ela continua na fila.");
  return Resultado::Rejeitada;
}

ContingenciaOffline::Resultado ContingenciaOffline::falhar(NFCeOffline& nfce,
                                                           const std::string& causa) {
  nfce.falha = causa.empty() ? "falha sem descrição" : causa;
  gravar(nfce);
  contar(Nome(nfce) + " emitida off-line não pôde ser transmitida por uma falha deste programa: " +
         nfce.falha + "; ela continua na fila e é tentada de novo no próximo início do programa.");
  return Resultado::Rejeitada;
}

bool ContingenciaOffline::gravar(const NFCeOffline& nfce) {
  try {
    fila().gravar(nfce);
    return true;
  } catch (const std::exception& erro) {
    contar(Nome(nfce) + " emitida off-line: " + FalhaEmUmaLinha(erro.what()));
    return false;
  }
}

void ContingenciaOffline::mostrar() {
  const std::vector<NFCeOffline> lista = fila().listar();
  std::vector<std::string> linhas;
  if (sefaz_.inacessivel()) linhas.push_back(sefaz_.texto());
  if (!lista.empty())
    linhas.push_back("NFC-e emitidas off-line aguardando transmissão: " +
                     std::to_string(lista.size()));
  std::size_t rejeitadas = 0, falhas = 0;
  bool avisoNaFila = false;
  for (const NFCeOffline& n : lista) {
    if (n.chave == avisoChave_ && !n.parada()) avisoNaFila = true;
    if (n.rejeitada()) {
      if (++rejeitadas <= kRejeitadasNoPainel)
        linhas.push_back("NFC-e nº " + n.numero + " rejeitada pela SEFAZ: " +
                         std::to_string(n.cStatRejeicao) + " - " + n.motivoRejeicao);
    } else if (!n.falha.empty()) {
      // The program's own failure, never told as hers.
      if (++falhas <= kRejeitadasNoPainel)
        linhas.push_back("NFC-e nº " + n.numero + " não pôde ser transmitida: " + n.falha);
    }
  }
  if (rejeitadas > kRejeitadasNoPainel)
    linhas.push_back("e mais " + std::to_string(rejeitadas - kRejeitadasNoPainel) + " rejeitadas");
  if (falhas > kRejeitadasNoPainel)
    linhas.push_back("e mais " + std::to_string(falhas - kRejeitadasNoPainel) +
                     " que não puderam ser transmitidas");
  if (avisoNaFila) linhas.insert(linhas.begin(), aviso_);
  aEnviar_ = lista.size() - rejeitadas - falhas;
  std::string texto;
  for (const std::string& l : linhas) texto += (texto.empty() ? "" : "\n") + l;
  ctx_.estado.setText(C::L_OFFLINE, texto);
  ctx_.estado.setVisible(C::L_OFFLINE, !lista.empty() || sefaz_.inacessivel());
}

}  // namespace jox
