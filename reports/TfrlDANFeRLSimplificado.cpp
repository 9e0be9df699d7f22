/*
 * Lays out one NF-e as a simplified DANFE on a narrow roll, in two phases. The constructor builds
 * the empty form: bands, labels and memos at fixed pixel positions, with elements that depend on
 * the paper width noted in shared lists. When printing starts, RLNFeBeforePrint fits the margins
 * and width and fills the billing bands; bands with their own beforePrint callback then take their
 * texts from fpNFe as they come up. The two phases meet through element names, so a name changed
 * in a Criar method must change in its filling method too. The item index FNumItem links the
 * detail loop to the item band.
 */
#include "reports/TfrlDANFeRLSimplificado.h"

#include <algorithm>
#include <cassert>

#include "model/CodigosNFe.h"
#include "model/CodigosTributos.h"
#include "model/DocumentUtils.h"
#include "model/NumeroBR.h"
#include "model/TNFe.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/detail/ElementosBanda.h"
#include "reports/engine/ReportBarcode.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLayouter.h"

namespace jox {

using detail::Caixa;
using detail::Cancelado;
using detail::Data;
using detail::DataHora;
using detail::Denegado;
using detail::Dinheiro;
using detail::LinhaH;
using detail::NovoMemo;
using detail::NovoRotulo;

namespace {

FontSpec Times(double px, bool bold = false) { return FontSpec{"Times New Roman", px, bold, false}; }

// Designed sizes in pixels. They also give the starting left edge of the centred elements,
// (largura_ - size) / 2, which AjustarLargura works out again once the margins are known.
constexpr double kBarras = 260;
constexpr double kLogoLargura = 88;
constexpr double kLogoAltura = 65;

}  // namespace

// The order of the Criar calls is the order in which the bands join the report. The callbacks
// registered here capture this, and the lists hold pointers to elements that live in the bands, so
// the object must stay at its address and those elements must outlive the lists' use.
TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts)
    : TfrlDANFeRL(ADANFe, ANFe, fonts) {
  // One page as long as its content on a roll 90 mm wide.
  rlNFe_.pageWidth = ReportLayouter::MillimetresToPixels(kLarguraPapelMM);
  // Zero stands for no fixed height, which lets the roll run on for as many items as there are.
  rlNFe_.pageHeight = 0;
  CriarChave();
  CriarEmitente();
  CriarDadosGerais();
  CriarDestinatario();
  CriarItens();
  CriarTotais();
  CriarFatura();
  CriarDuplicatas();
  CriarTributos();
  ReportBand& rodape = rlNFe_.AddPageFooter("RLb05c_Lin_Itens", 2);
  larguraTotal_.push_back(&LinhaH(rodape, "RLDraw1", 0, 0, largura_));
  // Margins and billing rows depend on the settings and the document, so they wait for this
  // callback and are not settled in the constructor.
  rlNFe_.beforePrint = [this] { RLNFeBeforePrint(); };
}

TfrlDANFeRLSimplificado::~TfrlDANFeRLSimplificado() = default;

// Finds a band by the name it got in a Criar method. A missing name is a programming error, caught
// by the assert in builds that keep asserts, and not a case callers handle.
ReportBand& TfrlDANFeRLSimplificado::Banda(const std::string& nome) const {
  ReportBand* b = rlNFe_.Band(nome);
  assert(b && "band missing");
  return *b;
}

// ---------------------------------------------------------------------------------------------
// The designed form.

void TfrlDANFeRLSimplificado::CriarChave() {
  // The rows are stacked by hand: a 13 px font gives a 16 px label, so the last one runs from 106
  // to 122 and fits the band's 124. Moving one row means checking those below it.
  ReportBand& b = rlNFe_.AddTitle("rlb01_Chave", 124);
  b.autoExpand = true;
  auto linha = [&](const std::string& nome, const std::string& texto, double y, const FontSpec& fonte) {
    auto& l = NovoRotulo(b, nome, texto, 0, y, largura_, fonte.size + 3, fonte, 0, HAlign::Center);
    larguraTotal_.push_back(&l);
    return &l;
  };
  linha("RLLabel1", "DANFE Simplificado da NF-e", 2, Times(13, true));
  // The barcode goes into centrados_ and not larguraTotal_: its width stays at 260 px, and only
  // its left edge moves when the paper width changes.
  centrados_.push_back(&b.Add<ReportBarcode>("RLBarcode1", (largura_ - kBarras) / 2, 20, kBarras, 34));
  linha("RLLabel2", "CHAVE DE ACESSO", 58, Times(13, true));
  linha("RLlChave", "", 75, Times(9));
  linha("RLlDescricao", "Protocolo de Autorização:", 90, Times(13));
  linha("RLlProtocolo", "", 106, Times(13));
  b.beforePrint = [this](BandContext&) { return rlb01_ChaveBeforePrint(); };
}

