#include "app/pipeline/CadeiaEmissao.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "app/core/AppCore.h"
#include "app/core/ArvorePastas.h"
#include "app/core/BotoesEmissao.h"
#include "app/core/DocumentSession.h"
#include "app/core/JanelaImportacao.h"
#include "app/core/ModoPainelOutros.h"
#include "app/pipeline/ArquivoAvisos.h"
#include "app/pipeline/PassoCadeia.h"
#include "app/pipeline/PastaEntrada.h"
#include "app/pipeline/detail/CadeiaEmissaoComum.h"
#include "platform/SystemFailure.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr char kAutomaticoLigado[] = " Parar a emissão ";

constexpr char kAutomaticoDesligado[] = " Iniciar a emissão ";

constexpr char kNenhumArquivo[] = "Nenhum arquivo na pasta de entrada";

constexpr Controle kLampadasEmail[] = {C::BE1, C::BE2, C::BE3, C::BE4, C::BE5,
                                       C::BE6, C::BE7, C::BE8, C::BE9};
static_assert(std::size(detail::kLampadas) == std::size(CadeiaEmissao::kPassos));

constexpr char kCabecalhoValidacao[] =
    "Verifique os erros e alertas encontrados na VALIDAÇÃO, Duplo Click para fechar esta tela.";

// A finished NF-e XML of the watch folder is read whole: no document of the layout is bigger.
constexpr std::uintmax_t kMaxBytesXml = 10 * 1024 * 1024;

// The first `n` lines of a failure that lists several (the writer's alerts; the schema's heading
// and its first error), on one line.
std::string PrimeirasLinhas(const std::string& texto, std::size_t n) {
  std::string linhas;
  for (const std::string& linha : SplitTextLines(texto)) {
    if (n == 0) break;
    const std::string t = Trim(linha);
    if (t.empty()) continue;
    linhas += (linhas.empty() ? "" : " ") + t;
    --n;
  }
  return linhas;
}

static_assert(std::size(detail::kLampadas) == std::size(CadeiaEmissao::kPassos));

}  // namespace

CadeiaEmissao::CadeiaEmissao(AppCore& core, CapturaTela& captura, EtapasEmissao& etapas)
    : I_EMITEClick(core.despacho, Dono::Cadeia, "I_EMITE", [this] { emitirPeloOperador(); }),
      olharPelaPasta_(core.despacho, Dono::Cadeia, "aviso da pasta dos TXT", [this] { olhar(); }),
      core_(core),
      ctx_(core.ctx),
      captura_(captura),
      etapas_(etapas),
      retomarDepois_(core.documento),
      entrada_(core.documento) {
  // Every write of the ERP's TXT by the operator's tools passes here.
  core.txt.definirGuarda([this](const fs::path& arquivo, const std::optional<FileStamp>& carregado) {
    return recusaDeGravacao(arquivo, carregado);
  });
}

CadeiaEmissao::~CadeiaEmissao() { core_.txt.definirGuarda({}); }

bool CadeiaEmissao::comDocumento() const {
  const AppState& e = ctx_.estado;
  // The contingency's justification asked for the chain's input: the start panel stays hidden
  // until it is given or given up.
  const bool contingencia = e.visible(C::P_OUTROS) && e.visible(C::G_CC) &&
                            !e.visible(C::P_PROCNFE) &&
                            ModoPelaConfirmacao(e.text(C::B_CC)) == ModoPainelOutros::Contingencia;
  return ocupada() || naPartida_ || e.visible(C::P_ERROEMAIL) || contingencia;
}

std::string CadeiaEmissao::emEmissao() const {
  if (!comDocumento()) return {};
  constexpr char kAguarde[] = " agora: aguarde o fim da emissão e tente de novo.";
  // Signed (or taken up from its mark), it has its number; before, it is its input.
  if (const std::string& numero = ctx_.run.NumeroNFAtual; !numero.empty()) {
    TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
    const bool nfce = notas.Count() > 0 && notas.Items(0).NFe().Ide.modelo == moNFCe;
    return std::string("A ") + (nfce ? "N.F.C.e." : "N.F.e.") + " nº " + numero +
           " está sendo emitida" + kAguarde;
  }
  const fs::path& arquivo = *entrada_;
  std::error_code ec;
  if (arquivo.has_filename() && !fs::is_directory(arquivo, ec))
    return "O arquivo " + arquivo.filename().string() + " está sendo emitido" + kAguarde;
  return std::string("O que ficou pendente do início está sendo concluído") + kAguarde;
}

