/*
 * Runs the NFS-e route for one RPS and turns everything the route reports into changes of the
 * window. PROCNFSe() gathers the settings with contexto() and hands them to rota_, which calls
 * back the listener methods here while it works; these write to the state, the dialogs, the mail
 * lamps or the emission chain. Because the callbacks can pump the window's messages, a click may
 * arrive in the middle of a sending, and enviando_ records which RPS is on its way for that case.
 * The finder of a stored DANFSe is a separate path that reports through its own three callbacks
 * and does not touch rota_.
 */
#include "app/nfse/TelaNFSe.h"

#include <chrono>
#include <utility>

#include "app/mail/ConfiguracaoEmailLocal.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "model/DateTime.h"
#include "model/ScopeGuard.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;

// inicio() takes these to width 0, and largura() then gives each one the width the route asks for.
constexpr Controle kLampadas[] = {C::OK_ASS, C::OK_XML,   C::OK_VALIDOU, C::OK_TXRX,
                                  C::OK_TX,  C::OK_DANFE, C::OK_EMAIL};
constexpr Controle kLampadasEmail[] = {C::BE1, C::BE2, C::BE3, C::BE4, C::BE5,
                                       C::BE6, C::BE7, C::BE8, C::BE9};

Controle Lampada(LampadaNFSe l) {
  switch (l) {
    case LampadaNFSe::OK_ASS:
      return C::OK_ASS;
    case LampadaNFSe::OK_XML:
      return C::OK_XML;
    case LampadaNFSe::OK_VALIDOU:
      return C::OK_VALIDOU;
    case LampadaNFSe::OK_TXRX:
      return C::OK_TXRX;
    case LampadaNFSe::OK_TX:
      return C::OK_TX;
    case LampadaNFSe::OK_DANFE:
      return C::OK_DANFE;
    case LampadaNFSe::OK_EMAIL:
      return C::OK_EMAIL;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a new lamp
  // needs its own case or it would end up moving OK_ASS.
  return C::OK_ASS;
}

// A memo's text as the state keeps it: its lines joined by "\n".
std::string Memo(const std::vector<std::string>& linhas) {
  std::string texto;
  // The break goes before each line except the first, so two lines "a" and "b" give "a\nb" with
  // none at the end, and an empty list gives an empty text.
  for (std::size_t i = 0; i < linhas.size(); ++i) texto += (i ? "\n" : "") + linhas[i];
  return texto;
}

}  // namespace

// rota_ receives formulario_, which must therefore be declared before it. It starts with no
// printer; PROCNFSe() sets one before each run. pastaCa_ is a reference, so the caller's string
// must outlive this screen.
TelaNFSe::TelaNFSe(AppContext& ctx, CadeiaEmissao& cadeia, IHttpClient& http, IMailSender& email,
                   const std::string& pastaCa)
    : ctx_(ctx),
      cadeia_(cadeia),
      pastaCa_(pastaCa),
      lampadas_(ctx),
      formulario_(std::make_shared<ReportFonts>()),
      rota_(http, email, nullptr, formulario_, *this) {}