void TfrlDANFeRLSimplificado::CriarEmitente() {
  ReportBand& b = rlNFe_.AddTitle("RLb02_Emitente", 145);
  b.autoExpand = true;
  larguraTotal_.push_back(&LinhaH(b, "RLDraw2", 0, 0, largura_));
  // The pointer is kept because the logo is moved twice later: AjustarLargura centres it, and
  // RLb02_EmitenteBeforePrint may enlarge it. As designed it ends at 4 + 65 = 69, just above the
  // memo at 72.
  logo_ = &b.Add<ReportImage>("RLiLogo", (largura_ - kLogoLargura) / 2, 4, kLogoLargura, kLogoAltura);
  logo_->stretch = true;
  auto& memo = NovoMemo(b, "RLmEmitente", 0, 72, largura_, 13, Times(11), 0, HAlign::Center);
  memo.autoHeight = true;
  larguraTotal_.push_back(&memo);
  b.beforePrint = [this](BandContext&) { return RLb02_EmitenteBeforePrint(); };
}

void TfrlDANFeRLSimplificado::CriarDadosGerais() {
  ReportBand& b = rlNFe_.AddColumnHeader("RLb03_DadosGerais", 88);
  larguraTotal_.push_back(&LinhaH(b, "RLDraw3", 0, 0, largura_));
  larguraTotal_.push_back(
      &NovoRotulo(b, "RLlTipoEmissao", "EMISSÃO NORMAL", 0, 3, largura_, 19, Times(16), 0, HAlign::Center));
  // The box and the label over it share left edge 4 and width 22, so the centred digit falls
  // inside the box. They are not in larguraTotal_ and stay at the left on paper of any width.
  Caixa(b, "RLsEntradaSaida", 4, 26, 22, 22);
  NovoRotulo(b, "RLlEntradaSaida", "", 4, 28, 22, 18, Times(14, true), 0, HAlign::Center);
  NovoRotulo(b, "RLLabel3", "0 - ENTRADA / 1 - SAÍDA", 32, 30, 200, 14, Times(11));
  larguraTotal_.push_back(&NovoRotulo(b, "lblNumero", "", 0, 52, largura_, 16, Times(13), 0, HAlign::Center));
  larguraTotal_.push_back(&NovoRotulo(b, "RLlEmissao", "", 0, 69, largura_, 16, Times(13), 0, HAlign::Center));
  b.beforePrint = [this](BandContext&) { return RLb03_DadosGeraisBeforePrint(); };
}

void TfrlDANFeRLSimplificado::CriarDestinatario() {
  // The designed positions assume that the message line at 20 is shown. Without a message,
  // RLb04_DestinatarioBeforePrint moves the memo up and shortens the band.
  ReportBand& b = rlNFe_.AddColumnHeader("RLb04_Destinatario", 56);
  b.autoExpand = true;
  larguraTotal_.push_back(&LinhaH(b, "RLDraw4", 0, 0, largura_));
  larguraTotal_.push_back(
      &NovoRotulo(b, "RLLabel4", "DESTINATÁRIO", 0, 3, largura_, 16, Times(13, true), 0, HAlign::Center));
  larguraTotal_.push_back(
      &NovoRotulo(b, "RLlMsgTipoEmissao", "", 0, 20, largura_, 16, Times(13, true), 0, HAlign::Center));
  auto& memo = NovoMemo(b, "RLmDestinatario", 0, 38, largura_, 13, Times(11), 0, HAlign::Center);
  memo.autoHeight = true;
  larguraTotal_.push_back(&memo);
  b.beforePrint = [this](BandContext&) { return RLb04_DestinatarioBeforePrint(); };
}