bool CadeiaEmissao::emAndamento() const {
  for (Temporizador t : kPassos)
    if (passoEmAndamento(t)) return true;
  return false;
}

void CadeiaEmissao::registrarEspera(Temporizador passo, std::function<bool()> aguardando) {
  if (aguardando)
    esperas_[passo] = std::move(aguardando);
  else
    esperas_.erase(passo);
}

bool CadeiaEmissao::passoEmAndamento(Temporizador passo) const {
  if (ctx_.estado.timerOn(passo)) return true;
  const auto espera = esperas_.find(passo);
  return espera != esperas_.end() && espera->second();
}

bool CadeiaEmissao::automatico() const {
  return ctx_.estado.text(C::G_AUT) == kAutomaticoLigado;
}

void CadeiaEmissao::conferirAutomatico() {
  if (!automatico() || ctx_.estado.timerOn(T::T_1A1) || ocupada()) return;
  desligarAutomatico("a emissão parou em \"" + Trim(ctx_.estado.text(C::G_STATUS)) +
                     "\" e espera o operador");
}

std::chrono::steady_clock::time_point CadeiaEmissao::agora() const {
  return ctx_.portas.relogio.monotonico();
}

void CadeiaEmissao::lerEspera() {
  prontidao_.definirEspera(std::chrono::seconds(ctx_.estado.value(C::S_ESPERATXT)));
}

void CadeiaEmissao::seguirAutomatico() {
  ctx_.estado.setText(C::G_STATUS, kStatusAguardando);
  olharJa_ = true;
  // The start's owed work goes without the operator too; the poller runs in automatic mode only.
  if (automatico()) ctx_.estado.setTimerOn(T::T_1A1);
}

void CadeiaEmissao::procurarDeNovo() {
  if (!automatico()) return;
  ctx_.estado.setValue(C::P_AUT, 0);
  ctx_.estado.setTimerOn(T::T_1A1);
}

void CadeiaEmissao::pararPoller() {
  ctx_.estado.setText(C::G_AUT, kAutomaticoDesligado);
  ctx_.estado.setTimerOn(T::T_1A1, false);
  ctx_.estado.setValue(C::P_AUT, 0);
}

void CadeiaEmissao::desligarAutomatico(const std::string& causa) {
  const bool estavaLigado = automatico();
  pararPoller();
  // Whoever looks at the notices later reads why the day stopped.
  if (!estavaLigado) return;
  avisar("Modo automático desligado: " +
         (causa.empty() ? "a emissão parou em \"" + Trim(ctx_.estado.text(C::G_STATUS)) + "\""
                        : causa) +
         ".");
  avisos_.front().automaticoDesligado = true;
}

void CadeiaEmissao::B_AUTClick() {
  AppState& estado = ctx_.estado;
  ctx_.portas.janela.focar(C::G_AUT);
  if (!estado.checked(C::R_NORMAL)) {
    ctx_.portas.dialogs.mensagem(
        "O modo automático, não está disponível para emissão em Contingência.");
    return;
  }
  if (estado.text(C::G_AUT) == kAutomaticoDesligado) {
    estado.setText(C::G_AUT, kAutomaticoLigado);
    estado.setTimerOn(T::T_1A1);
    // On again: the panel no longer says it is off (the notices' file keeps why it was).
    if (std::erase_if(avisos_, [](const Aviso& a) { return a.automaticoDesligado; }) > 0)
      mostrarAvisos();
    // Switched on again after a stop: the operator may have mended what failed the files.
    emendar("Modo automático ligado");
  } else {
    // The operator's own act, not a notice of the program's.
    pararPoller();
  }
}

