/*
 * Ties the settings controls to what they configure, and runs the page's opening and leaving. The
 * constructor hooks handlers onto the control state, so a changed control reaches the document
 * component, the DANFE options or a label with no separate apply step. Opening takes the settings
 * as one text; leaving normalises some fields, takes the text again and reports a difference once.
 * While a document is in the chain, both skip the parts that would reset its status or bring back
 * the start panel.
 */
#include "app/core/PaginaConfiguracao.h"

#include <filesystem>

#include "app/core/AparenciaJanela.h"
#include "app/core/BotoesEmissao.h"
#include "app/core/ConfigJox.h"
#include "app/core/DocumentSession.h"
#include "app/core/NomesCores.h"
#include "component/TZeltNFe.h"
#include "component/ssl/TDFeSSL.h"
#include "model/Modulo11.h"
#include "model/TextUtils.h"
#include "reports/TZeltNFeDANFeRL.h"

namespace jox {

namespace {

using C = Controle;

struct TipoEmissaoNaTela {
  Controle botao;
  TkdwTipoEmissao tipo;
  std::string_view legenda;
  Cor cor;  // kCorPadrao: the label keeps its colour
};

// Choosing a row without a colour of its own leaves the label as the previous row painted it:
// Contingência picked after EPEC still reads in red.
constexpr TipoEmissaoNaTela kTiposEmissao[] = {
    {C::R_NORMAL, teNormal, "Tipo de Emissão: Normal.", kCorPreta},
    {C::R_CONTINGENCIA, teContingencia, "Tipo de Emissão: Contingência.", kCorPadrao},
    {C::R_EPEC, teDPEC, "Tipo de Emissão: EPEC.", kCorVermelha},
    {C::R_FSDA, teFSDA, "Tipo de Emissão: FSDA.", kCorPadrao},
    {C::R_OFFLINE, teOffLine, "Tipo de Emissão: OffLine.", kCorVermelha},
    {C::R_SVCAN, teSVCAN, "Tipo de Emissão: SVCAN.", kCorVermelha},
    {C::R_SVCRS, teSVCRS, "Tipo de Emissão: SVCRS.", kCorPadrao},
};

constexpr std::pair<Controle, TinfAdcProd> kInfAdProd[] = {
    {C::R_DANFEINFADPRODSEP, infSeparadamente},
    {C::R_DANFEINFADPRODPROD, infDescricao},
    {C::R_DANFEINFADPRODNAO, infNenhum},
};

constexpr Controle kBotoesSsl[] = {C::R_SSL1, C::R_SSL2, C::R_SSL3, C::R_SSL23};

// The boxes that share the mail-authentication box's click handler.
constexpr Controle kCaixasDoMailAut[] = {C::C_MAILAUT,     C::C_DANFEEAN,        C::C_DANFEDETITEM,
                                         C::C_DANFEFANTA,  C::C_DANFEDETZEBRADO, C::C_CONTPDF};

constexpr Controle kLampadasDoPipeline[] = {C::OK_XML, C::OK_ASS,   C::OK_VALIDOU, C::OK_TXRX,
                                            C::OK_DANFE, C::OK_EMAIL, C::OK_TX};

constexpr Controle kLampadasDoEmail[] = {C::BE1, C::BE2, C::BE3, C::BE4, C::BE5,
                                         C::BE6, C::BE7, C::BE8, C::BE9};

constexpr std::string_view kSeparador = "/";

// 0 keeps the DANFE's own code column; another width must be one the forms can draw.
bool LarguraCodigoAceita(int largura) {
  // Both bounds are inclusive, and they are the same constants the refusal message quotes.
  return largura == 0 || (largura >= TZeltNFeDANFeRL::kLarguraCodProdMinima &&
                          largura <= TZeltNFeDANFeRL::kLarguraCodProdMaxima);
}

}  // namespace

PaginaConfiguracao::PaginaConfiguracao(AppContext& ctx, AparenciaJanela& aparencia)
    : ctx_(ctx), aparencia_(aparencia) {
  ligarManipuladores();
}

void PaginaConfiguracao::ligarManipuladores() {
  auto& estado = ctx_.estado;
  for (const auto& t : kTiposEmissao) {
    // Capturing the row by reference holds because the table has static storage and outlives the
    // handlers.
    estado.onChecked(t.botao, [this, &t] {
      ctx_.zelt.Configuracoes().Geral().SetFormaEmissao(t.tipo);
      ctx_.estado.setText(C::L_TPEMISSAO, std::string(t.legenda));
      if (t.cor != kCorPadrao) ctx_.estado.setColor(C::L_TPEMISSAO, t.cor);
    });
  }
  estado.onChecked(C::R_AMBHOMO, [this] { aplicarAmbiente(false); });
  estado.onChecked(C::R_AMBPROD, [this] { aplicarAmbiente(true); });
  // Either edit may complete or break its pair, so both call the same handler; the flag says which
  // environment the pair belongs to.
  for (Controle c : {C::E_IDCSCP, C::E_CSCP})
    estado.onChange(c, Prop::Text, [this] { aoMudarCsc(true); });
  for (Controle c : {C::E_IDCSCH, C::E_CSCH})
    estado.onChange(c, Prop::Text, [this] { aoMudarCsc(false); });
  // A certificate that names no CNPJ signs only the company's own documents.
  estado.onChange(C::E_CPFCNPJ, Prop::Text,
                  [this] { ctx_.zelt.SSL().CNPJEmpresa = ctx_.estado.text(C::E_CPFCNPJ); });
  // The init capture gives each handler its own copy of the mode, independent of the loop's
  // binding.
  for (const auto& [botao, modo] : kInfAdProd)
    estado.onChecked(botao, [this, modo = modo] { ctx_.danfe.ExibeInforAdicProduto = modo; });
  // Portrait has no room for the EAN column.
  estado.onChecked(C::R_DANFERETRATO, [this] { ctx_.estado.setChecked(C::C_DANFEEAN, false); });
  // Picking an SSL version implies mail authentication, so its box is ticked too; the handler
  // below does the reverse.
  for (Controle b : kBotoesSsl)
    estado.onChecked(b, [this] { ctx_.estado.setChecked(C::C_MAILAUT); });
  for (Controle caixa : kCaixasDoMailAut) {
    estado.onChange(caixa, Prop::Checked, [this] {
      // The test reads C_MAILAUT whichever of the boxes changed. With it ticked, a change of
      // C_DANFEEAN does nothing here; with it clear, the same change clears the four SSL buttons.
      if (ctx_.estado.checked(C::C_MAILAUT)) return;
      for (Controle b : kBotoesSsl) ctx_.estado.setChecked(b, false);
    });
  }
  estado.onChange(C::E_PATHTXT, Prop::Text, [this] {
    const std::string& pasta = ctx_.estado.text(C::E_PATHTXT);
    ctx_.estado.setText(C::L_TXTCAMINHO, pasta);
    if (pasta.empty()) return;
    // A folder that cannot be listed leaves the view as it was.
    std::error_code ec;
    // With the error_code overload a missing or unreadable path gives false instead of throwing
    // out of a change handler.
    if (std::filesystem::is_directory(pasta, ec)) ctx_.estado.setText(C::VETXT, pasta);
  });
  const auto pintarAmostra = [this] {
    // A name CorPorNome does not know, such as one still being typed, paints the sample white.
    ctx_.estado.setColor(C::QUADROCORALTERNA,
                         CorPorNome(ctx_.estado.text(C::E_CORALTERNA)).value_or(0xFFFFFF));
  };
  estado.onChange(C::E_CORALTERNA, Prop::Text, pintarAmostra);
  // The handler runs on changes only, so the colour already in the edit is painted once here.
  pintarAmostra();
  // Only accepted widths are remembered, so larguraCodigoAceita_ is a value aoSairDaLarguraCodigo
  // can put back after a refusal.
  estado.onChange(C::S_DANFELARGCOD, Prop::Value, [this] {
    const int largura = ctx_.estado.value(C::S_DANFELARGCOD);
    if (LarguraCodigoAceita(largura)) larguraCodigoAceita_ = largura;
  });
  // The control may already hold a value at binding time; one outside the range counts as 0.
  larguraCodigoAceita_ = LarguraCodigoAceita(estado.value(C::S_DANFELARGCOD)) ? estado.value(C::S_DANFELARGCOD) : 0;
}

bool PaginaConfiguracao::parCscCarregado(bool producao) const {
  // Trimming makes a field of blanks count as not given.
  const auto definido = [this](Controle c) { return !Trim(ctx_.estado.shownText(c)).empty(); };
  return producao ? definido(C::E_IDCSCP) && definido(C::E_CSCP)
                  : definido(C::E_IDCSCH) && definido(C::E_CSCH);
}

// Nothing is written unless both fields are given, so the component never receives half a pair. A
// false result is what makes aoMudarCsc clear the codes.
bool PaginaConfiguracao::aplicarCsc(bool producao) {
  if (!parCscCarregado(producao)) return false;
  auto& geral = ctx_.zelt.Configuracoes().Geral();
  geral.SetIdCSC(ctx_.estado.text(producao ? C::E_IDCSCP : C::E_IDCSCH));
  geral.SetCSC(ctx_.estado.text(producao ? C::E_CSCP : C::E_CSCH));
  // The authorities take the QR code of version 2 only; the bulletin sets it with its codes.
  geral.VersaoQRCode = veqr200;
  return true;
}

void PaginaConfiguracao::aplicarAmbiente(bool producao) {
  auto& estado = ctx_.estado;
  auto& conf = ctx_.zelt.Configuracoes();
  estado.setText(C::L_AMBIENTE, producao ? "Ambiente de: Produção." : "Ambiente de: Homologação.");
  estado.setColor(C::L_AMBIENTE, producao ? kCorPreta : kCorVermelha);
  // aoMudarCsc reads this value back to decide which pair is in use.
  conf.WebServices().Ambiente = producao ? taProducao : taHomologacao;
  aplicarCsc(producao);
}

void PaginaConfiguracao::aoMudarCsc(bool producao) {
  const bool emUso = ctx_.zelt.Configuracoes().WebServices().Ambiente == taProducao;
  // An edit to the idle environment's pair stops at the first test: with homologation in use, a
  // production edit compares true with false and returns before aplicarCsc could load the wrong
  // code.
  if (producao != emUso || aplicarCsc(producao)) return;
  // The pair of the environment in use was taken away (or is not whole yet): no QR code is made
  // with a code the operator no longer gives.
  auto& geral = ctx_.zelt.Configuracoes().Geral();
  geral.SetIdCSC("");
  geral.SetCSC("");
}

void PaginaConfiguracao::abrirConfiguracoes() {
  auto& estado = ctx_.estado;
  // Kept for sairDasConfiguracoes, which compares it with the settings as they stand on leaving.
  configuracaoAoAbrir_ = ConfigJox(ctx_, aparencia_).texto();
  estado.setVisible(C::P_FERRJOX, false);
  aparencia_.esmaecer();
  estado.setVisible(C::P_NFE, false);
  aparencia_.redimensionar(AparenciaJanela::kPrincipalLargura, AparenciaJanela::kPrincipalAltura);
  estado.setVisible(C::P_CONFIG);
  aparencia_.realcar();
  // A document in the chain keeps its lamps, and the start panel stays hidden: a second one
  // must not start.
  if (cadeiaOcupada && cadeiaOcupada()) return;
  // The status area starts clean for the next document.
  for (Controle c : kLampadasDoEmail) estado.setVisible(c, false);
  // These lamps are put out by width, not by visibility as the mail ones are.
  for (Controle c : kLampadasDoPipeline) estado.setWidth(c, 0);
  estado.setVisible(C::L_TXPENDENTE, false);
  estado.setVisible(C::L_XVALIDA, false);
  estado.setVisible(C::L_XEMAIL, false);
  // Visible again but at the width of 0 set above, so nothing shows until it is widened.
  estado.setVisible(C::OK_EMAIL);
  estado.setVisible(C::P_PROCNFE);
  HabilitarBotoesEmissao(estado);
  ctx_.portas.waiter.bombear();
}

// The width check's result is not needed: a refused width has already been replaced by the last
// accepted one, so leaving goes on.
void PaginaConfiguracao::aoSairDaPagina() {
  auto& estado = ctx_.estado;
  // A width typed and never confirmed is refused here, before config.jox can keep it.
  aoSairDaLarguraCodigo();
  for (Controle c : {C::E_ID, C::E_EMAILCONT, C::E_EMAILBKP, C::E_HOST})
    estado.setText(c, LowerCase(Trim(estado.text(c))));
}

void PaginaConfiguracao::sairDasConfiguracoes() {
  auto& estado = ctx_.estado;
  // Must come before the comparison below, so that the settings are compared in their final form
  // and a refused width does not count as a change.
  aoSairDaPagina();
  aparencia_.esmaecer();
  estado.setVisible(C::P_CONFIG, false);
  aparencia_.centralizar();
  estado.setVisible(C::P_NFE);
  // Back to the running chain: its end brings the buttons back and restarts the poller.
  if (!cadeiaOcupada || !cadeiaOcupada()) {
    estado.setVisible(C::PRETXT);
    estado.setVisible(C::B_AUT);
    // The caption serves as the automatic mode's flag; the match is exact, including the blank at
    // each end.
    if (estado.text(C::G_AUT) == " Parar a emissão ") estado.setTimerOn(Temporizador::T_1A1);
  }
  // An empty text means no opening was recorded, so no change is reported.
  const bool mudou = !configuracaoAoAbrir_.empty() &&
                     ConfigJox(ctx_, aparencia_).texto() != configuracaoAoAbrir_;
  // Cleared before the callback, so a second leave without a new opening reports nothing.
  configuracaoAoAbrir_.clear();
  if (mudou && aoMudarConfiguracao) aoMudarConfiguracao();
  aparencia_.realcar();
  // The document on its way keeps the settings it entered the chain with: the operator reads
  // that what was saved is for the next one.
  if (mudou && cadeiaOcupada && cadeiaOcupada())
    ctx_.portas.dialogs.mensagem(TextoAjustesDuranteEmissao(ctx_.documento.identificacao()));
}

std::string PaginaConfiguracao::TextoAjustesDuranteEmissao(
    const std::optional<DocumentSession::Identificacao>& documento) {
  // For model 65 and number 120 the middle reads "N.F.C.e. nº 120, que está sendo emitida,"; any
  // other model is called N.F.e. Without an identification the wording stays general.
  std::string texto = "Os ajustes alterados valem a partir da próxima N.F.e./N.F.C.e.; a ";
  if (documento)
    texto += std::string(documento->modelo == 65 ? "N.F.C.e." : "N.F.e.") + " nº " +
             std::to_string(documento->numero) + ", que está sendo emitida,";
  else
    texto += "emissão em andamento";
  return texto + " termina com os ajustes com que começou.";
}

void PaginaConfiguracao::aoSairDaPasta(Controle edit) {
  const std::string& t = ctx_.estado.text(edit);
  // A blank text is left alone, since adding the separator to an empty one would turn it into the
  // root folder. "/dados/xml" becomes "/dados/xml/".
  if (!Trim(t).empty() && !EndsWith(t, kSeparador)) ctx_.estado.setText(edit, t + std::string(kSeparador));
}

void PaginaConfiguracao::escolherPasta(Controle edit) {
  const auto pasta = ctx_.portas.dialogs.escolherPasta(ctx_.estado.text(C::E_CAMINHOEXE));
  // With no folder returned the edit keeps its text.
  if (!pasta) return;
  std::string t = pasta->string();
  if (!EndsWith(t, kSeparador)) t += kSeparador;
  ctx_.estado.setText(edit, t);
}

void PaginaConfiguracao::escolherCorAlternada() {
  const Cor atual = CorPorNome(ctx_.estado.text(C::E_CORALTERNA)).value_or(0xFFFFFF);
  const auto cor = ctx_.portas.dialogs.escolherCor(atual);
  if (!cor) return;
  ctx_.estado.setText(C::E_CORALTERNA, NomeDaCor(*cor));
  // Comes after the text, whose change handler paints the sample from the name; the exact colour
  // picked therefore has the last word.
  ctx_.estado.setColor(C::QUADROCORALTERNA, *cor);
}

void PaginaConfiguracao::Button2Click() { ctx_.estado.setEnabled(C::B_CONC); }

bool PaginaConfiguracao::aoSairDoCnpjContato(Controle edit) {
  // Holds either the text as typed, mask included, or "ERRO"; an empty edit therefore passes.
  ctx_.run.CNPJEmTeste = TESTACNPJ(ctx_.estado.text(edit));
  if (ctx_.run.CNPJEmTeste != "ERRO") return true;
  ctx_.portas.dialogs.mensagem("Atenção: O C.N.P.J. é inválido !!!");
  ctx_.portas.janela.focar(edit);
  return false;
}

bool PaginaConfiguracao::aoSairDaLarguraCodigo() {
  if (LarguraCodigoAceita(ctx_.estado.value(C::S_DANFELARGCOD))) return true;
  ctx_.portas.dialogs.mensagem("Largura do código inválida: use 0 (a largura do próprio formulário) ou um valor de " +
                               std::to_string(TZeltNFeDANFeRL::kLarguraCodProdMinima) + " a " +
                               std::to_string(TZeltNFeDANFeRL::kLarguraCodProdMaxima) + ".");
  // Restored before the focus returns, so the operator finds an accepted width in the box.
  ctx_.estado.setValue(C::S_DANFELARGCOD, larguraCodigoAceita_);
  ctx_.portas.janela.focar(C::S_DANFELARGCOD);
  return false;
}

std::string PaginaConfiguracao::TESTACNPJ(const std::string& texto) {
  // The mask is dropped for the calculation only. The first 12 digits give the two check digits,
  // which must equal digits 13 and 14: 112223330001 gives 81, so 11222333000181 passes. The length
  // test comes first because substr would throw on a text shorter than 12 digits.
  const std::string d = OnlyNumbers(texto);
  if (d.empty()) return texto;
  // Fewer than 14 digits: the missing check digits never match.
  if (d.size() < 14 || d.substr(12, 2) != DoisDigitosModulo11(d.substr(0, 12), kPesoMaiorCnpj))
    return "ERRO";
  return texto;
}

}  // namespace jox