void TfrlDANFeRLSimplificado::CriarItens() {
  // The heading has two rows, and the item band below repeats its x positions and widths. Change a
  // column in both places, or captions and values no longer line up.
  ReportBand& c = rlNFe_.AddColumnHeader("rlb05a_Cab_Itens", 32);
  larguraTotal_.push_back(&LinhaH(c, "RLDraw5", 0, 0, largura_));
  const FontSpec f = Times(11);
  NovoRotulo(c, "RLLabel5", "Item", 0, 2, 28, 13, f);
  NovoRotulo(c, "RLLabel6", "Codigo", 30, 2, 78, 13, f);
  NovoRotulo(c, "RLLabel7", "Descrição do Produto", 110, 2, 180, 13, f);
  NovoRotulo(c, "RLLabel8", "Cfop", 0, 16, 28, 13, f);
  NovoRotulo(c, "rlCST", "Cst", 30, 16, 32, 13, f);
  NovoRotulo(c, "RLLabel9", "Qtd", 62, 16, 50, 13, f, 0, HAlign::Right);
  NovoRotulo(c, "RLLabel10", "Und", 114, 16, 30, 13, f, 0, HAlign::Center);
  NovoRotulo(c, "RLLabel11", "V.Unit. (R$)", 146, 16, 75, 13, f, 0, HAlign::Right);
  // The last column starts at 223 and takes the rest of the line. Being in larguraTotal_, it
  // widens with the paper while its left edge stays, so the value remains flush with the right
  // margin.
  auto& vItem = NovoRotulo(c, "RLLabel12", "V.Item (R$)", 223, 16, largura_ - 223, 13, f, 0, HAlign::Right);
  larguraTotal_.push_back(&vItem);
  larguraTotal_.push_back(&LinhaH(c, "RLDraw6", 0, 31, largura_));

  ReportDetail& d = rlNFe_.AddDetail("subItens");
  // Called with the record index, it leaves that index in FNumItem for
  // rlb05b_Desc_ItensBeforePrint. False ends the loop, at once when there are no items. On that
  // last call FNumItem equals the count, so it is a valid index only while a record is printing.
  d.record = [this](int i) {
    FNumItem = i;
    return i < fpNFe->Det.Count();
  };
  ReportBand& b = rlNFe_.AddDetailBand(d, "rlb05b_Desc_Itens", 31);
  b.autoExpand = true;
  NovoRotulo(b, "RLlItem", "", 0, 1, 28, 13, f);
  NovoMemo(b, "RLmCodigo", 30, 1, 78, 13, f).autoHeight = true;
  auto& descricao = NovoMemo(b, "RLmDescricao", 110, 1, largura_ - 110, 13, f);
  descricao.autoHeight = true;
  larguraTotal_.push_back(&descricao);
  // The second row stays under the first however the description grows.
  auto segunda = [&](const std::string& nome, double x, double w, HAlign a) -> ReportLabel& {
    auto& l = NovoRotulo(b, nome, "", x, 15, w, 13, f, 0, a);
    l.anchor = ReportElement::Anchor::Bottom;
    return l;
  };
  segunda("RLlCFOP", 0, 28, HAlign::Left);
  segunda("RLlCST", 30, 32, HAlign::Left);
  segunda("RLlQuantidade", 62, 50, HAlign::Right);
  segunda("RLlUnidade", 114, 30, HAlign::Center);
  segunda("RLlValorUnitario", 146, 75, HAlign::Right);
  larguraTotal_.push_back(&segunda("RLlValor", 223, largura_ - 223, HAlign::Right));
  // Anchored to the foot like the second row, so the rule closes the item below a description of
  // several lines and does not cut through it.
  auto& linha = LinhaH(b, "RLDraw7", 0, 30, largura_);
  linha.anchor = ReportElement::Anchor::Bottom;
  larguraTotal_.push_back(&linha);
  b.beforePrint = [this](BandContext&) { return rlb05b_Desc_ItensBeforePrint(); };
}

void TfrlDANFeRLSimplificado::CriarTotais() {
  ReportBand& b = rlNFe_.AddBody("rlb06a_Totais", 36);
  b.autoExpand = true;
  // The two memos are left out of larguraTotal_: each takes half the width, and adding the full
  // difference to both would make them overlap. AjustarLargura sets them itself.
  NovoMemo(b, "RLmTotaisLegendas", 0, 3, largura_ / 2, 15, Times(13)).autoHeight = true;
  NovoMemo(b, "RLmTotaisValores", largura_ / 2, 3, largura_ / 2, 15, Times(13), 0, HAlign::Right).autoHeight = true;
  auto& linha = LinhaH(b, "RLDraw8", 0, 35, largura_);
  linha.anchor = ReportElement::Anchor::Bottom;
  larguraTotal_.push_back(&linha);
  b.beforePrint = [this](BandContext&) { return RLb06a_TotaisBeforePrint(); };
}