std::optional<fs::path> CadeiaEmissao::primeiroDocumento(bool peloOperador) {
  const AppState& e = ctx_.estado;
  // The pictures, the manual and the address table the program keeps in its working folder.
  const fs::path trabalho = e.text(C::E_CAMINHOEXE);
  const std::string manual = e.shownText(C::E_NOMEMANUAL);
  const fs::path outros[] = {e.shownText(C::E_PATHLOGO), e.shownText(C::E_PATHLOGOC),
                             e.shownText(C::E_PATHMARCADAGUA),
                             manual.empty() || trabalho.empty() ? fs::path() : trabalho / manual,
                             ctx_.zelt.Configuracoes().Arquivos().IniServicos()};
  std::vector<fs::path> doPrograma, naoComuns;
  std::vector<fs::path> todos(std::begin(outros), std::end(outros));
  if (!trabalho.empty()) {
    // The notices' files, most of them never made: those missing are not looked for again
    // while the working folder stays as it was.
    std::vector<fs::path> avisos = {trabalho / kArquivoAvisos};
    for (fs::path& anterior : ArquivoAvisos::Anteriores(trabalho))
      avisos.push_back(std::move(anterior));
    for (fs::path& p : avisosAusentes_.TalvezPresentes(avisos.front().parent_path(), avisos))
      todos.push_back(std::move(p));
  }
  const auto lista = PastaEntrada::Listar(e.text(C::E_PATHTXT), &doPrograma, todos, &naoComuns);
  for (const fs::path& arquivo : doPrograma)
    if (doProgramaAvisados_.insert(arquivo).second)
      ctx_.portas.log.linha("Pasta dos TXT: " + arquivo.filename().string() +
                            " é um arquivo do próprio aplicativo e não é emitido; fica onde está.");
  // Never opened, told once: a link, a FIFO, a socket, a device, a folder; but for the folders of
  // the program's own tree, when the working folder is the watch folder.
  const auto plano = [](fs::path p) {
    p = p.lexically_normal();
    return p.has_filename() ? p : p.parent_path();
  };
  const bool pastaDeTrabalho = !trabalho.empty() && plano(e.text(C::E_PATHTXT)) == plano(trabalho);
  for (const fs::path& entrada : naoComuns) {
    std::error_code ec;
    if (pastaDeTrabalho && fs::is_directory(fs::symlink_status(entrada, ec))) continue;
    if (naoComunsAvisados_.insert(entrada).second)
      avisar("Pasta dos TXT: " + entrada.filename().string() + " é " + PastaEntrada::Tipo(entrada) +
             ", não um arquivo comum, e não é lido nem emitido; fica onde está.");
  }
  for (const fs::path& arquivo : lista)
    if (!falhou(arquivo)) return arquivo;
  if (!peloOperador || lista.empty()) return std::nullopt;
  falhos_.erase(lista.front());
  aCorrigir_.erase(lista.front());
  return lista.front();
}

void CadeiaEmissao::T_1A1Timer() {
  AppState& estado = ctx_.estado;
  estado.setValue(C::P_AUT, estado.value(C::P_AUT) + 1);
  // A file waiting for its settle time is looked at again when that time is up.
  const auto devida = prontidao_.proximaOlhada();
  const bool vencida = devida && *devida <= agora();
  if (estado.value(C::P_AUT) >= 100 || olharJa_ || vencida) olhar();
  conferirAutomatico();
}

void CadeiaEmissao::notificarPasta(std::span<const FolderEvent> eventos) {
  lerEspera();
  prontidao_.notificar(eventos, agora());
  bool completou = false;
  for (const FolderEvent& e : eventos)
    completou = completou || e.kind == FolderEvent::Kind::Complete ||
                e.kind == FolderEvent::Kind::MovedIn || e.kind == FolderEvent::Kind::Lost;
  // Only the waiting poller looks: a document in the chain, or automatic mode off, leave the
  // file to the poller's turn.
  if (completou && automatico() && ctx_.estado.timerOn(T::T_1A1) && !ocupada() && !naPartida_)
    olharPelaPasta_();
  conferirAutomatico();
}

void CadeiaEmissao::olhar() {
  AppState& estado = ctx_.estado;
  // One document at a time, and the start's owed work before any new file.
  if (emAndamento() || naPartida_) return;
  olharJa_ = false;
  estado.setValue(C::P_AUT, 0);
  lerEspera();
  const auto primeiro = primeiroDocumento();
  // A file still being written or settling waits, and so do the files after it.
  if (!primeiro || !prontidao_.completo(*primeiro, agora())) return;
  estado.setTimerOn(T::T_1A1, false);
  definirEntrada(*primeiro);
  emitir();
}