// Copies the settings into values, so what the operator changes after this call does not alter the
// context already handed to a step.
ContextoNFSe TelaNFSe::contexto(bool previa, const fs::path& rps) const {
  const AppState& e = ctx_.estado;
  ContextoNFSe c;
  c.previa = previa;
  c.municipioEscolhido = e.checked(C::R_NFSEPREFQUELMARINDA);
  // Follows whether the panel P_NFE is visible at this moment; there is no setting of its own.
  c.trocarEComercial = e.visible(C::P_NFE);
  c.arquivoRps = rps;
  c.pastaEntrada = e.text(C::E_PATHTXT);
  c.cnpjEmpresa = e.text(C::E_NETCODE);
  c.razaoSocial = e.text(C::E_NETRAZAO);
  c.tokenNFSe = e.text(C::E_NFSeTOKEN);
  c.automatico = cadeia_.automatico();
  // One reading of the clock serves both texts below, so hora equals the time part of momento even
  // when the second turns between the two lines.
  const TDateTime agora = ctx_.portas.relogio.agoraLocal();
  c.hora = FormatDateTime("hh:nn:ss", agora);
  c.momento = FormatDateTime("dd/mm/yyyy hh:nn:ss", agora);
  c.pastaNFSe = e.text(C::E_NFSePathCan);
  c.pastaNFSeRequisicao = e.text(C::E_NFSePathGeraXML);
  c.pastaNFSeXml = e.text(C::E_NFSePathRPS);
  c.pastaNFSePdf = e.text(C::E_NFSePathPDF);
  c.pastaNFSeTxt = e.text(C::E_NFSePathTXT);
  c.logoPrefeitura = e.text(C::E_PATHLOGOPREF);
  c.logoNFSe = e.text(C::E_PATHLOGONFSE);
  c.pastaCopiaPdf = e.text(C::E_PATHCAMPDF);
  c.copiarPdf = e.checked(C::C_SPDF);
  c.previaDanfse = e.checked(C::C_PREVIEWNFSe);
  c.copiasDanfse = e.value(C::S_NUMCOPIASNFSe);
  c.enviarEmail = e.checked(C::C_EMAILNFSe);
  c.hostProvedor = e.text(C::E_NFSEHOST);
  c.namespaceServico = e.text(C::E_NFSENAMESPACE);
  c.enderecoPrefeitura = e.text(C::E_SITENFSE);
  // Both controls count whole seconds: a value of 30 becomes a limit of 30 s.
  c.tempos.conexao = std::chrono::seconds(e.value(C::S_NFSECONEXAO));
  c.tempos.total = std::chrono::seconds(e.value(C::S_NFSETEMPO));
  c.pastaCa = pastaCa_;
  // The account is put together again at each call from the working folder's mail settings and the
  // window's state; the screen keeps no copy of it.
  c.conta = ConfiguracaoEmailLocal::Ler(e.text(C::E_CAMINHOEXE)).contaDoOperador(e);
  c.emailContador = e.text(C::E_EMAILCONT);
  c.emailBackup = e.text(C::E_EMAILBKP);
  c.pdfAoContador = e.checked(C::C_CONTPDF);
  c.assinaturaNome = e.text(C::E_EMAILNOME);
  c.assinaturaEmail = e.text(C::E_ID);
  c.assinaturaFone = e.text(C::E_EMAILFONE);
  return c;
}

// Only a preview is turned away while a sending runs; a sending is not, and may start inside
// another. An empty enviando_ means that none is under way.
void TelaNFSe::PROCNFSe(bool somentePrevia, const fs::path& rps) {
  // One route and one form: a preview while an RPS is on its way would fill the fields its
  // printout and mails still read.
  if (somentePrevia && !enviando_.empty()) {
    ctx_.portas.dialogs.mensagem("Aguarde o fim do envio do R.P.S. " +
                                 enviando_.filename().string() + " e tente de novo.");
    return;
  }
  // Holds the RPS of the outer sending, if there is one. When B starts while A is on its way,
  // enviando_ goes from A to B and back to A; after a lone sending it is empty again.
  fs::path antes = enviando_;
  if (!somentePrevia) enviando_ = rps;
  // Runs on every way out, an exception included; otherwise a failed sending would leave its name
  // behind and previews would be refused from then on. The swap cannot throw, as the noexcept
  // requires, whereas copying a path could.
  const ScopeExit fim([this, &antes]() noexcept { enviando_.swap(antes); });
  // The form prints through the window's printer of the moment.
  IFormulariosImpressos* formularios = ctx_.portas.formularios;
  // Asked for at each run because the forms may be absent or replaced between two of them; without
  // forms the route gets a null printer.
  rota_.definirImpressora(formularios ? formularios->impressora() : nullptr);
  rota_.PROCNFSe(contexto(somentePrevia, rps));
  // The poller is not started again after an RPS: automatic mode says so instead of showing
  // itself on while nothing polls.
  if (!somentePrevia && cadeia_.automatico()) cadeia_.desligarAutomatico();
}

// Only collects the inputs. The outcome comes back through mesPesquisado(), focarNumero() and
// mostrarDANFSe(), so nothing is returned here.
void TelaNFSe::localizarDANFSe() {
  const AppState& e = ctx_.estado;
  const fs::path trabalho = e.text(C::E_CAMINHOEXE);
  ContextoLocalizadorDANFSe c;
  c.pastaTrabalho = trabalho;
  // Trimmed, so blanks typed around the year do not become part of the search.
  c.anoBusca = Trim(e.text(C::C_ANOACHA));
  c.pastaVisualizacao = trabalho / "VEEvento";
  c.pastaEmail = e.text(C::E_PATHEMAIL);
  LocalizarDANFSe(c, e.value(C::S_ACHANFSE), *this);
}