void TfrlDANFeRLSimplificado::CriarFatura() {
  ReportBand& b = rlNFe_.AddBody("rlbFaturaReal", 38);
  larguraTotal_.push_back(&NovoRotulo(b, "RLLabel13", "FATURA", 0, 2, largura_, 10, Times(8, true)));
  struct C {
    const char* legenda;
    const char* valor;
    const char* texto;
    double x, w;
    HAlign a;
  };
  // 4 px between the cells: a value made smaller to fit keeps 1 mm from its neighbour's.
  const C colunas[] = {
      {"rllFaturaPagamentoLegenda", "rllFaturaPagamento", "PAGAMENTO", 0, 81, HAlign::Left},
      {"rllFaturaNumeroLegenda", "rllFaturaNumero", "NÚMERO", 85, 49, HAlign::Left},
      {"rllFaturaOriginalLegenda", "rllFaturaOriginal", "Valor", 138, 50, HAlign::Right},
      {"rllFaturaDescontoLegenda", "rllFaturaDesconto", "Desconto", 192, 46, HAlign::Right},
      {"rllFaturaLiquidoLegenda", "rllFaturaLiquido", "Valor Liquido", 242, 56, HAlign::Right}};
  // Captions stand at 14 and values at 24 under the names PreencherFatura looks up. The cells are
  // not in larguraTotal_, so the columns keep their places, ending at 242 + 56 = 298, whatever the
  // margins.
  for (const C& c : colunas) {
    NovoRotulo(b, c.legenda, c.texto, c.x, 14, c.w, 9, Times(7), 0, c.a);
    NovoRotulo(b, c.valor, "", c.x, 24, c.w, 11, Times(9), 0, c.a);
  }
  auto& linha = LinhaH(b, "RLDraw9", 0, 37, largura_);
  larguraTotal_.push_back(&linha);
}

void TfrlDANFeRLSimplificado::CriarDuplicatas() {
  // The 26 px hold only the title, the captions and the rule. CarregarDuplicatas adds the rows
  // from y = 26 down, and PreencherDuplicatas makes the band taller to hold them.
  ReportBand& b = rlNFe_.AddBody("rlbFatura", 26);
  larguraTotal_.push_back(&NovoRotulo(b, "RLLabel14", "DUPLICATAS", 0, 2, largura_, 10, Times(8, true)));
  NovoRotulo(b, "RLLabel15", "Nº DUPLICATA", 0, 13, 100, 9, Times(7));
  NovoRotulo(b, "RLLabel16", "VENC.", 100, 13, 90, 9, Times(7), 0, HAlign::Right);
  larguraTotal_.push_back(&NovoRotulo(b, "RLLabel17", "VALOR", 190, 13, largura_ - 190, 9, Times(7), 0, HAlign::Right));
  larguraTotal_.push_back(&LinhaH(b, "RLDraw10", 0, 23, largura_));
}

void TfrlDANFeRLSimplificado::CriarTributos() {
  ReportBand& b = rlNFe_.AddBody("rlb06b_Tributos", 40);
  larguraTotal_.push_back(&LinhaH(b, "RLDraw11", 0, 0, largura_));
  // This memo has a fixed height of 30 px and the band does not expand, so a longer text needs
  // both heights changed.
  auto& tributos = NovoMemo(b, "rllTributos", 0, 4, largura_, 30, Times(11), 0, HAlign::Center);
  larguraTotal_.push_back(&tributos);
  b.beforePrint = [this](BandContext&) { return RLb06b_TributosBeforePrint(); };
}

}  // namespace jox