void CadeiaEmissao::emitirPeloOperador() {
  // The operator's click with nothing to take is answered, not met with silence.
  if (!emitir(true)) {
    const std::string pasta = Trim(ctx_.estado.text(C::E_PATHTXT));
    ctx_.portas.dialogs.mensagem(
        std::string(kNenhumArquivo) +
        (pasta.empty() ? ": a pasta dos arquivos TXT não foi definida (Configurações, aba "
                         "\"Caminhos\")."
                       : " (" + pasta + ")."));
  }
  conferirAutomatico();
}

bool CadeiaEmissao::emitir(bool peloOperador) {
  // From here to its last mail the document is the chain's own: what the operator locates or
  // loads meanwhile stays the operator's, and so the "?" of the main panel says what it did.
  ctx_.documento.exigirCadeia("emissão");
  // The document takes the settings as they are now, and keeps them to its end.
  ctx_.documento.tomarAjustes();
  const PassoEmCurso emCurso(*this);
  peloOperador_ = peloOperador;
  somentePdf_ = false;
  paradaNaDuplicidade_ = false;
  // Set once it is signed: until then the document in the chain is named by its input.
  ctx_.run.NumeroNFAtual.clear();
  lida_.reset();
  AppState& estado = ctx_.estado;
  estado.setVisible(C::P_DUPLICOK, false);
  for (Controle c : kLampadasEmail) estado.setVisible(c, false);
  estado.setVisible(C::B_AUT, false);
  for (Controle c : detail::kLampadas) {
    estado.setWidth(c, 0);
    estado.setColor(c, kCorPadrao);
  }
  estado.setVisible(C::L_TXPENDENTE, false);
  ctx_.run.EmailDestinatario.clear();
  estado.setVisible(C::L_XVALIDA, false);
  estado.setVisible(C::L_XEMAIL, false);
  estado.setVisible(C::OK_EMAIL);
  estado.setVisible(C::M_ERROS, false);
  estado.setChecked(C::C_GXML, false);
  ctx_.portas.waiter.bombear();

  // Nothing starts before the network clock is set, nor with an empty folder; the buttons come
  // back as the start panel is.
  const auto primeiro = primeiroDocumento(peloOperador);
  if (estado.text(C::L_HORA) == detail::kSemRelogio) {
    HABDESBOTOES();
    return true;
  }
  if (!primeiro) {
    estado.setText(C::G_STATUS, " Status da NFE: " + std::string(kNenhumArquivo) + " ");
    HABDESBOTOES();
    return false;
  }

  estado.setVisible(C::P_PROCNFE, false);
  HABDESBOTOES();
  // One document at a time: a poller left running would start the next file mid-chain.
  estado.setTimerOn(T::T_1A1, false);
  estado.setValue(C::P_AUT, 0);
  // The path keeps its case: the folder may hold names that differ only in case.
  definirEntrada(*primeiro);
  const std::string nome = primeiro->filename().string();

  const PastaEntrada::Rota rota = PastaEntrada::RotaDe(*primeiro);
  if (rota == PastaEntrada::Rota::Rps) {
    if (ctx_.portas.rotaNFSe) {
      ctx_.portas.rotaNFSe->PROCNFSe(false, *primeiro);
    } else {
      ctx_.portas.dialogs.mensagem("O arquivo " + nome +
                                   " é um RPS de NFS-e, e a emissão de NFS-e não está disponível.");
      mostrarProcNFe();
    }
    return true;
  }

  core_.limpeza.LimpaPathEmailEmissao();

  if (!estado.checked(C::R_NORMAL)) {
    abrirContingencia();
    return true;
  }
  if (rota == PastaEntrada::Rota::Txt) {
    if (etapas_.ImpTxtNFeNFCe) {
      etapas_.ImpTxtNFeNFCe(*primeiro);
    } else {
      ctx_.portas.dialogs.mensagem("A importação do arquivo .TXT não está disponível.");
      mostrarProcNFe();
    }
    return true;
  }
  emitirXml(*primeiro);
  return true;
}

