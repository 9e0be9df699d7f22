/*
 * Builds and fills two narrow-paper receipts for an electronic consumer invoice, the sale and its
 * cancellation, as sets of bands. A report is assembled once, on first request, with placeholder
 * texts and sizes. At print time a report-level hook draws the QR code and fills texts the bands
 * share; band hooks then set what is left, stack their visible elements and fix the band's height,
 * or return false to drop the band. Detail callbacks leave the current item and payment in
 * fNumItem and fNumPagto for those hooks. The report-level hook has to run first, because the
 * bands rely on its work.
 */
#include "reports/TZeltNFeDANFCeRLFr.h"

#include <QImage>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "component/TZeltNFe.h"
#include "model/DateTime.h"
#include "model/DocumentUtils.h"
#include "model/NumeroBR.h"
#include "model/TNFe.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "reports/DesenharQRCodeNaImagem.h"
#include "reports/TDFeReportBandas.h"
#include "reports/detail/ElementosBanda.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLayouter.h"
#include "reports/engine/ReportLine.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportShape.h"

namespace jox {

namespace {

// Colours are 0xRRGGBB. This red marks the notice printed in place of the access key.
constexpr std::uint32_t kVermelhoRecibo = 0xFF0000;
constexpr std::uint32_t kPrata = 0xC0C0C0;
// Shown when the component has no system line of its own.
constexpr char kSistemaPadrao[] = "joxPlau";

double Mm(double mm) {
  return ReportLayouter::MillimetresToPixels(mm);
}
FontSpec ArialRecibo(double px, bool bold = false, bool italic = false) {
  return FontSpec{"Arial", px, bold, italic};
}


// Takes its width from the band as it is now, so NovaBanda has to size the band before this is
// called. Position 0, 0 and height 10 are placeholders: a band hook sets the real ones, usually
// through Empilhar.
ReportMemo& Memo(ReportBand& b, const std::string& nome, const FontSpec& fonte,
                 HAlign alinhamento = HAlign::Center, const std::string& texto = "") {
  double w = b.width;
  auto& m = b.Add<ReportMemo>(nome, 0, 0, w, 10);
  m.font = fonte;
  m.align = alinhamento;
  m.text = texto;
  return m;
}

// A title and its value are often two labels on the same row, the title aligned left and the value
// aligned right over the full band width, so the value ends at the band's edge however long it is.
ReportLabel& Rotulo(ReportBand& b, const std::string& nome, double x, double y, double w,
                    const FontSpec& fonte, HAlign alinhamento = HAlign::Left,
                    const std::string& texto = "") {
  auto& l = b.Add<ReportLabel>(nome, x, y, w, 11);
  l.font = fonte;
  l.align = alinhamento;
  l.text = texto;
  return l;
}

// A rule: a 2 px line in an 8 px row.
void Regra(ReportBand& b, const std::string& nome, double y) {
  // Three pixels above and three below centre the line in its row: 3 + 2 + 3 = 8. Hooks that move
  // a rule later keep the same offsets.
  auto& l = b.Add<ReportLine>(nome, 0, y + 3, b.width, 2);
  l.penWidth = 2;
}

}  // namespace

// No report is built here; rlVenda and rlCancelamento do that on first use. The settings and the
// document are read later still, at build and print time.
TZeltNFeDANFCeRLFr::TZeltNFeDANFCeRLFr(TZeltNFeDANFCeRL& owner, const TNFe& nfe, ReportFonts& fonts)
    : fZeltNFeDANFCeRL(owner), nfe_(nfe), fonts_(fonts) {}

TZeltNFeDANFCeRLFr::~TZeltNFeDANFCeRLFr() = default;

// Built on the first call and kept, so later calls return the same report and a reference to it
// stays good while this object lives. Whatever can change between two prints therefore has to be
// set again in the print hooks, not only in the Montar methods.
BandReport& TZeltNFeDANFCeRLFr::rlVenda() {
  if (!venda_) MontarVenda();
  return *venda_;
}

BandReport& TZeltNFeDANFCeRLFr::rlCancelamento() {
  if (!cancelamento_) MontarCancelamento();
  return *cancelamento_;
}

std::unique_ptr<BandReport> TZeltNFeDANFCeRLFr::NovoRelatorio() const {
  auto r = std::make_unique<BandReport>();
  Geometria(*r);
  // The title is the document's ID cut down to its digits, which leaves the bare access key
  // without the letters in front of it.
  r->title = OnlyNumbers(nfe_.infNFe.ID);
  return r;
}

void TZeltNFeDANFCeRLFr::Geometria(BandReport& r) const {
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  // The paper is a whole number of millimetres; the page is as long as the receipt.
  r.pageWidth = Mm(c.LarguraPapelMM());
  r.pageHeight = 0;
  // The margins are passed on as the component stores them, while the page width above is already
  // in pixels. LarguraConteudo converts the same margins itself, so a change of unit here has to
  // be matched there.
  r.marginLeft = c.MargemEsquerda;
  r.marginRight = c.MargemDireita;
  r.marginTop = c.MargemSuperior;
  r.marginBottom = c.MargemInferior;
  r.creator = "joxPlau";
  r.author = "joxPlau";
}

// Paper width less both side margins, in pixels. NovaBanda derives every band's width from it.
double TZeltNFeDANFCeRLFr::LarguraConteudo() const {
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  return Mm(c.LarguraPapelMM()) - Mm(c.MargemEsquerda) - Mm(c.MargemDireita);
}

// Insets the band by the margin on both sides: with a content width of 280 px and a margin worth 8
// px, left is 8 and width is 264. The floor of 1 px keeps the width positive when the margins use
// up the paper. Call it before adding elements, since Memo and Rotulo users copy the band's width.
ReportBand& TZeltNFeDANFCeRLFr::NovaBanda(BandReport&, ReportBand& b, double margemMM) const {
  b.left = Mm(margemMM);
  b.width = std::max(1.0, LarguraConteudo() - 2 * Mm(margemMM));
  return b;
}

// Places the elements one under another from y and returns the y below the last visible one.
// Hidden elements take no room, so callers hide a line by clearing visible first. Starting at 1
// with heights 11, hidden and 11 gives tops 1 and 12 and returns 23. Text, font and width must be
// final before the call, because the heights are measured here.
double TZeltNFeDANFCeRLFr::Empilhar(const std::vector<ReportElement*>& elementos, double y) {
  for (ReportElement* e : elementos) {
    if (!e->visible) continue;
    e->top = y;
    if (auto* m = dynamic_cast<ReportMemo*>(e)) {
      // The height is measured here once, so the memo's own automatic sizing is switched off to
      // keep it from competing with the stacked layout.
      m->autoHeight = false;
      m->height = m->TextHeight(fonts_);
    } else if (auto* l = dynamic_cast<ReportLabel*>(e)) {
      l->height = fonts_.LineHeight(l->font);
    }
    y += e->height;
  }
  return y;
}

// ---------------------------------------------------------------------------------------------
// Texts.

std::string TZeltNFeDANFCeRLFr::TextoEnderecoEmitente() const {
  // Each part brings its own separator and is skipped with it when empty, so no stray comma or
  // dash is left behind. A street "Rua A" with number "10", no complement, district "Centro" and
  // city "Recife" gives "Rua A, 10 Centro - Recife".
  const TenderEmit& e = nfe_.Emit.EnderEmit;
  std::string out = e.xLgr;
  if (!e.nro.empty()) out += ", " + e.nro;
  if (!e.xCpl.empty()) out += " " + e.xCpl;
  if (!e.xBairro.empty()) out += " " + e.xBairro;
  if (!e.xMun.empty()) out += " - " + e.xMun;
  if (!e.UF.empty()) out += " - " + e.UF;
  // The postal code is numeric, and zero or less means there is none to print.
  if (e.CEP > 0) out += " " + FormatCEP(e.CEP);
  if (!e.fone.empty()) out += " Fone: " + FormatPhone(e.fone);
  // The state registration's mask differs from state to state, so the issuer's UF goes along with
  // the number.
  if (!nfe_.Emit.IE.empty()) out += " I.E.: " + FormatIE(nfe_.Emit.IE, e.UF);
  return out;
}

std::string TZeltNFeDANFCeRLFr::TextoDocumentosEmitente() const {
  // Masked as the sale receipt prints it, whether the document stores it masked or not.
  std::string out = "CNPJ:" + FormatCNPJCPF(nfe_.Emit.CNPJCPF);
  if (!nfe_.Emit.IE.empty()) out += " IE:" + nfe_.Emit.IE;
  if (!nfe_.Emit.IM.empty()) out += " IM:" + nfe_.Emit.IM;
  return out;
}

// Lets the description take whatever width the rest of the line leaves. The description is padded
// to 10 characters, then 11 and so on, until the whole line measures at least the memo's width
// less 40 px. With a 280 px memo the target is 240: if 30 characters measure 236 and 31 measure
// 241, the 31-character line is returned. It measures with the memo's current font and width, so
// rlVendaBeforePrint must have refreshed both.
std::string TZeltNFeDANFCeRLFr::EncaixarDescricaoItem(int item, const std::string& modelo) {
  ReportMemo& memo = rlVenda().Band("rlbDetItem")->Get<ReportMemo>("mLinhaItem");
  const double alvo = memo.width - 40;
  // An empty result means there is no room at all. rlbDetItemBeforePrint tests the same 40 px
  // before choosing a fitted mode, so that an item is not printed blank.
  if (alvo <= 0) return "";
  const std::string descricao = Trim(nfe_.Det.Items(item).Prod.xProd);
  std::string linha;
  // Each step adds a character; the bound only guards a font without widths.
  for (std::size_t n = 10; n < 10000; ++n) {
    linha = ReplaceAll(modelo, "[DesProd]", PadRight(descricao, n, ' '));
    if (fonts_.TextWidth(memo.font, linha) >= alvo) break;
  }
  return linha;
}

std::string TZeltNFeDANFCeRLFr::LinhaItemUnica(int item) {
  const TProd& p = nfe_.Det.Items(item).Prod;
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  // Everything but the description is already final text here; [DesProd] is the slot that
  // EncaixarDescricaoItem widens until the line is full. Quantity, unit, unit price and total thus
  // end up near the right edge on every item.
  const std::string modelo = IntToZeroPadded(p.nItem, 3) + " " + c.ManterCodigo(p.cEAN, p.cProd) +
                             " [DesProd] " + c.FormatarQuantidade(p.qCom.ToDouble(), false) + " " +
                             Trim(p.uCom) + " X " + c.FormatarValorUnitario(p.vUnCom) + " " +
                             detail::Dinheiro(p.vProd);
  return EncaixarDescricaoItem(item, modelo);
}

std::string TZeltNFeDANFCeRLFr::TextoTotalItemEspacejado(int item, double largura) {
  const TProd& p = nfe_.Det.Items(item).Prod;
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  // The bars separate the pieces that EspacejarTextoGrafico spreads over the given width, less 10
  // px. It measures with FonteLinhaItem, the same font the memo gets before printing; a different
  // font there would break the spacing.
  const std::string texto = "|" + c.FormatarQuantidade(p.qCom.ToDouble(), false) + "|" +
                            Trim(p.uCom) + " X " + c.FormatarValorUnitario(p.vUnCom) + "|" +
                            detail::Dinheiro(p.vProd);
  return TDFeReportBandas::EspacejarTextoGrafico(texto, largura - 10, c.FonteLinhaItem, fonts_);
}

std::vector<std::string> TZeltNFeDANFCeRLFr::LinhasItemDuasLinhas(int item) {
  const TProd& p = nfe_.Det.Items(item).Prod;
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  ReportMemo& total = rlVenda().Band("rlbDetItem")->Get<ReportMemo>("mLinhaTotalItem");
  // The first entry goes to mLinhaItem and the second to mLinhaTotalItem; rlbDetItemBeforePrint
  // relies on that order. The description is fitted to a single line here, unlike in
  // LinhasItemPadrao.
  return {EncaixarDescricaoItem(item, IntToZeroPadded(p.nItem, 3) + " " +
                                          c.ManterCodigo(p.cEAN, p.cProd) + " [DesProd]"),
          TextoTotalItemEspacejado(item, total.width)};
}

// Keeps the whole description and lets the memo wrap it, so nothing depends on a minimum width.
// That is why this is the fallback for paper too narrow for the fitted modes. Additional item
// information is appended as it comes, and skipped when it is only blanks.
std::vector<std::string> TZeltNFeDANFCeRLFr::LinhasItemPadrao(int item) {
  const TProd& p = nfe_.Det.Items(item).Prod;
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  ReportMemo& total = rlVenda().Band("rlbDetItem")->Get<ReportMemo>("mLinhaTotalItem");
  std::string linha =
      IntToZeroPadded(p.nItem, 3) + " " + c.ManterCodigo(p.cEAN, p.cProd) + " " + Trim(p.xProd);
  const std::string adicional = c.ManterinfAdProd(nfe_, item);
  if (!Trim(adicional).empty()) linha += adicional;
  return {linha, TextoTotalItemEspacejado(item, total.width)};
}

// The QR text stored in the document wins, so a reprint shows the same code. Otherwise the linked
// component builds it from the document's key, totals and digest. With neither, the result is
// empty and no code is drawn.
std::string TZeltNFeDANFCeRLFr::TextoQRCode() const {
  if (!Trim(nfe_.infNFeSupl.qrCode).empty()) return nfe_.infNFeSupl.qrCode;
  TZeltNFe* zelt = fZeltNFeDANFCeRL.ZeltNFe();
  if (!zelt) return "";
  // A foreign ID takes precedence over the CPF or CNPJ, which is reduced to digits. For a consumer
  // who is not identified this is empty.
  const std::string consumidor =
      !nfe_.Dest.idEstrangeiro.empty() ? nfe_.Dest.idEstrangeiro : OnlyNumbers(nfe_.Dest.CNPJCPF);
  return zelt->GetURLQRCode(nfe_.Ide.cUF, nfe_.Ide.tpAmb, OnlyNumbers(nfe_.infNFe.ID), consumidor,
                            nfe_.Ide.dEmi, nfe_.Total.ICMSTot.vNF, nfe_.Total.ICMSTot.vICMS,
                            nfe_.signature.DigestValue, nfe_.infNFe.Versao());
}

void TZeltNFeDANFCeRLFr::DesenharQRCode() {
  // Cleared first, so a reprint whose text is now empty does not keep the code from the print
  // before. The bands take a null image as "no QR code".
  qrCode_.reset();
  const std::string texto = TextoQRCode();
  if (texto.empty()) return;
  auto img = std::make_shared<QImage>();
  DesenharQRCodeNaImagem(texto, *img);
  qrCode_ = img;
}

std::string TZeltNFeDANFCeRLFr::TextoSistema() const {
  const std::string& sistema = fZeltNFeDANFCeRL.Sistema;
  return sistema.empty() ? kSistemaPadrao : sistema + "        ";
}

// Same order of preference as the QR text: the document's own address, then the component's for
// the state, environment and version, then nothing.
std::string TZeltNFeDANFCeRLFr::URLConsulta() const {
  if (!nfe_.infNFeSupl.urlChave.empty()) return nfe_.infNFeSupl.urlChave;
  TZeltNFe* zelt = fZeltNFeDANFCeRL.ZeltNFe();
  return zelt ? zelt->GetURLConsultaNFCe(nfe_.Ide.cUF, nfe_.Ide.tpAmb, nfe_.infNFe.Versao()) : "";
}

// Picks the first identification present: foreign ID, then CPF or CNPJ by length. Up to 11
// characters after trimming count as a CPF, more as a CNPJ, so 11 digits print as CPF and 14 as
// CNPJ. The unidentified wording appears only when both fields are empty, and then no name is
// added.
std::string TZeltNFeDANFCeRLFr::TextoConsumidor(bool cancelamento) const {
  const TDest& d = nfe_.Dest;
  if (d.idEstrangeiro.empty() && d.CNPJCPF.empty()) return "CONSUMIDOR NÃO IDENTIFICADO";
  std::string out;
  if (!d.idEstrangeiro.empty()) {
    out = (cancelamento ? "CONSUMIDOR ID Estrangeiro: " : "CONSUMIDOR Id. Estrangeiro: ") +
          d.idEstrangeiro;
  } else if (Trim(d.CNPJCPF).size() <= 11) {
    out = "CONSUMIDOR CPF: " + FormatCPF(d.CNPJCPF);
  } else {
    out = "CONSUMIDOR CNPJ: " + FormatCNPJ(d.CNPJCPF);
  }
  // The cancellation prints the name in the same text; the sale on a line of its own.
  if (cancelamento) out += " " + d.xNome;
  return out;
}

// Joins the parts that are not blank with single spaces: "Rua A", "10", "" and "Centro" give "Rua
// A 10 Centro". An empty result makes the sale receipt hide the line.
std::string TZeltNFeDANFCeRLFr::TextoEnderecoConsumidor() const {
  const TenderDest& e = nfe_.Dest.EnderDest;
  std::string out;
  for (const std::string& parte : {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun}) {
    std::string t = Trim(parte);
    if (t.empty()) continue;
    if (!out.empty()) out += " ";
    out += t;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The sale receipt.

void TZeltNFeDANFCeRLFr::MontarVenda() {
  // The member is set before any band is added, because the text helpers reach the report through
  // rlVenda, which would start building again if it were still null.
  venda_ = NovoRelatorio();
  BandReport& r = *venda_;
  MontarCabecalhoVenda(r);
  MontarItensVenda(r);
  // Created ahead of the totals because MontarTotaisVenda attaches its bands as headers of this
  // detail, which is what puts the totals over the payments.
  ReportDetail& pagamentos = r.AddDetail("rlsbPagamentos");
  // Asked for each index in turn: it leaves the index where the payment band's hook finds it and
  // returns false one past the last payment. With no payments the first call already returns
  // false.
  pagamentos.record = [this](int i) {
    fNumPagto = i;
    return i < nfe_.pag.Count();
  };
  MontarTotaisVenda(r, pagamentos);
  MontarPagamentosVenda(r, pagamentos);
  MontarConsumidorVenda(r);
  MontarQRCodeVenda(r);
  MontarRodapeVenda(r);
  r.beforePrint = [this] { rlVendaBeforePrint(); };
}

// The cliché, the document's title and the test or contingency notice.
void TZeltNFeDANFCeRLFr::MontarCabecalhoVenda(BandReport& r) {
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  ReportDetail& cabecalho = r.AddDetail("rlbsCabecalho");
  // A detail with exactly one record, so its band prints once.
  cabecalho.record = [](int i) { return i < 1; };
  ReportBand& cliche = NovaBanda(r, r.AddDetailBand(cabecalho, "rlbDadosCliche", 40), 2);
  auto& logo = cliche.Add<ReportImage>("imgLogo", 0, 0, c.TamanhoLogoWidth, c.TamanhoLogoHeight);
  // Stays hidden until rlVendaBeforePrint has loaded a picture; rlbDadosClicheBeforePrint reads
  // the image's size only when this is visible.
  logo.visible = false;
  Memo(cliche, "lNomeFantasia", ArialRecibo(12, true));
  Memo(cliche, "lRazaoSocial", ArialRecibo(9));
  Memo(cliche, "lEndereco", ArialRecibo(9));
  cliche.beforePrint = [this](BandContext& ctx) { return rlbDadosClicheBeforePrint(ctx.band); };

  ReportBand& msg = NovaBanda(r, r.AddBody("rlbMsgDANFe", 12), 2);
  msg.autoExpand = true;
  Memo(msg, "lMsgDANFCe", ArialRecibo(7, true), HAlign::Center,
       "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA")
      .autoHeight = true;

  ReportBand& cont = NovaBanda(r, r.AddBody("rlbMsgContingencia", 24), 2);
  auto& prata = cont.Add<ReportShape>("shpContingencia", 0, 0, cont.width, 24);
  prata.fill = kPrata;
  prata.pen.reset();
  prata.anchor = ReportElement::Anchor::Stretch;
  Memo(cont, "mMsgContingencia", ArialRecibo(9, true));
  cont.beforePrint = [this](BandContext& ctx) {
    const TIde& ide = nfe_.Ide;
    // An ordinary issue in the production environment needs no notice, so the band is dropped.
    // Otherwise up to two notices are joined: a test document issued in contingency and still
    // without a protocol prints four lines, the test notice first.
    if (ide.tpEmis == teNormal && ide.tpAmb != taHomologacao) return false;
    std::string texto;
    if (ide.tpAmb == taHomologacao)
      texto = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\r\nSEM VALOR FISCAL";
    if (ide.tpEmis != teNormal && nfe_.procNFe.nProt.empty())
      texto += std::string(texto.empty() ? "" : "\r\n") +
               "EMITIDA EM CONTINGÊNCIA\r\nPendente de Autorização";
    auto& m = ctx.band.Get<ReportMemo>("mMsgContingencia");
    m.text = texto;
    // Two pixels are left above and below the text, and the grey shape then takes the band's new
    // height so that it covers the notice however many lines it has.
    ctx.band.height = std::max(4.0, Empilhar({&m}, 2) + 2);
    ctx.band.Find("shpContingencia")->height = ctx.band.height;
    return true;
  };
}

// The items' legend, then each item with its discount and surcharge lines.
void TZeltNFeDANFCeRLFr::MontarItensVenda(BandReport& r) {
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  ReportBand& legenda = NovaBanda(r, r.AddBody("rlbLegenda", 12), 2);
  auto& lLegenda =
      Rotulo(legenda, "lLegendaItens", 0, 1, legenda.width, c.FonteLinhaItem, HAlign::Right);
  lLegenda.font.bold = true;
  legenda.beforePrint = [this](BandContext& ctx) {
    if (fResumido) return false;
    auto& l = ctx.band.Get<ReportLabel>("lLegendaItens");
    // Spread with the same 10 px allowance as the items' total line. The label's own font is
    // passed because it is bold, and so wider than the items' font.
    l.text = TDFeReportBandas::EspacejarTextoGrafico("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total",
                                                     l.width - 10, l.font, fonts_);
    return true;
  };

  ReportDetail& itens = r.AddDetail("rlsbDetItem");
  // Leaves the item's index for the item, discount and surcharge bands, which all read fNumItem.
  // In the summarised receipt the first call returns false, so no item prints.
  itens.record = [this](int i) {
    fNumItem = i;
    return !fResumido && i < nfe_.Det.Count();
  };
  ReportBand& det = NovaBanda(r, r.AddDetailBand(itens, "rlbDetItem", 12), 2);
  Memo(det, "mLinhaItem", c.FonteLinhaItem, HAlign::Left);
  Memo(det, "mLinhaTotalItem", c.FonteLinhaItem, HAlign::Left);
  det.beforePrint = [this](BandContext& ctx) { return rlbDetItemBeforePrint(ctx.band); };

  const double recuo = Mm(3);
  ReportBand& desc = NovaBanda(r, r.AddDetailBand(itens, "rlbDescItem", 24), 2);
  Rotulo(desc, "lTitDesconto", recuo, 0, 100, ArialRecibo(9), HAlign::Left, "Desconto");
  Rotulo(desc, "lDesconto", desc.width - 54, 0, 54, ArialRecibo(9), HAlign::Right);
  Rotulo(desc, "lTitLiquidoDesc", recuo, 12, 100, ArialRecibo(9), HAlign::Left, "Valor Líquido");
  Rotulo(desc, "lLiquidoDesc", desc.width - 54, 12, 54, ArialRecibo(9), HAlign::Right);
  // Prints when the item has a discount or a surcharge and the component wants these lines. For a
  // product of 100 with a discount of 10 and no surcharge, the band is 24 px high and shows the
  // discount and a net value of 90. If there is also a surcharge, it shrinks to the 12 px discount
  // row and the net value is left to rlbOutroItem, so it appears once.
  desc.beforePrint = [this](BandContext& ctx) {
    const TProd& p = nfe_.Det.Items(fNumItem).Prod;
    const Decimal4 a = p.vFrete + p.vSeg + p.vOutro;
    const Decimal4 d = p.vDesc;
    if (fResumido || !fZeltNFeDANFCeRL.ImprimeDescAcrescItem ||
        (d <= Decimal4() && a <= Decimal4()))
      return false;
    ReportBand& b = ctx.band;
    b.Get<ReportLabel>("lDesconto").text = FormatarNumeroBR(d, "-,0.00");
    const bool soDesconto = a <= Decimal4();
    b.height = soDesconto ? 24 : 12;
    // Set on every item, both ways: the band is reused, and a value left from the previous item
    // would hide or show the wrong row.
    b.Find("lTitLiquidoDesc")->visible = soDesconto;
    b.Find("lLiquidoDesc")->visible = soDesconto;
    b.Get<ReportLabel>("lLiquidoDesc").text = detail::Dinheiro(p.vProd - d);
    return true;
  };

  ReportBand& outro = NovaBanda(r, r.AddDetailBand(itens, "rlbOutroItem", 24), 2);
  Rotulo(outro, "lTitAcrescimo", recuo, 0, 100, ArialRecibo(9), HAlign::Left, "Acréscimo");
  Rotulo(outro, "lAcrescimo", outro.width - 64, 0, 64, ArialRecibo(9), HAlign::Right);
  Rotulo(outro, "lTitLiquidoAcresc", recuo, 12, 100, ArialRecibo(9), HAlign::Left, "Valor Líquido");
  Rotulo(outro, "lLiquidoAcresc", outro.width - 64, 12, 64, ArialRecibo(9), HAlign::Right);
  // Freight, insurance and other costs count together as the surcharge. The net value also takes
  // off the discount: 5 + 100 - 10 gives 95, the only net figure printed for such an item.
  outro.beforePrint = [this](BandContext& ctx) {
    const TProd& p = nfe_.Det.Items(fNumItem).Prod;
    const Decimal4 a = p.vFrete + p.vSeg + p.vOutro;
    if (fResumido || !fZeltNFeDANFCeRL.ImprimeDescAcrescItem || a <= Decimal4()) return false;
    ctx.band.Get<ReportLabel>("lAcrescimo").text = FormatarNumeroBR(a, "+,0.00");
    ctx.band.Get<ReportLabel>("lLiquidoAcresc").text = detail::Dinheiro(a + p.vProd - p.vDesc);
    return true;
  };
  ReportBand& gap = NovaBanda(r, r.AddDetailFooter(itens, "rlbGap", 2), 2);
  gap.beforePrint = [this](BandContext&) { return !fResumido; };
}

// The totals, over the payments.
void TZeltNFeDANFCeRLFr::MontarTotaisVenda(BandReport& r, ReportDetail& pagamentos) {
  const TICMSTot& tot = nfe_.Total.ICMSTot;
  ReportBand& total = NovaBanda(r, r.AddDetailHeader(pagamentos, "rlbTotal", 24), 2);
  Rotulo(total, "lTitQtdTotalItens", 0, 0, 200, ArialRecibo(9, true), HAlign::Left,
         "QTD. TOTAL DE ITENS");
  Rotulo(total, "lQtdTotalItensVal", 0, 0, total.width, ArialRecibo(9, true), HAlign::Right);
  Rotulo(total, "lTitTotal", 0, 12, 200, ArialRecibo(9, true), HAlign::Left, "VALOR TOTAL R$");
  Rotulo(total, "lTotal", 0, 12, total.width, ArialRecibo(9, true), HAlign::Right);
  // The reference points into nfe_, not at a local, so it is still good when the hook runs after
  // this method has returned, and the figures are read at print time.
  total.beforePrint = [this, &tot](BandContext& ctx) {
    ctx.band.Get<ReportLabel>("lQtdTotalItensVal").text = IntToZeroPadded(nfe_.Det.Count(), 3);
    // Products plus services, before surcharges and discounts. With products of 100, surcharges of
    // 5, a discount of 10 and a vNF of 95, the receipt reads 100, +5, -10 and then 95 to pay.
    ctx.band.Get<ReportLabel>("lTotal").text =
        detail::Dinheiro(tot.vProd + nfe_.Total.ISSQNtot.vServ);
    return true;
  };
  // Captures the document's totals by reference and is itself copied into the hooks below, so both
  // compute the sum afresh when they print.
  auto acrescimos = [&tot] { return tot.vFrete + tot.vSeg + tot.vOutro; };
  ReportBand& acresc = NovaBanda(r, r.AddDetailHeader(pagamentos, "rlbTotalAcrescimo", 12), 2);
  Rotulo(acresc, "lTitTotalAcrescimo", 0, 0, 200, ArialRecibo(9), HAlign::Left, "Acréscimos R$");
  Rotulo(acresc, "lTotalAcrescimo", 0, 0, acresc.width, ArialRecibo(9), HAlign::Right);
  acresc.beforePrint = [acrescimos](BandContext& ctx) {
    if (acrescimos() <= Decimal4()) return false;
    ctx.band.Get<ReportLabel>("lTotalAcrescimo").text = "+" + detail::Dinheiro(acrescimos());
    return true;
  };
  ReportBand& descontos = NovaBanda(r, r.AddDetailHeader(pagamentos, "rlbTotalDesconto", 12), 2);
  Rotulo(descontos, "lTitTotalDesconto", 0, 0, 200, ArialRecibo(9), HAlign::Left, "Descontos R$");
  Rotulo(descontos, "lTotalDesconto", 0, 0, descontos.width, ArialRecibo(9), HAlign::Right);
  descontos.beforePrint = [&tot](BandContext& ctx) {
    if (tot.vDesc <= Decimal4()) return false;
    ctx.band.Get<ReportLabel>("lTotalDesconto").text = "-" + detail::Dinheiro(tot.vDesc);
    return true;
  };
  ReportBand& apagar = NovaBanda(r, r.AddDetailHeader(pagamentos, "rlbTotalAPagar", 12), 2);
  Rotulo(apagar, "lTitTotalAPagar", 0, 0, 200, ArialRecibo(9, true), HAlign::Left,
         "VALOR A PAGAR R$");
  Rotulo(apagar, "lTotalAPagar", 0, 0, apagar.width, ArialRecibo(9, true), HAlign::Right);
  // The amount due appears only when a surcharge or a discount makes it worth telling apart from
  // the total above. It is the document's vNF as stored, not a sum worked out here.
  apagar.beforePrint = [acrescimos, &tot](BandContext& ctx) {
    if (acrescimos() <= Decimal4() && tot.vDesc <= Decimal4()) return false;
    ctx.band.Get<ReportLabel>("lTotalAPagar").text = detail::Dinheiro(tot.vNF);
    return true;
  };
}

// Each payment under its title, and the change.
void TZeltNFeDANFCeRLFr::MontarPagamentosVenda(BandReport& r, ReportDetail& pagamentos) {
  ReportBand& titulo = NovaBanda(r, r.AddDetailHeader(pagamentos, "rlbPagamentoTitulo", 12), 2);
  Rotulo(titulo, "lTitFormaPagamento", 0, 0, 200, ArialRecibo(9, true), HAlign::Left,
         "FORMA DE PAGAMENTO");
  Rotulo(titulo, "lTitValorPago", 0, 0, titulo.width, ArialRecibo(9, true), HAlign::Right,
         "Valor Pago");
  ReportBand& pag = NovaBanda(r, r.AddDetailBand(pagamentos, "rlbPagamento", 12), 2);
  // The name stops 70 px short of the right edge, leaving that space for the amount in the label
  // that overlaps this row.
  Rotulo(pag, "lMeioPagamento", 0, 0, pag.width - 70, ArialRecibo(9));
  Rotulo(pag, "lPagamento", 0, 0, pag.width, ArialRecibo(9), HAlign::Right);
  pag.beforePrint = [this](BandContext& ctx) {
    const TpagCollectionItem& p = nfe_.pag.Items(fNumPagto);
    ctx.band.Get<ReportLabel>("lMeioPagamento").text =
        fZeltNFeDANFCeRL.ManterDescricaoPagamentos(p);
    ctx.band.Get<ReportLabel>("lPagamento").text = detail::Dinheiro(p.vPag);
    return true;
  };
  ReportBand& troco = NovaBanda(r, r.AddDetailFooter(pagamentos, "rlbTroco", 12), 2);
  Rotulo(troco, "lTitTroco", 0, 0, 200, ArialRecibo(9), HAlign::Left, "Troco R$");
  Rotulo(troco, "lTroco", 0, 0, troco.width, ArialRecibo(9), HAlign::Right);
  // A zero or negative amount drops the line, so a payment of the exact sum prints no change.
  troco.beforePrint = [this](BandContext& ctx) {
    // The document's change, or the component's when the document carries none.
    Decimal4 valor = nfe_.pag.vTroco.IsZero() ? fZeltNFeDANFCeRL.vTroco : nfe_.pag.vTroco;
    if (valor <= Decimal4()) return false;
    ctx.band.Get<ReportLabel>("lTroco").text = detail::Dinheiro(valor);
    return true;
  };
}

// The access key, the consumer with the protocol, and the fiscal message.
void TZeltNFeDANFCeRLFr::MontarConsumidorVenda(BandReport& r) {
  ReportBand& chave = NovaBanda(r, r.AddBody("rlbChaveDeAcesso", 40), 2);
  Memo(chave, "lTitConsulteChave", ArialRecibo(9, true), HAlign::Center,
       "Consulte pela Chave de Acesso em");
  // A label rather than a memo: the address has to stay on one line, so its font is reduced to fit
  // instead of the text being wrapped.
  Rotulo(chave, "lURLConsulta", 0, 0, chave.width, ArialRecibo(13), HAlign::Center);
  Memo(chave, "lChaveDeAcesso", ArialRecibo(9));
  chave.beforePrint = [this](BandContext& ctx) { return rlbChaveDeAcessoBeforePrint(ctx.band); };

  ReportBand& consumidor = NovaBanda(r, r.AddBody("rlbConsumidor", 40), 2);
  // The order of this list is the printed order, since the hook stacks the band's elements as they
  // were added. The same names with a "1" at the end are used in rlbQRLateral, and
  // rlVendaBeforePrint finds both sets by name; rename them together.
  for (const char* nome : {"lConsumidor", "lNomeConsumidor", "lEnderecoConsumidor", "lNumeroSerie",
                           "lProtocolo", "lDataAutorizacao", "lContingencia"}) {
    const std::string n = nome;
    const bool negrito = n == "lConsumidor" || n == "lNumeroSerie" || n == "lContingencia";
    Memo(consumidor, n, ArialRecibo(9, negrito));
  }
  consumidor.beforePrint = [this](BandContext& ctx) {
    // In the side layout these lines print beside the QR code in rlbQRLateral, so this band gives
    // way to it.
    if (fZeltNFeDANFCeRL.ImprimeQRCodeLateral) return false;
    ReportBand& b = ctx.band;
    std::vector<ReportElement*> memos;
    for (auto& e : b.elements) memos.push_back(e.get());
    b.height = Empilhar(memos, 1) + 2;
    return true;
  };

  ReportBand& fiscal = NovaBanda(r, r.AddBody("rlbMensagemFiscal", 12), 2);
  Memo(fiscal, "lCancelada", ArialRecibo(9, true), HAlign::Center, "NFC-e CANCELADA");
  Memo(fiscal, "lMensagemFiscal", ArialRecibo(9));
  fiscal.beforePrint = [this](BandContext& ctx) {
    ReportBand& b = ctx.band;
    b.Find("lCancelada")->visible = fZeltNFeDANFCeRL.Cancelada();
    // Runs after rlVendaBeforePrint has set the message's visibility from its text, and overrides
    // it in the side layout, where lMensagemFiscal1 carries the message. The cancelled notice
    // stays in this band in both layouts.
    if (fZeltNFeDANFCeRL.ImprimeQRCodeLateral) b.Find("lMensagemFiscal")->visible = false;
    b.height = Empilhar({b.Find("lCancelada"), b.Find("lMensagemFiscal")}, 1) + 1;
    return true;
  };
}

// The QR code alone, or beside the consumer's and the protocol's lines.
void TZeltNFeDANFCeRLFr::MontarQRCodeVenda(BandReport& r) {
  ReportBand& qr = NovaBanda(r, r.AddBody("rlbQRCode", 141), 1);
  // The image's 137 px with 2 px above and 2 px below make up the band's 141.
  auto& img = qr.Add<ReportImage>("imgQRCode", 0, 2, qr.width, 137);
  img.pixelated = true;
  qr.beforePrint = [this](BandContext&) {
    // This band and rlbQRLateral exclude each other through the same setting. Without a code the
    // band is dropped rather than left as white space.
    return !fZeltNFeDANFCeRL.ImprimeQRCodeLateral && qrCode_ != nullptr;
  };

  ReportBand& lateral = NovaBanda(r, r.AddBody("rlbQRLateral", 120), 1);
  auto& imgLateral = lateral.Add<ReportImage>("imgQRCodeLateral", 0, 0, 144, 120);
  imgLateral.pixelated = true;
  for (const char* nome :
       {"lConsumidor1", "lNomeConsumidor1", "lEnderecoConsumidor1", "lNumeroSerie1", "lProtocolo1",
        "lDataAutorizacao1", "lContingencia1", "lMensagemFiscal1"}) {
    const std::string n = nome;
    const bool normal = n == "lEnderecoConsumidor1" || n == "lMensagemFiscal1";
    auto& m = Memo(lateral, n, ArialRecibo(8, !normal));
    // The texts start 2 px right of the 144 px image. In a band 280 px wide they get 134 px, and
    // never less than 1.
    m.left = 146;
    m.width = std::max(1.0, lateral.width - 146);
  }
  lateral.beforePrint = [this](BandContext& ctx) { return rlbQRLateralBeforePrint(ctx.band); };
}

// The taxes' line, the notes and the system's line.
void TZeltNFeDANFCeRLFr::MontarRodapeVenda(BandReport& r) {
  ReportBand& rodape = NovaBanda(r, r.AddBody("rlbRodape", 40), 2);
  Memo(rodape, "lTitLei12741", ArialRecibo(9));
  Memo(rodape, "lObservacoes", ArialRecibo(9));
  Rotulo(rodape, "lSistema", 0, 0, rodape.width, ArialRecibo(8, true, true), HAlign::Right,
         kSistemaPadrao);
  rodape.beforePrint = [this](BandContext& ctx) { return rlbRodapeBeforePrint(ctx.band); };
}

// Runs once before the bands print. It brings the kept report up to date with the component's
// settings and fills the texts that do not depend on an item or payment.
void TZeltNFeDANFCeRLFr::rlVendaBeforePrint() {
  fNumItem = 0;
  fNumPagto = 0;
  BandReport& r = *venda_;
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  ReportBand& det = *r.Band("rlbDetItem");
  for (const char* nome : {"mLinhaItem", "mLinhaTotalItem"}) {
    auto& m = det.Get<ReportMemo>(nome);
    // The font and width have to be in place before the first item, because the item texts are
    // fitted by measuring this memo.
    m.font = c.FonteLinhaItem;
    m.width = det.width;
  }
  det.Find("mLinhaTotalItem")->visible = !c.ImprimeEmUmaLinha();
  // A fitted single line is centred. rlbDetItemBeforePrint puts the alignment back to left when it
  // has to fall back to wrapping.
  det.Get<ReportMemo>("mLinhaItem").align = c.ImprimeEmUmaLinha() ? HAlign::Center : HAlign::Left;
  for (const char* nome : {"rlbDescItem", "rlbOutroItem"})
    for (auto& e : r.Band(nome)->elements)
      if (auto* l = dynamic_cast<ReportLabel*>(e.get())) l->font = c.FonteLinhaItem;
  ReportBand& legenda = *r.Band("rlbLegenda");
  // Follows the items' family and size but is forced to bold and upright, whatever the items' own
  // style is.
  legenda.Get<ReportLabel>("lLegendaItens").font =
      FontSpec{c.FonteLinhaItem.family, c.FonteLinhaItem.size, true, false};

  // The header's logo.
  ReportBand& cliche = *r.Band("rlbDadosCliche");
  auto& logo = cliche.Get<ReportImage>("imgLogo");
  // Shown only if a picture was really loaded, which also decides how the header's texts are
  // placed.
  logo.visible = TDFeReportBandas::CarregarLogo(logo, c.Logo);

  // The QR code, below or beside the texts.
  DesenharQRCode();
  // Both bands share the one image; only the band for the chosen layout prints. A null here clears
  // the picture of an earlier print.
  r.Band("rlbQRCode")->Get<ReportImage>("imgQRCode").image = qrCode_;
  r.Band("rlbQRLateral")->Get<ReportImage>("imgQRCodeLateral").image = qrCode_;

  // Consumer, number, protocol and fiscal message: the same texts below or beside the QR.
  const TProcNFe& proc = nfe_.procNFe;
  const bool semProtocolo = Trim(proc.nProt).empty();
  // The copy's name is printed only while there is no authorisation protocol; with one, the suffix
  // is empty.
  const std::string via =
      semProtocolo ? std::string(" Via ") + (c.ViaConsumidor ? "Consumidor" : "Empresa") : "";
  const std::string numero = IntToZeroPadded(nfe_.Ide.nNF, 9);
  const std::string serie = IntToZeroPadded(nfe_.Ide.serie, 3);
  std::string contingencia;
  // The notice goes away once a protocol is present, even though the document was still issued in
  // contingency.
  if (nfe_.Ide.tpEmis != teNormal && semProtocolo)
    contingencia = "EMITIDA EM CONTINGÊNCIA\r\nPendente de Autorização";
  std::string fiscal;
  if (nfe_.Ide.tpAmb == taHomologacao)
    fiscal = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\r\nSEM VALOR FISCAL\r\n";
  fiscal += proc.xMsg;
  const bool identificado = !nfe_.Dest.idEstrangeiro.empty() || !nfe_.Dest.CNPJCPF.empty();
  // Fills both sets of memos in one pass: the plain names in rlbConsumidor and the names ending in
  // "1" in rlbQRLateral. Both are filled whatever the layout, and the band hooks decide which one
  // prints.
  for (const std::string sufixo : {"", "1"}) {
    ReportBand& b = sufixo.empty() ? *r.Band("rlbConsumidor") : *r.Band("rlbQRLateral");
    auto memo = [&b, &sufixo](const char* nome) -> ReportMemo& {
      return b.Get<ReportMemo>(nome + sufixo);
    };
    memo("lConsumidor").text = TextoConsumidor(false);
    auto& nome = memo("lNomeConsumidor");
    nome.text = nfe_.Dest.xNome;
    // The name is hidden for a consumer without an ID, so it cannot appear under the text saying
    // the consumer is not identified.
    nome.visible = identificado && !Trim(nfe_.Dest.xNome).empty();
    auto& endereco = memo("lEnderecoConsumidor");
    endereco.text = TextoEnderecoConsumidor();
    endereco.visible = !endereco.text.empty();
    auto& protocolo = memo("lProtocolo");
    auto& data = memo("lDataAutorizacao");
    protocolo.text = semProtocolo ? "" : "Protocolo de Autorização: " + proc.nProt;
    protocolo.visible = !semProtocolo;
    // A receipt time of 0 means no date is known, and the line is hidden instead of printing one.
    data.text = semProtocolo || proc.dhRecbto == 0
                    ? ""
                    : "Data de Autorização " + detail::DataHora(proc.dhRecbto);
    data.visible = !data.text.empty();
    // Number 123 of series 1 becomes "000000123" and "001". Below the QR code it is all one text
    // that wraps as needed; beside it, the breaks are fixed because the column is narrow.
    memo("lNumeroSerie").text =
        sufixo.empty()
            ? "NFC-e nº " + numero + " Série " + serie + " " + detail::DataHora(nfe_.Ide.dEmi) + via
            : "NFC-e nº " + numero + " \r\nSérie " + serie + " \r\n" +
                  detail::DataHora(nfe_.Ide.dEmi) + "\r\n" + via;
    auto& cont = memo("lContingencia");
    cont.text = contingencia;
    cont.visible = !contingencia.empty();
  }
  // Set outside the loop because the two fiscal messages are not in matching bands: below the QR
  // code the message has rlbMensagemFiscal to itself, beside it the message belongs to
  // rlbQRLateral.
  ReportBand& fiscalBand = *r.Band("rlbMensagemFiscal");
  auto& msg = fiscalBand.Get<ReportMemo>("lMensagemFiscal");
  msg.text = fiscal;
  msg.visible = !Trim(fiscal).empty();
  auto& msgLateral = r.Band("rlbQRLateral")->Get<ReportMemo>("lMensagemFiscal1");
  msgLateral.text = fiscal;
  msgLateral.visible = !Trim(fiscal).empty();
  r.Band("rlbRodape")->Get<ReportLabel>("lSistema").text = TextoSistema();
}

// Works out the logo's box first, then the space left for the texts: x and y are where the texts
// begin, and fimLogo is the logo's lower edge, 0 without a logo.
bool TZeltNFeDANFCeRLFr::rlbDadosClicheBeforePrint(ReportBand& b) {
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  auto& logo = b.Get<ReportImage>("imgLogo");
  auto& fantasia = b.Get<ReportMemo>("lNomeFantasia");
  auto& razao = b.Get<ReportMemo>("lRazaoSocial");
  auto& endereco = b.Get<ReportMemo>("lEndereco");
  fantasia.visible = c.ImprimeNomeFantasia;
  fantasia.text = nfe_.Emit.xFant;
  razao.text = "CNPJ: " + FormatCNPJ(nfe_.Emit.CNPJCPF) + " " + nfe_.Emit.xNome;
  endereco.text = TextoEnderecoEmitente();
  const double w = b.width;
  double x = 0;
  double y = 0;
  double fimLogo = 0;
  const HAlign alinhamento = logo.visible ? HAlign::Left : HAlign::Center;
  if (logo.visible) {
    logo.stretch = false;
    logo.scaled = !c.ExpandeLogoMarca;
    logo.center = true;
    double lw = c.TamanhoLogoWidth;
    double lh = c.TamanhoLogoHeight;
    // Normally the picture is scaled into the configured box. In expanded mode it keeps its own
    // size, with the box cut to the band's width: a 300 by 80 picture in a 264 px band gets a box
    // of 264 by 80.
    if (c.ExpandeLogoMarca) {
      lw = std::min<double>(w, logo.image->width());
      lh = logo.image->height();
    }
    // Beside the logo the texts start 4 px to its right at the top. Otherwise the logo is centred,
    // at 82 for a 100 px logo in a 264 px band, and the texts start 2 px below it.
    if (c.ImprimeLogoLateral) {
      logo.SetBounds(0, 0, lw, lh);
      x = lw + 4;
    } else {
      logo.SetBounds((w - lw) / 2, 0, lw, lh);
      y = lh + 2;
    }
    fimLogo = lh;
  }
  for (ReportMemo* m : {&fantasia, &razao, &endereco}) {
    // The width has to be narrowed before Empilhar runs, since it decides how the texts wrap and
    // so how tall they are.
    m->left = x;
    m->width = std::max(1.0, w - x);
    m->align = alinhamento;
  }
  // The logo may be taller than the texts beside it, so the band ends 2 px below whichever reaches
  // further down.
  b.height = std::max(fimLogo, Empilhar({&fantasia, &razao, &endereco}, y)) + 2;
  return true;
}

bool TZeltNFeDANFCeRLFr::rlbDetItemBeforePrint(ReportBand& b) {
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  auto& linha = b.Get<ReportMemo>("mLinhaItem");
  auto& total = b.Get<ReportMemo>("mLinhaTotalItem");
  // A memo too narrow for the fitted description would print the item without it: the
  // wrapped mode keeps it.
  const bool cabe = linha.width - 40 > 0;
  // Tries one line, then two lines, and wraps in every other case. A 30 px memo leaves no room
  // after the 40 px allowance and wraps even if a fitted mode is set. Each branch sets the total's
  // visibility, because the same memos serve every item.
  if (c.ImprimeEmUmaLinha() && cabe) {
    linha.text = LinhaItemUnica(fNumItem);
    total.visible = false;
  } else if (c.ImprimeEmDuasLinhas() && cabe) {
    auto linhas = LinhasItemDuasLinhas(fNumItem);
    linha.text = linhas[0];
    total.text = linhas[1];
    total.visible = true;
  } else {
    auto linhas = LinhasItemPadrao(fNumItem);
    linha.text = linhas[0];
    total.text = linhas[1];
    total.visible = true;
    linha.align = HAlign::Left;
  }
  b.height = Empilhar({&linha, &total}, 0);
  return true;
}

bool TZeltNFeDANFCeRLFr::rlbChaveDeAcessoBeforePrint(ReportBand& b) {
  auto& titulo = b.Get<ReportMemo>("lTitConsulteChave");
  auto& url = b.Get<ReportLabel>("lURLConsulta");
  auto& chave = b.Get<ReportMemo>("lChaveDeAcesso");
  url.text = URLConsulta();
  // The font is set back to 13 on each print, because the call below shrinks the label's own font
  // and the reduction would otherwise carry over to the next print.
  url.font = ArialRecibo(13);
  TDFeReportBandas::DiminuirFonteSeNecessario(url, 5, fonts_);
  // Status 0 on an ordinary issue means there is no answer from the tax authority yet, so a red
  // notice replaces the key. A document issued in contingency prints its key regardless of the
  // status.
  if (nfe_.Ide.tpEmis == teNormal && nfe_.procNFe.cStat == 0) {
    chave.text = "NFC-E NÃO ENVIADA PARA SEFAZ";
    chave.color = kVermelhoRecibo;
  } else {
    chave.text = FormatAccessKey(OnlyNumbers(nfe_.infNFe.ID));
    // Set back to black explicitly, or the red of an earlier print of the same report would
    // remain.
    chave.color = 0x000000;
  }
  chave.align = HAlign::Center;
  b.height = Empilhar({&titulo, &url, &chave}, 1) + 2;
  return true;
}

bool TZeltNFeDANFCeRLFr::rlbQRLateralBeforePrint(ReportBand& b) {
  if (!fZeltNFeDANFCeRL.ImprimeQRCodeLateral) return false;
  std::vector<ReportElement*> memos;
  // Only the memos are stacked. The image is left out, or it would be moved into the column of
  // texts instead of staying at the top beside them.
  for (auto& e : b.elements)
    if (dynamic_cast<ReportMemo*>(e.get())) memos.push_back(e.get());
  // As tall as the QR panel or as the texts beside it, whichever is taller.
  b.height = std::max(120.0, Empilhar(memos, 0));
  return true;
}

bool TZeltNFeDANFCeRLFr::rlbRodapeBeforePrint(ReportBand& b) {
  const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
  auto& lei = b.Get<ReportMemo>("lTitLei12741");
  auto& obs = b.Get<ReportMemo>("lObservacoes");
  auto& sistema = b.Get<ReportLabel>("lSistema");
  const TICMSTot& tot = nfe_.Total.ICMSTot;
  lei.text.clear();
  // The separate mode needs a positive sum of the component's federal, state and municipal
  // figures: 10, 5 and 2 print as a total of 17 followed by the three parts. If that sum is zero,
  // or in another mode that prints taxes, the document's own total is used when positive. If none
  // applies the text stays empty and the line is hidden.
  if (c.ImprimeTributos == trbSeparadamente &&
      (c.vTribFed + c.vTribEst + c.vTribMun) > Decimal4()) {
    lei.text = "Tributos Incidentes Lei Federal 12.741/12 - Total R$ " +
               detail::Dinheiro(c.vTribFed + c.vTribEst + c.vTribMun) + " Federal R$ " +
               detail::Dinheiro(c.vTribFed) + " Estadual R$ " + detail::Dinheiro(c.vTribEst) +
               " Municipal R$ " + detail::Dinheiro(c.vTribMun);
  } else if (c.ImprimeTributos != trbNenhum && tot.vTotTrib > Decimal4()) {
    lei.text =
        "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " + detail::Dinheiro(tot.vTotTrib);
  }
  lei.visible = !lei.text.empty();
  // The issuer's custom fields come first as "name: text", then the complementary information.
  // Each entry starts on a new line, and a semicolon inside an entry also breaks the line, so
  // "A;B" prints as two.
  std::vector<std::string> entradas;
  for (int i = 0; i < nfe_.InfAdic.obsCont.Count(); ++i)
    entradas.push_back(nfe_.InfAdic.obsCont.Items(i).xCampo + ": " +
                       nfe_.InfAdic.obsCont.Items(i).xTexto);
  if (!nfe_.InfAdic.infCpl.empty()) entradas.push_back(nfe_.InfAdic.infCpl);
  // The text is built by appending, so it has to be emptied first; otherwise each print would add
  // the notes again.
  obs.text.clear();
  for (const auto& e : entradas)
    obs.text += (obs.text.empty() ? "" : "\r") + ReplaceAll(e, ";", "\r");
  obs.visible = !entradas.empty();
  double y = Empilhar({&lei, &obs}, 2);
  // Placed by hand rather than stacked, to keep a 2 px gap below the notes. The gap remains when
  // both memos are hidden.
  sistema.top = y + 2;
  sistema.height = fonts_.LineHeight(sistema.font);
  // The configured trailing space only ever lengthens the receipt; a negative value counts as 0.
  b.height = sistema.Bottom() + std::max(0, c.EspacoFinal);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The cancellation receipt.

void TZeltNFeDANFCeRLFr::MontarCancelamento() {
  // Set before the bands are added, as in the sale receipt, so that rlCancelamento does not start
  // a second build.
  cancelamento_ = NovoRelatorio();
  BandReport& r = *cancelamento_;
  MontarCabecalhoCancelamento(r);
  MontarConsumidorCancelamento(r);
  MontarFiscalCancelamento(r);
  MontarRodapeCancelamento(r);
  r.beforePrint = [this] { rlCancelamentoBeforePrint(); };
}

// The issuer, the title that says the document is cancelled, and the rule over the items.
void TZeltNFeDANFCeRLFr::MontarCabecalhoCancelamento(BandReport& r) {
  ReportDetail& sub = r.AddDetail("RLSubDetail3");
  // One record, so the issuer, title and rule bands below each print at most once, in that order.
  sub.record = [](int i) { return i < 1; };
  ReportBand& emitente = NovaBanda(r, r.AddDetailBand(sub, "RLBand11", 40), 1);
  Memo(emitente, "lNomeFantasiaCanc", ArialRecibo(15, true));
  Memo(emitente, "lRazaoSocialCanc", ArialRecibo(9));
  Memo(emitente, "lEmitCNPJ_IE_IM_Camc", ArialRecibo(9));
  Memo(emitente, "lEnderecoCanc", ArialRecibo(9));
  emitente.beforePrint = [this](BandContext& ctx) {
    ReportBand& b = ctx.band;
    b.Get<ReportMemo>("lNomeFantasiaCanc").text = nfe_.Emit.xFant;
    b.Get<ReportMemo>("lRazaoSocialCanc").text = nfe_.Emit.xNome;
    b.Get<ReportMemo>("lEmitCNPJ_IE_IM_Camc").text = TextoDocumentosEmitente();
    b.Get<ReportMemo>("lEnderecoCanc").text = TextoEnderecoEmitente();
    double y = Empilhar({b.Find("lNomeFantasiaCanc"), b.Find("lRazaoSocialCanc"),
                         b.Find("lEmitCNPJ_IE_IM_Camc"), b.Find("lEnderecoCanc")},
                        0);
    // The rule is added on the first print only, once the texts' height is known, and just moved
    // on later prints. Without the check every print would add another rule to the band.
    if (!b.Find("rldRegraEmitente")) Regra(b, "rldRegraEmitente", y);
    b.Find("rldRegraEmitente")->top = y + 3;
    // The rule sits 3 px below the texts and is 2 px thick, so y + 8 leaves 3 px under it.
    b.height = y + 8;
    return true;
  };
  ReportBand& titulo = NovaBanda(r, r.AddDetailBand(sub, "RLBand10", 36), 1);
  Memo(titulo, "lTitulo1Canc", ArialRecibo(11, true), HAlign::Center,
       "DANFE NFC-e - Documento Auxiliar");
  Memo(titulo, "lTitulo2Canc", ArialRecibo(11, true), HAlign::Center,
       "da Nota Fiscal Eletrônica para Consumidor Final");
  Memo(titulo, "lTitulo3Canc", ArialRecibo(11, true), HAlign::Center, "DOCUMENTO CANCELADO");
  titulo.beforePrint = [this](BandContext& ctx) {
    ReportBand& b = ctx.band;
    b.height =
        Empilhar({b.Find("lTitulo1Canc"), b.Find("lTitulo2Canc"), b.Find("lTitulo3Canc")}, 0);
    return true;
  };
  ReportBand& regra = NovaBanda(r, r.AddDetailBand(sub, "RLBand12", 8), 1);
  Regra(regra, "rldRegraItens", 0);
  regra.beforePrint = [this](BandContext&) { return !fResumido; };
}

// The taxpayer's message and the consumer.
void TZeltNFeDANFCeRLFr::MontarConsumidorCancelamento(BandReport& r) {
  ReportBand& contribuinte = NovaBanda(r, r.AddBody("rlbMensagemContribuinteCanc", 30), 1);
  Regra(contribuinte, "rldRegraContribuinte", 0);
  Memo(contribuinte, "lTitContribuinteCanc", ArialRecibo(8, true), HAlign::Center,
       "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE");
  Memo(contribuinte, "lObservacoesCanc", ArialRecibo(9));
  contribuinte.beforePrint = [this](BandContext& ctx) {
    // Without complementary information the whole band goes, its heading and rule included.
    if (nfe_.InfAdic.infCpl.empty()) return false;
    ReportBand& b = ctx.band;
    b.Get<ReportMemo>("lObservacoesCanc").text = ReplaceAll(nfe_.InfAdic.infCpl, ";", "\r");
    // Stacking starts at 8 to stay clear of the rule's row at the top of the band; the other
    // cancellation bands headed by a rule do the same.
    b.height = Empilhar({b.Find("lTitContribuinteCanc"), b.Find("lObservacoesCanc")}, 8) + 1;
    return true;
  };

  ReportBand& consumidor = NovaBanda(r, r.AddBody("rlbConsumidorCanc", 30), 1);
  Regra(consumidor, "rldRegraConsumidor", 0);
  Memo(consumidor, "lTitConsumidorCanc", ArialRecibo(9, true), HAlign::Center, "CONSUMIDOR");
  Memo(consumidor, "lCPF_CNPJ_ID_Canc", ArialRecibo(9));
  Memo(consumidor, "lEnderecoConsumidorCanc", ArialRecibo(9));
  consumidor.beforePrint = [this](BandContext& ctx) {
    ReportBand& b = ctx.band;
    b.Get<ReportMemo>("lCPF_CNPJ_ID_Canc").text = TextoConsumidor(true);
    b.Get<ReportMemo>("lEnderecoConsumidorCanc").text = TextoEnderecoConsumidor();
    b.height = Empilhar({b.Find("lTitConsumidorCanc"), b.Find("lCPF_CNPJ_ID_Canc"),
                         b.Find("lEnderecoConsumidorCanc")},
                        8) +
               1;
    return true;
  };
}

// The fiscal message, number and issue, and the access key with its state.
void TZeltNFeDANFCeRLFr::MontarFiscalCancelamento(BandReport& r) {
  ReportBand& fiscal = NovaBanda(r, r.AddBody("rlbMensagemFiscalCanc", 60), 1);
  Regra(fiscal, "rldRegraFiscal", 0);
  Memo(fiscal, "lMensagemFiscalCanc", ArialRecibo(8, true));
  Memo(fiscal, "lNumeroSerieCanc", ArialRecibo(9));
  Memo(fiscal, "lEmissaoViaCanc", ArialRecibo(9));
  // The 30 is only a starting position; the hook moves this rule below the first group of texts.
  Regra(fiscal, "rldRegraChave", 30);
  Rotulo(fiscal, "lTitConsulteChaveCanc", 0, 0, fiscal.width, ArialRecibo(9), HAlign::Center);
  Memo(fiscal, "lTitChaveCanc", ArialRecibo(9, true), HAlign::Center, "CHAVE DE ACESSO");
  Memo(fiscal, "lChaveDeAcessoCanc", ArialRecibo(9));
  Memo(fiscal, "lCanceladaCanc", ArialRecibo(9, true));
  Memo(fiscal, "rllFisco", ArialRecibo(9));
  fiscal.beforePrint = [this](BandContext& ctx) {
    ReportBand& b = ctx.band;
    const TZeltNFeDANFCeRL& c = fZeltNFeDANFCeRL;
    auto& mensagem = b.Get<ReportMemo>("lMensagemFiscalCanc");
    // Only one notice is shown here: the test environment takes precedence over contingency, and
    // an ordinary production issue leaves the line empty and hidden.
    mensagem.text = nfe_.Ide.tpAmb == taHomologacao
                        ? "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"
                    : nfe_.Ide.tpEmis != teNormal ? "EMITIDA EM CONTINGÊNCIA"
                                                  : "";
    mensagem.visible = !mensagem.text.empty();
    b.Get<ReportMemo>("lNumeroSerieCanc").text = "Número " + IntToZeroPadded(nfe_.Ide.nNF, 9) +
                                                 " - Série " + IntToZeroPadded(nfe_.Ide.serie, 3);
    b.Get<ReportMemo>("lEmissaoViaCanc").text =
        "Emissão " + detail::DataHora(nfe_.Ide.dEmi) + " - Via " +
        (c.ViaConsumidor ? "Consumidor" : "Estabelecimento");
    auto& url = b.Get<ReportLabel>("lTitConsulteChaveCanc");
    url.text = "Consulte pela Chave de Acesso em " + URLConsulta();
    // Put back to full size before fitting, for the same reason as the address label on the sale
    // receipt.
    url.font = ArialRecibo(9);
    TDFeReportBandas::DiminuirFonteSeNecessario(url, 5, fonts_);
    auto& chave = b.Get<ReportMemo>("lChaveDeAcessoCanc");
    // The choice between key and notice rests on the status alone here. The colour is set in both
    // branches because the memo is kept between prints.
    if (nfe_.procNFe.cStat == 0) {
      chave.text = "NFC-E NÃO ENVIADA PARA SEFAZ";
      chave.color = kVermelhoRecibo;
    } else {
      chave.text = FormatAccessKey(OnlyNumbers(nfe_.infNFe.ID));
      chave.color = 0x000000;
    }
    auto& cancelada = b.Get<ReportMemo>("lCanceladaCanc");
    cancelada.text = c.Cancelada() ? "NFC-e CANCELADA" : "";
    cancelada.visible = c.Cancelada();
    auto& fisco = b.Get<ReportMemo>("rllFisco");
    fisco.text = nfe_.procNFe.xMsg;
    fisco.visible = !fisco.text.empty();
    // Stacks two groups with a rule's row between them. If the first group ends at 41, the rule
    // goes to 44 and the second group starts at 49.
    double y = Empilhar({&mensagem, b.Find("lNumeroSerieCanc"), b.Find("lEmissaoViaCanc")}, 8);
    b.Find("rldRegraChave")->top = y + 3;
    y = Empilhar({&url, b.Find("lTitChaveCanc"), &chave, &cancelada, &fisco}, y + 8);
    b.height = y + 1;
    return true;
  };
}

// The QR code, the protocol and the system's line.
void TZeltNFeDANFCeRLFr::MontarRodapeCancelamento(BandReport& r) {
  ReportBand& rodape = NovaBanda(r, r.AddBody("rlbRodapeCanc", 180), 1);
  Regra(rodape, "rldRegraRodape", 0);
  Memo(rodape, "lTitQRCodeCanc", ArialRecibo(9), HAlign::Center, "Consulta via leitor de QR Code");
  auto& qr = rodape.Add<ReportImage>("imgQRCodeCanc", 0, 0, rodape.width, 137);
  qr.pixelated = true;
  Memo(rodape, "lProtocoloCanc", ArialRecibo(8, true));
  Rotulo(rodape, "lSistemaCanc", 0, 0, rodape.width, ArialRecibo(8, true, true), HAlign::Right,
         kSistemaPadrao);
  // Relies on rlCancelamentoBeforePrint having drawn qrCode_ already. With a title ending at 19,
  // the image runs from 21 to 158 and the protocol starts at 160; without a code the protocol
  // follows the title directly at 19.
  rodape.beforePrint = [this](BandContext& ctx) {
    ReportBand& b = ctx.band;
    auto& img = b.Get<ReportImage>("imgQRCodeCanc");
    img.image = qrCode_;
    img.visible = qrCode_ != nullptr;
    double y = Empilhar({b.Find("lTitQRCodeCanc")}, 8);
    img.top = y + 2;
    if (img.visible) y = img.Bottom() + 2;
    y = Empilhar({b.Find("lProtocoloCanc"), b.Find("lSistemaCanc")}, y);
    b.height = y + std::max(0, fZeltNFeDANFCeRL.EspacoFinal);
    return true;
  };
}

// Finds the registered cancellation of this document among the linked component's events, the
// first match winning. Returns null without a component or a match. The pointer leads into the
// component's own collection, so use it at once and do not keep it while events may change.
const TRetInfEvento* TZeltNFeDANFCeRLFr::EventoCancelamento() const {
  TZeltNFe* zelt = fZeltNFeDANFCeRL.ZeltNFe();
  if (!zelt) return nullptr;
  // Both keys are compared as digits only, because the document's ID has letters in front of the
  // key.
  const std::string chave = OnlyNumbers(nfe_.infNFe.ID);
  const TInfEventoCollection& eventos = zelt->EventoNFe().Evento;
  for (int i = 0; i < eventos.Count(); ++i) {
    const TInfEventoCollectionItem& e = eventos.Items(i);
    const TRetInfEvento& r = e.RetInfEvento;
    // Registered: 135, or 155 for a cancellation registered after its deadline.
    if (e.InfEvento.tpEvento == teCancelamento && OnlyNumbers(e.InfEvento.chNFe) == chave &&
        !Trim(r.nProt).empty() && (r.cStat == 135 || r.cStat == 155))
      return &r;
  }
  return nullptr;
}

// Runs once before the cancellation's bands. It draws the QR code that the footer band picks up
// and fills the protocol lines; the other texts are set by the bands' own hooks.
void TZeltNFeDANFCeRLFr::rlCancelamentoBeforePrint() {
  fNumItem = 0;
  fNumPagto = 0;
  BandReport& r = *cancelamento_;
  DesenharQRCode();
  const TProcNFe& proc = nfe_.procNFe;
  ReportBand& rodape = *r.Band("rlbRodapeCanc");
  // A time of 0 leaves the date out, here and for the cancellation, but the protocol's label still
  // prints. The cancellation's protocol follows on a second line of the same memo, whose height is
  // measured later in the footer's hook.
  std::string protocolos = "Protocolo de Autorização: " + proc.nProt + " " +
                           (proc.dhRecbto == 0 ? std::string() : detail::DataHora(proc.dhRecbto));
  // The cancellation's own protocol, when the linked component holds the registered event.
  if (const TRetInfEvento* cancelamento = EventoCancelamento())
    protocolos += "\r\nProtocolo de Cancelamento: " + cancelamento->nProt + " " +
                  (cancelamento->dhRegEvento == 0 ? std::string()
                                                  : detail::DataHora(cancelamento->dhRegEvento));
  rodape.Get<ReportMemo>("lProtocoloCanc").text = protocolos;
  rodape.Get<ReportLabel>("lSistemaCanc").text = TextoSistema();
}

}  // namespace jox