namespace jox {

// ---------------------------------------------------------------------------------------------
// Filling.

void TfrlDANFeRLSimplificado::RLNFeBeforePrint() {
  rlNFe_.title = "NF-e: " + FormatarNumeroBR(static_cast<double>(fpNFe->Ide.nNF), "000,000,000");
  // The order matters: AjustarLargura reads the margins settled here, and PreencherCobranca places
  // the instalment rows by the width AjustarLargura leaves in largura_.
  TDFeReportBandas::AjustarMargem(rlNFe_, fpDANFe);
  AjustarLargura();
  // The column header prints before the first item: its caption follows the regime now.
  Banda("rlb05a_Cab_Itens").Get<ReportLabel>("rlCST").text =
      fpNFe->Emit.CRT == crtSimplesNacional ? "Csosn" : "Cst";
  PreencherCobranca();
}

void TfrlDANFeRLSimplificado::AjustarLargura() {
  // Usable width in pixels: the page less both margins, which are kept in millimetres. The floor
  // of 100 below keeps very wide margins from giving a zero or negative width.
  const double w = rlNFe_.pageWidth - ReportLayouter::MillimetresToPixels(rlNFe_.marginLeft) -
                   ReportLayouter::MillimetresToPixels(rlNFe_.marginRight);
  const double novo = std::max(100.0, w);
  // Adds the difference instead of setting the width, so elements that start further right also
  // keep their distance from the margin. If largura_ goes from 300 to 320, the item value at x =
  // 223 grows from 77 to 97 and ends at 320.
  for (ReportElement* e : larguraTotal_) e->width += novo - largura_;
  for (ReportElement* e : centrados_) e->left = (novo - e->width) / 2;
  logo_->left = (novo - logo_->width) / 2;
  // The two totals share the width.
  ReportBand& totais = Banda("rlb06a_Totais");
  totais.Find("RLmTotaisLegendas")->width = novo / 2;
  totais.Find("RLmTotaisValores")->SetBounds(novo / 2, 3, novo / 2, 15);
  // Updated last, because the loop above needs the old width for its difference. A further call
  // with the same margins then adds zero.
  largura_ = novo;
}

bool TfrlDANFeRLSimplificado::rlb01_ChaveBeforePrint() {
  ReportBand& b = Banda("rlb01_Chave");
  // The ID carries a text prefix before the key. The barcode gets the bare digits, the label below
  // it the formatted key.
  const std::string chave = OnlyNumbers(fpNFe->infNFe.ID);
  b.Get<ReportBarcode>("RLBarcode1").data = chave;
  b.Get<ReportLabel>("RLlChave").text = FormatAccessKey(chave);
  const TProcNFe& proc = fpNFe->procNFe;
  auto& descricao = b.Get<ReportLabel>("RLlDescricao");
  // The general caption, with its colon, remains for other emission types and for a status that
  // none of the cases below matches, such as 0 before any answer has arrived.
  descricao.text = "Protocolo de Autorização:";
  if (fpNFe->Ide.tpEmis == teNormal || fpNFe->Ide.tpEmis == teSCAN) {
    // 100 and 150 are the two status values treated as authorized, here and in the recipient's
    // message.
    if (proc.cStat == 100 || proc.cStat == 150) descricao.text = "Protocolo de Autorização";
    else if (Cancelado(proc.cStat)) descricao.text = "Protocolo de Homologação de Cancelamento";
    else if (Denegado(proc.cStat)) descricao.text = "Protocolo de Denegação de Uso";
  }
  // A protocol given in the settings replaces the document's own. Otherwise number and receipt
  // time are joined, and a time of 0 counts as absent, so no date is printed for it.
  b.Get<ReportLabel>("RLlProtocolo").text =
      !fpDANFe.Protocolo.empty() ? fpDANFe.Protocolo
                                 : proc.nProt + " " + (proc.dhRecbto == 0 ? std::string() : DataHora(proc.dhRecbto));
  return true;
}

std::string TfrlDANFeRLSimplificado::Endereco(const std::string& xLgr, const std::string& nro,
                                             const std::string& xCpl, const std::string& xBairro,
                                             const std::string& xMun, const std::string& UF) {
  // "Rua A", "10", no complement, "Centro", "Recife", "PE" gives "Rua A, 10, Centro, Recife/ PE".
  // With number "0" it starts "Rua A, Centro", with an empty number "Rua A, , Centro". City and
  // state are added without a test.
  std::string out = xLgr;
  // A number "0" stands for none; an empty one still leaves its comma.
  if (nro != "0") out += ", " + nro;
  if (!xCpl.empty()) out += ", " + xCpl;
  if (!xBairro.empty()) out += ", " + xBairro;
  return out + ", " + xMun + "/ " + UF;
}

bool TfrlDANFeRLSimplificado::RLb02_EmitenteBeforePrint() {
  ReportBand& b = Banda("RLb02_Emitente");
  auto& memo = b.Get<ReportMemo>("RLmEmitente");
  if (fpDANFe.ExpandeLogoMarca) {
    // Runs after AjustarLargura, so these bounds replace the centred position. The logo ends at 13
    // + 108 = 121, the memo starts at 124, and the height of 188 leaves it 188 - 124 - 2 = 62 px.
    logo_->SetBounds(2, 13, 284, 108);
    logo_->stretch = true;
    b.height = 188;
    memo.top = logo_->Bottom() + 3;
  }
  // Must follow the enlargement above, since it overrides the height and memo position set there.
  // Without a logo the text takes its place: from top 4 in a band of 80 it gets 80 - 4 - 2 = 74
  // px.
  if (!TDFeReportBandas::CarregarLogo(*logo_, fpDANFe.Logo)) {
    b.height = 80;
    memo.top = logo_->top;
  }
  // The memo fills the band down to its foot and grows it only when its text needs more.
  memo.height = std::max(13.0, b.height - memo.top - 2);
  const TEmit& e = fpNFe->Emit;
  const TenderEmit& end = e.EnderEmit;
  memo.text = fpDANFe.ManterNomeImpresso(e.xNome, e.xFant) + "\r\n" +
              Endereco(end.xLgr, end.nro, end.xCpl, end.xBairro, end.xMun, end.UF) + "\r\nCNPJ: " +
              FormatCNPJCPF(e.CNPJCPF) + " IE: " + e.IE;
  return true;
}

bool TfrlDANFeRLSimplificado::RLb03_DadosGeraisBeforePrint() {
  ReportBand& b = Banda("RLb03_DadosGerais");
  const TIde& ide = fpNFe->Ide;
  // Only these two types change the label; the others keep the text given in CriarDadosGerais.
  if (ide.tpEmis == teContingencia || ide.tpEmis == teFSDA)
    b.Get<ReportLabel>("RLlTipoEmissao").text = "CONTINGENCIA FS-DA";
  // Prints the code alone; its meaning is in the fixed caption beside the box.
  b.Get<ReportLabel>("RLlEntradaSaida").text = TipoNFeToCodigo(ide.tpNF);
  b.Get<ReportLabel>("lblNumero").text = "Número: " + FormatarNumeroBR(static_cast<double>(ide.nNF), "000,000,000") +
                                         " - Série: " + FormatarNumeroBR(static_cast<double>(ide.serie), "000");
  b.Get<ReportLabel>("RLlEmissao").text = "Emissão: " + DataHora(ide.dEmi);
  return true;
}

bool TfrlDANFeRLSimplificado::RLb04_DestinatarioBeforePrint() {
  ReportBand& b = Banda("RLb04_Destinatario");
  const TDest& d = fpNFe->Dest;
  const TenderDest& end = d.EnderDest;
  b.Get<ReportMemo>("RLmDestinatario").text = d.xNome + "\r\n" +
                                              Endereco(end.xLgr, end.nro, end.xCpl, end.xBairro, end.xMun, end.UF) +
                                              "\r\nCPF/CNPJ: " + FormatCNPJCPF(d.CNPJCPF) + " IE: " + d.IE;
  // The later message replaces the earlier; a cancelled or denied document says so whatever
  // else applies, contingency included.
  const int cStat = fpNFe->procNFe.cStat;
  // An empty message means there is nothing to warn about, as for an authorized document in
  // production with normal emission; the line is then hidden.
  std::string mensagem;
  if (fpNFe->Ide.tpAmb == taHomologacao) mensagem = "HOMOLOGAÇÂO - SEM VALOR FISCAL";
  // A status of 0 means no answer yet and gives no message. Any other status that is not
  // authorized, cancelled or denied shows the reason that came with it.
  if (cStat > 0 && cStat != 100 && cStat != 150 && !Cancelado(cStat) && !Denegado(cStat))
    mensagem = fpNFe->procNFe.xMotivo;
  if (fpNFe->Ide.tpEmis == teContingencia || fpNFe->Ide.tpEmis == teFSDA)
    mensagem = "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos";
  // Cancellation can come from the settings or from the status, and it is tested first, so a
  // document marked cancelled in the settings says so even if its status is a denial.
  if (fpDANFe.Cancelada() || Cancelado(cStat)) mensagem = "NF-e CANCELADA";
  else if (Denegado(cStat)) mensagem = "NF-e DENEGADA";
  auto& linha = b.Get<ReportLabel>("RLlMsgTipoEmissao");
  linha.text = mensagem;
  linha.visible = !mensagem.empty();
  // Memo and band move by the same 18 px, the room of the message line, so the space under the
  // memo is equal in both cases. The band still expands for the three lines of text.
  b.Find("RLmDestinatario")->top = linha.visible ? 38 : 20;
  b.height = linha.visible ? 56 : 38;
  return true;
}

std::string TfrlDANFeRLSimplificado::DescricaoComInfAd(const std::string& xProd, const std::string& infAdProd) {
  // The extra information follows after a blank line: "Caneta" with "azul" prints "Caneta", an
  // empty line, then "InfAd: azul". The description memo and its band grow to fit.
  return infAdProd.empty() ? xProd : xProd + "\r\n\r\nInfAd: " + infAdProd;
}

bool TfrlDANFeRLSimplificado::rlb05b_Desc_ItensBeforePrint() {
  ReportBand& b = Banda("rlb05b_Desc_Itens");
  // Relies on the record callback having set FNumItem for this row. The index counts from 0 and
  // the printed number from 1, so the first item shows 001.
  const TDetCollectionItem& item = fpNFe->Det.Items(FNumItem);
  const TProd& p = item.Prod;
  const TICMS& icms = item.Imposto.ICMS;
  b.Get<ReportLabel>("RLlItem").text = IntToZeroPadded(FNumItem + 1, 3);
  b.Get<ReportMemo>("RLmCodigo").text = fpDANFe.ManterCodigo(p.cEAN, p.cProd);
  b.Get<ReportMemo>("RLmDescricao").text = DescricaoComInfAd(p.xProd, item.infAdProd);
  b.Get<ReportLabel>("RLlQuantidade").text = fpDANFe.FormatarQuantidade(p.qCom.ToDouble(), true);
  b.Get<ReportLabel>("RLlCFOP").text = p.CFOP;
  const bool simples = fpNFe->Emit.CRT == crtSimplesNacional;
  // The origin digit comes first, then the code of the issuer's regime: origin 0 with CST 00
  // prints 000, with CSOSN 102 it prints 0102. RLNFeBeforePrint picks the column caption by the
  // same CRT test, so the two must change together.
  b.Get<ReportLabel>("RLlCST").text =
      OrigemMercadoriaToCodigo(icms.orig) + (simples ? CSOSNIcmsToCodigo(icms.CSOSN) : CSTIcmsToCodigo(icms.CST));
  b.Get<ReportLabel>("RLlValorUnitario").text = fpDANFe.FormatarValorUnitario(p.vUnCom);
  b.Get<ReportLabel>("RLlUnidade").text = p.uCom;
  b.Get<ReportLabel>("RLlValor").text = Dinheiro(p.vProd);
  return true;
}

bool TfrlDANFeRLSimplificado::RLb06a_TotaisBeforePrint() {
  ReportBand& b = Banda("rlb06a_Totais");
  // Captions and values are separate memos in the same font and pair up by line number, so a line
  // added to one needs its partner in the other.
  b.Get<ReportMemo>("RLmTotaisLegendas").text = "Qtde Total de Itens\r\nValor Total";
  // Counts item lines, not units: two lines of five pieces each print 2.
  b.Get<ReportMemo>("RLmTotaisValores").text =
      std::to_string(fpNFe->Det.Count()) + "\r\n" + Dinheiro(fpNFe->Total.ICMSTot.vNF);
  return true;
}

bool TfrlDANFeRLSimplificado::RLb06b_TributosBeforePrint() {
  const TICMSTot& t = fpNFe->Total.ICMSTot;
  const double vNF = t.vNF.ToDouble();
  // The share of the taxes in the invoice total: 31.20 of 200.00 gives 15.6. A total of zero would
  // divide by zero, so the share is then 0.
  const double percentual = vNF > 0 ? t.vTotTrib.ToDouble() / vNF * 100 : 0;
  Banda("rlb06b_Tributos").Get<ReportMemo>("rllTributos").text =
      "Valor aprox. dos tributos: " + Dinheiro(t.vTotTrib) + "(" + Dinheiro(percentual) + "%)(Fonte: IBPT)";
  return true;
}

// The two billing bands have no beforePrint callback of their own, so their visibility, texts and
// height are settled here, before the bands are laid out.
void TfrlDANFeRLSimplificado::PreencherCobranca() {
  PreencherFatura();
  PreencherDuplicatas();
}

void TfrlDANFeRLSimplificado::PreencherFatura() {
  ReportBand& b = Banda("rlbFaturaReal");
  const TFat& fat = fpNFe->Cobr.Fat;
  const bool temFatura = !fat.nFat.empty();
  std::string pagamento = "Fatura";
  // The rule for layout 4.0 and later: the band needs both the setting and an invoice number.
  // Older layouts may relax it below.
  bool mostra = fpDANFe.ExibeCampoFatura && temFatura;
  // Before 4.0 the payment indicator supplies the first cell. Cash and term payments show the band
  // even without an invoice number; other values keep the rule above and so still need one.
  if (fpNFe->infNFe.Versao() < 4.0) {
    switch (fpNFe->Ide.indPag) {
      case ipVista:
        pagamento = "PAGAMENTO A VISTA";
        mostra = fpDANFe.ExibeCampoFatura;
        break;
      case ipPrazo:
        pagamento = "PAGAMENTO A PRAZO";
        mostra = fpDANFe.ExibeCampoFatura;
        break;
      default:
        pagamento = "OUTROS";
        break;
    }
  }
  b.visible = mostra;
  b.Get<ReportLabel>("rllFaturaPagamento").text = pagamento;
  const char* legendas[][2] = {{"rllFaturaNumeroLegenda", "NÚMERO"},
                               {"rllFaturaOriginalLegenda", "Valor"},
                               {"rllFaturaDescontoLegenda", "Desconto"},
                               {"rllFaturaLiquidoLegenda", "Valor Liquido"}};
  // Without an invoice number the captions are cleared along with their values, so a band shown
  // only for its payment text has no empty columns under headings.
  for (auto& l : legendas) b.Get<ReportLabel>(l[0]).text = temFatura ? l[1] : "";
  b.Get<ReportLabel>("rllFaturaNumero").text = temFatura ? fat.nFat : "";
  b.Get<ReportLabel>("rllFaturaOriginal").text = temFatura ? Dinheiro(fat.vOrig) : "";
  b.Get<ReportLabel>("rllFaturaDesconto").text = temFatura ? Dinheiro(fat.vDesc) : "";
  b.Get<ReportLabel>("rllFaturaLiquido").text = temFatura ? Dinheiro(fat.vLiq) : "";
}

void TfrlDANFeRLSimplificado::PreencherDuplicatas() {
  ReportBand& b = Banda("rlbFatura");
  b.visible = fpNFe->Cobr.Dup.Count() > 0;
  // Leaves before any row is created; the hidden band keeps its designed height.
  if (!b.visible) return;
  // Every instalment prints: the band is as tall as its rows.
  const int n = CarregarDuplicatas();
  // 26 px of heading plus 13 per row: three instalments give 65, and the third row, at 26 + 2 * 13
  // = 52 and 12 high, ends at 64.
  b.height = 26 + 13.0 * n;
}

// Creates the rows here because their number is known only with the document. Each call adds a new
// set of labels, so it expects a band that has no rows yet. The labels are not in larguraTotal_
// and take their final width from largura_, which is why AjustarLargura must run first.
int TfrlDANFeRLSimplificado::CarregarDuplicatas() {
  ReportBand& b = Banda("rlbFatura");
  const auto& dups = fpNFe->Cobr.Dup;
  for (int i = 0; i < dups.Count(); ++i) {
    const TDupCollectionItem& dup = dups.Items(i);
    const double y = 26 + 13.0 * i;
    // The suffix counts from 1 and gives each row's labels their own names within the band, such
    // as rllFatNum1 and rllFatNum2.
    const std::string n = std::to_string(i + 1);
    NovoRotulo(b, "rllFatNum" + n, dup.nDup, 0, y, 100, 12, Times(9));
    NovoRotulo(b, "rllFatData" + n, Data(dup.dVenc), 100, y, 90, 12, Times(9), 0, HAlign::Right);
    NovoRotulo(b, "rllFatValor" + n, Dinheiro(dup.vDup), 190, y, largura_ - 190, 12, Times(9), 0, HAlign::Right);
  }
  return dups.Count();
}

}  // namespace jox