void TelaNFSe::inicio() {
  // A preview while an NF-e is in the chain leaves its lamps and its duplicate's mark alone.
  if (cadeia_.doOperadorDuranteCadeia()) return;
  AppState& e = ctx_.estado;
  e.setVisible(C::P_DUPLICOK, false);
  for (Controle c : kLampadasEmail) e.setVisible(c, false);
  e.setVisible(C::B_AUT, false);
  // These lamps are put out by width and the mail lamps above by visibility, so each group has to
  // be lit again in its own way.
  for (Controle c : kLampadas) e.setWidth(c, 0);
  e.setVisible(C::L_XVALIDA, false);
  e.setVisible(C::L_XEMAIL, false);
  // Visible but at width 0 after the loop above, so it shows nothing until largura() widens it.
  e.setVisible(C::OK_EMAIL);
}

void TelaNFSe::status(std::string_view legenda) {
  ctx_.estado.setText(C::G_STATUS, std::string(legenda));
}
void TelaNFSe::largura(LampadaNFSe lampada, int pixels) {
  ctx_.estado.setWidth(Lampada(lampada), pixels);
}
void TelaNFSe::pausar(int milissegundos) {
  ctx_.portas.waiter.pausar(milissegundos);
}
void TelaNFSe::processarMensagens() {
  ctx_.portas.waiter.bombear();
}
void TelaNFSe::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
bool TelaNFSe::pergunta(std::string_view texto) {
  return ctx_.portas.dialogs.pergunta(texto);
}

// Splitting and joining again leaves "\n" as the only separator, whatever line ends the split
// recognises in the answer. With `mostrar` false the text is still replaced, and a memo already on
// screen stays there.
void TelaNFSe::resposta(std::string_view texto, bool mostrar) {
  ctx_.estado.setText(C::M_ERROS, Memo(SplitTextLines(std::string(texto))));
  if (mostrar) ctx_.estado.setVisible(C::M_ERROS);
}

void TelaNFSe::emailDestinatario(std::string_view enderecos) {
  ctx_.run.EmailDestinatario = enderecos;
}

// The three values describe one document and are replaced together. ChaveAtual is shared with the
// manifestation screen, which writes it too, so it holds the key of whichever wrote last.
void TelaNFSe::documentoAtual(std::string_view tipo, std::string_view numero,
                              std::string_view chave) {
  ctx_.run.TipoDocumentoAtual = tipo;
  ctx_.run.NumeroNFAtual = numero;
  ctx_.run.ChaveAtual = chave;
}

// The path is kept by the chain, not here, so the chain's entry follows the file the route
// reports.
void TelaNFSe::caminhoArquivo(const fs::path& caminho) {
  cadeia_.definirEntrada(caminho);
}
void TelaNFSe::apagarLampadasEmail() {
  lampadas_.apagar();
}
void TelaNFSe::mostrarProcNFe() {
  cadeia_.mostrarProcNFe();
}

void TelaNFSe::fim() {
  ctx_.estado.setChecked(C::C_GXML, false);
  cadeia_.mostrarProcNFe();
}

void TelaNFSe::log(std::string_view linha) {
  ctx_.portas.log.linha(linha);
}
// This and the next three calls are passed on unchanged; lampadas_ works on the same ctx_, so what
// it lights is what inicio() puts out.
void TelaNFSe::caixa(std::string_view texto) {
  lampadas_.caixa(texto);
}
void TelaNFSe::marcarFalha() {
  lampadas_.marcarFalha();
}
void TelaNFSe::painelErro(std::string_view linha1, std::string_view linha2,
                          std::string_view motivo) {
  lampadas_.painelErro(linha1, linha2, motivo);
}
void TelaNFSe::etapa(EtapaEnvioEmail etapa, std::size_t mensagem) {
  lampadas_.etapa(etapa, mensagem);
}

void TelaNFSe::mesPesquisado(const std::string& mes) {
  ctx_.estado.setText(C::C_MESACHA, mes);
}
void TelaNFSe::focarNumero() {
  ctx_.portas.janela.focar(C::S_ACHANFSE);
}

// Unlike the manifestation's proof, the report is also made visible, not just written to M_ERROS.
// The search screen is hidden last, once the viewer panel is already shown.
void TelaNFSe::mostrarDANFSe(const fs::path& pdf, const std::vector<std::string>& relatorio) {
  AppState& e = ctx_.estado;
  e.setText(C::WebBrowser5, pdf.string());
  for (Controle c : {C::Label209, C::L_WEB5, C::Q_WEB5}) e.setVisible(c, false);
  e.setVisible(C::B_PASTAVEE);
  e.setVisible(C::P_AVBOL);
  e.setText(C::M_ERROS, Memo(relatorio));
  e.setVisible(C::M_ERROS);
  e.setVisible(C::P_PESQXML, false);
  e.setVisible(C::L_INTERROG, false);
}

}  // namespace jox