void CadeiaEmissao::emitirXml(const fs::path& arquivo) {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  std::string erros;
  bool assinado = false;
  // Until it is loaded, what fails is the file.
  bool carregado = false;
  // A file that is no NF-e, a certificate that cannot sign it, or a signature that does not
  // hold: told, and the start panel comes back with every button, so the operator is never left
  // without a way on.
  try {
    notas.Clear();
    FileStamp lido;
    const std::string bytes = ReadRegularFileBytes(arquivo, kMaxBytesXml, &lido);
    if (!notas.LoadFromString(bytes))
      throw std::runtime_error("o arquivo não traz uma N.F.e. inteira (falta o fim </NFe>).");
    for (std::size_t i = 0; i < notas.Count(); ++i) notas.Items(i).SetNomeArq(arquivo.string());
    // What is signed must be what the file holds now.
    if (StampOf(arquivo) != lido) {
      notas.Clear();
      entradaMudou(arquivo);
      return;
    }
    if (jaAutorizada(notas.Items(0).NFe())) {
      if (!retomarDaEntrada()) mostrarProcNFe();
      return;
    }
    carregado = true;
    TCertificadosConf& certificados = ctx_.zelt.Configuracoes().Certificados();
    certificados.SetNumeroSerie(UpperCase(Trim(ctx_.estado.text(C::E_CERTNUM))));
    certificados.SetSenha(ctx_.estado.text(C::E_CERTSENHA));
    notas.Assinar();
    assinado = notas.VerificarAssinatura(erros);
  } catch (const std::exception& e) {
    // The system's failure (a disk, memory) is no fault of the file: the dispatch tells it, and
    // the file is taken again like any other.
    if (IsSystemFailure(e)) throw;
    erros = e.what();
  }
  if (assinado) {
    ctx_.estado.setText(C::G_STATUS, " Status da NFE: Assinando ... ");
    ctx_.portas.waiter.bombear();
    ctx_.estado.setTimerOn(T::T_ASS);
    return;
  }
  entradaFalhou(arquivo, erros, false, carregado ? causaDaAssinatura() : Causa::Arquivo);
}

void CadeiaEmissao::abrirContingencia() {
  AbrirModoPainelOutros(ctx_, ModoPainelOutros::Contingencia);
}

void CadeiaEmissao::T_ASSTimer() {
  PassoCadeia passo(ctx_, T::T_ASS, C::OK_ASS, true, " Status da NFE: Gravando XML ... ");
  if (!passo.agir()) return;
  // Signed: the certificate works again, and a new failure of it is told.
  certificadoAvisado_ = false;
  const TNFe& nfe = ctx_.zelt.NotasFiscais().Items(0).NFe();
  ctx_.zelt.Configuracoes().Geral().SetFormaEmissao(nfe.Ide.tpEmis);
  ctx_.run.NumeroNFAtual = std::to_string(nfe.Ide.nNF);
  ctx_.estado.setTimerOn(T::T_XML);
}

void CadeiaEmissao::T_XMLTimer() {
  PassoCadeia passo(ctx_, T::T_XML, C::OK_XML, true, " Status da NFE: Validando ... ");
  if (!passo.agir()) return;
  // A duplicate under recovery is the document SEFAZ already holds: it is not checked again.
  if (ctx_.estado.visible(C::P_DUPLICOK)) {
    ctx_.estado.setTimerOn(T::T_VALIDOU);
    return;
  }
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  try {
    notas.Validar();
  } catch (const std::exception& erro) {
    // Only the schema's verdict is the file's.
    if (IsSystemFailure(erro)) throw;
    ctx_.estado.setWidth(C::OK_XML, PassoCadeia::kLarguraAcao + 1);
    falhaValidacao(erro.what(), false);
    return;
  }
  const std::string& alertas = notas.Items(0).Alertas();
  if (!alertas.empty()) {
    falhaValidacao(alertas, true);
    return;
  }
  ctx_.estado.setTimerOn(T::T_VALIDOU);
}

void CadeiaEmissao::falhaValidacao(const std::string& texto, bool alertas) {
  AppState& estado = ctx_.estado;
  // Passed over until it changes or a setting is mended, whoever started it: the next start,
  // or the poller, takes the file after it.
  const fs::path arquivo = *entrada_;
  if (const auto carimbo = StampOf(arquivo)) aCorrigir_[arquivo] = *carimbo;
  if (semOperador()) {
    // Nobody is there to read the panel or follow the locator (which may ask with a box): the
    // first cause on the panel and in the log, the screenshot as for any failed validation, and
    // the next file goes on.
    core_.limpeza.LimpaPathGeraxml();
    avisar(TextoNaoEmitido(arquivo.filename().string(),
                           alertas ? "alerta do gerador do XML: " + PrimeirasLinhas(texto, 1)
                                   : "falha na validação do XML: " + PrimeirasLinhas(texto, 2),
                           Causa::Arquivo));
    // The red mark the validation shows, until the next document's start.
    estado.setVisible(C::L_XVALIDA);
    mostrarProcNFe();
    ctx_.portas.waiter.bombear();
    captura_.CAPTURA();
    seguirAutomatico();
    return;
  }
  if (alertas) estado.setVisible(C::B_AUT);
  std::vector<std::string> linhas = {kCabecalhoValidacao, "", ""};
  const auto corpo = SplitTextLines("Alertas: " + texto);
  linhas.insert(linhas.end(), corpo.begin(), corpo.end());
  linhas.emplace_back();
  definirErros(linhas);
  estado.setVisible(C::M_ERROS);
  estado.setVisible(C::L_XVALIDA);
  if (alertas) {
    estado.setText(C::G_STATUS, " Status da NFE: Erros e Alertas de Validação !!! ");
    ctx_.portas.waiter.bombear();
  }
  mostrarProcNFe();
  if (alertas && automatico()) estado.setTimerOn(T::T_1A1);
  localizar();
  core_.limpeza.LimpaPathGeraxml();
  ctx_.portas.waiter.bombear();
  captura_.CAPTURA();
}

void CadeiaEmissao::T_EMAILTimer() {
  // Its caption once it knows whether the road left work owed.
  PassoCadeia passo(ctx_, T::T_EMAIL, C::OK_EMAIL, false, {});
  if (!passo.agir()) return;
  AppState& estado = ctx_.estado;
  // The document's road ends here: nothing of it is left to resume, but a print owed. The mark
  // goes before the PDF: a mark that outlived its PDF would print the document again at the next
  // start.
  const MarcasPendentes m = marcas();
  const std::string chave = ctx_.run.ChaveAtual;
  const fs::path pdf = ArvorePastas::PastaEmailEmissao(estado) / (chave + "-nfe.pdf");
  std::optional<MarcaPendente> marca = m.ler(chave);
  std::error_code ec;
  // A mail the mark moved past went to everyone, whatever it said before.
  const bool emailDevido = marca && marca->emailPendente && marca->passo != T::T_EMAIL;
  std::string legenda = kStatusCompleto;
  if (marca && (marca->impressaoPendente || emailDevido)) {
    // The next start prints it and mails what did not go, and only that. A mark that cannot be
    // written stays as it is, and the next start ends the document here again.
    marca->passo = marca->impressaoPendente ? T::T_TX : T::T_DANFE;
    marca->emailPendente = emailDevido;
    marca->retomada = 0;
    try {
      m.gravar(*marca);
    } catch (const EFile& erro) {
      ctx_.portas.log.linha(erro.what());
    }
    fs::remove(pdf, ec);
    // The road ends, not its work: the status line says what is owed, as the notices do, until
    // whoever does it does it.
    const Devida fim{chave, Pendencia::Fim};
    if (std::string devido = textoDevido(fim, marca, {}); !devido.empty()) {
      legenda = devido;
      statusDevido_ = StatusDevido{fim, std::move(devido)};
    }
  } else if (marca) {
    // The last removal waits on the syncing threads, not here: the mark goes once the folder
    // that holds its print and mail records is on the disk, and its PDF after it.
    const MarcasPendentes semAvisos(m.pasta());
    fimChave_ = chave;
    fim_ = sincronizador_.Start({}, {m.pasta()}, [semAvisos, chave, pdf] {
      semAvisos.remover(chave);
      std::error_code erro;
      fs::remove(pdf, erro);
    });
  } else {
    fs::remove(pdf, ec);
  }
  // A document cancelled meanwhile ends without its mail, as its notice tells.
  if (legenda == kStatusCompleto && !chave.empty() && chave == canceladaSemEmail_)
    legenda = kStatusCancelada;
  canceladaSemEmail_.clear();
  estado.setText(C::G_STATUS, legenda);
  ctx_.portas.waiter.bombear();
  estado.setVisible(C::B_AUT);
  estado.setVisible(C::P_PROCNFE);
  HABDESBOTOES();
  estado.setVisible(C::P_DUPLICOK, false);
  estado.setVisible(C::M_ERROS, false);
  estado.setValue(C::P_PREVIA, 0);
  paradaNaDuplicidade_ = false;
  // A queue of documents goes on without waiting a whole period of the poller for the next.
  olharJa_ = true;
  if (automatico()) estado.setTimerOn(T::T_1A1);
}

void CadeiaEmissao::HABDESBOTOES() {
  HabilitarBotoesEmissao(ctx_.estado);
}

bool CadeiaEmissao::doOperadorDuranteCadeia() const {
  return !ctx_.documento.emUso() && ocupada();
}

void CadeiaEmissao::mostrarProcNFe() {
  // A start from the panel would take the chain's document.
  if (doOperadorDuranteCadeia()) return;
  ctx_.estado.setVisible(C::P_PROCNFE);
  HABDESBOTOES();
}

void CadeiaEmissao::mostrarBotaoAutomatico() {
  // The mode decides whether the chain's failures wait for a click.
  if (doOperadorDuranteCadeia()) return;
  ctx_.estado.setVisible(C::B_AUT);
}

void CadeiaEmissao::reiniciarLampadas() {
  // A lamp set back makes its step wait its whole count again.
  if (doOperadorDuranteCadeia()) return;
  JanelaImportacao::ReiniciarLampadas(ctx_.estado);
}

void CadeiaEmissao::M_ERROSDblClick() {
  AppState& estado = ctx_.estado;
  estado.setVisible(C::M_ERROS, false);
  // The status line and the step lamps are the document's on its way: a lamp set back makes its
  // step wait its whole count again.
  if (doOperadorDuranteCadeia()) return;
  estado.setText(C::G_STATUS, kStatusAguardando);
  ctx_.portas.waiter.bombear();
  estado.setWidth(C::OK_ASS, 0);
  estado.setWidth(C::OK_XML, 0);
  estado.setVisible(C::L_XVALIDA, false);
  estado.setVisible(C::L_XEMAIL, false);
}

std::vector<std::string> CadeiaEmissao::linhasErros() const {
  return SplitTextLines(ctx_.estado.text(C::M_ERROS));
}

void CadeiaEmissao::definirErros(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += '\n';
    texto += linhas[i];
  }
  ctx_.estado.setText(C::M_ERROS, texto);
}

void CadeiaEmissao::localizar() {
  if (etapas_.VESEMOSTRADEDO) {
    etapas_.VESEMOSTRADEDO();
    return;
  }
  for (const std::string& linha : linhasErros())
    if (!Trim(linha).empty()) ctx_.portas.log.linha(linha);
}

bool CadeiaEmissao::dedoNoDocumento() const {
  if (etapas_.dedoNoDocumento) return etapas_.dedoNoDocumento();
  return ctx_.estado.visible(C::P_FERRJOX);
}

LugaresDoPrograma CadeiaEmissao::lugares() const {
  return LugaresDoPrograma{ctx_.estado.text(C::E_CAMINHOEXE), ctx_.estado.text(C::E_PATHTXT)};
}

void CadeiaEmissao::definirEntrada(const fs::path& entrada) {
  *entrada_ = entrada;
  ctx_.estado.setText(C::L_TXTCAMINHO, entrada.string());
}

std::string CadeiaEmissao::chaveDocumento() const {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() == 0) return {};
  return ReplaceAll(LowerCase(notas.Items(0).NFe().infNFe.ID), "nfe", "");
}

}  // namespace jox
