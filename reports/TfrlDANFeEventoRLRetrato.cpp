/*
 * Draws an event document in portrait, in two stages. The constructor builds the bands with fixed
 * captions and empty, named value fields; when the layout starts, the beforePrint hook shows the
 * bands that the event's kind needs and fills the fields by name. After a page is laid, another
 * hook places the watermark, using the position and image the filling stage stored. The names
 * given in the first stage are therefore a contract with the second, and the two switches on
 * tpEvento have to agree on which bands a kind uses.
 */
#include "reports/TfrlDANFeEventoRLRetrato.h"

#include <QImage>

#include <cassert>
#include <filesystem>
#include <vector>

#include "component/messages/TEventoNFe.h"
#include "model/DocumentUtils.h"
#include "model/TNFe.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/detail/ElementosBanda.h"
#include "reports/detail/SaidaFormulario.h"
#include "reports/engine/ReportBarcode.h"
#include "reports/engine/ReportImage.h"

namespace jox {

using detail::AplicarFamilia;
using detail::Arial;
using detail::Caixa;
using detail::CarregarMarcaDagua;
using detail::DataHora;
using detail::Dinheiro;
using detail::LinhaH;
using detail::LinhaV;
using detail::MarcaDaguaAtras;
using detail::NovoMemo;
using detail::NovoRotulo;
using detail::TodasAsBandas;
using detail::kLargura;
using detail::kZonaSilencio;

namespace {

// Modules a barcode keeps white at each end.
// The values, bold by the font setting; captions and titles keep their own style.
constexpr int kTagValor = 1;
// Designed places on the page of the bands the watermark is centred by.
constexpr double kTopoCorrecao = 857, kAlturaCorrecao = 71;
constexpr double kTopoDestinatario = 507, kAlturaDestinatario = 127;

FontSpec Titulo() { return Arial(11, true); }

// A boxed cell: its caption at the top, its value under it.
struct Cel {
  // Only the pointer is held, so the name has to stay alive until Celulas has copied it into its
  // strings.
  const char* nome;
  const char* legenda;
  double x0, x1;
  HAlign alinhamento = HAlign::Left;
};

// Each cell makes a caption named with "Legenda" and an empty value under the plain name, which
// the filling stage looks up. With topo 18 and altura 34, the cell from 60 to 120 gets its caption
// at x 63, y 20, 54 wide, and its value from y 30 to 51, one pixel above the next row's line at
// 52.
void Celulas(ReportBand& b, double topo, double altura, const std::vector<Cel>& cels) {
  for (const Cel& c : cels) {
    // The first cell has no divider because the box already draws the left edge.
    if (c.x0 > 0) LinhaV(b, std::string(c.nome) + "Divisor", c.x0, topo, altura);
    NovoRotulo(b, std::string(c.nome) + "Legenda", c.legenda, c.x0 + 3, topo + 2, c.x1 - c.x0 - 6, 10, Arial(8));
    auto& v = NovoRotulo(b, c.nome, "", c.x0 + 3, topo + 12, c.x1 - c.x0 - 6, altura - 13, Arial(12), kTagValor,
                         c.alinhamento);
    v.valign = VAlign::Bottom;
  }
}

// A zero date counts as not set and prints as blank.
std::string DataHoraOuNada(TDateTime d) { return d == 0 ? "" : DataHora(d); }

}  // namespace

TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato(TZeltNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento,
                                                   const TNFe* ANFe, ReportFonts& fonts)
    : TfrlDANFeEventoRL(ADANFe, AEvento, ANFe, fonts) {
  CriarCabecalho();
  CriarNFe();
  CriarEvento();
  CriarJustificativa();
  CriarParte("rlbEmitente", "rllEmit", "EMITENTE");
  CriarParte("rlbDestinatario", "rllDest", "DESTINATÁRIO / REMETENTE");
  CriarCondUso();
  CriarCorrecao();
  CriarUsuario();
  // Both hooks capture this, so the form has to stay alive until the layout is done; the callers
  // in the base class hold it through Prepare.
  rlEvento_.beforePrint = [this] { RLEventoBeforePrint(); };
  rlEvento_.afterPage = [this](LaidPage& page) { PosicionarMarcaDagua(page); };
}

TfrlDANFeEventoRLRetrato::~TfrlDANFeEventoRLRetrato() = default;

ReportBand& TfrlDANFeEventoRLRetrato::Banda(const std::string& nome) const {
  // nome has to be a band one of the Criar methods added; a wrong name stops at the assert, which
  // NDEBUG builds leave out.
  ReportBand* b = rlEvento_.Band(nome);
  assert(b && "band missing");
  return *b;
}

// ---------------------------------------------------------------------------------------------
// The designed form.

void TfrlDANFeEventoRLRetrato::CriarCabecalho() {
  ReportBand& b = rlEvento_.AddPageHeader("rlbCabecalho", 86);
  Caixa(b, "rlsCabecalho", 0, 0, kLargura, 82);
  // Kept as a pointer because the image is loaded only when the form is filled; the band owns the
  // element.
  logo_ = &b.Add<ReportImage>("rliLogo", 4, 8, 100, 66);
  NovoRotulo(b, "rllTitulo", "", 88, 8, 650, 22, Arial(16, true), 0, HAlign::Center);
  NovoRotulo(b, "rllCabecalhoLinha1", "Não possui valor fiscal. Simples representação do evento indicado abaixo.", 88,
             36, 650, 17, Arial(13), 0, HAlign::Center);
  NovoRotulo(b, "rllCabecalhoLinha2", "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", 88, 56, 650, 17,
             Arial(13), 0, HAlign::Center);
}

void TfrlDANFeEventoRLRetrato::CriarNFe() {
  ReportBand& b = rlEvento_.AddTitle("rlbNFe", 92);
  NovoRotulo(b, "rllTituloNFe", "NOTA FISCAL ELETRÔNICA", 0, 2, 400, 14, Titulo());
  Caixa(b, "rlsNFe", 0, 18, kLargura, 72);
  // Stops at 410 so the bar code has the box's full height to its right. The rows meet the lines
  // exactly: 18 + 34 = 52, and 52 + 38 = 90, the bottom of the box.
  LinhaH(b, "rldNFeLinha", 0, 52, 410);
  LinhaV(b, "rldNFeBarras", 410, 18, 72);
  Celulas(b, 18, 34,
          {{"rllModelo", "MODELO", 0, 60, HAlign::Center},
           {"rllSerie", "SÉRIE", 60, 120, HAlign::Center},
           {"rllNumNFe", "NÚMERO", 120, 260, HAlign::Center},
           {"rllEmissao", "MÊS / ANO DA EMISSÃO", 260, 410, HAlign::Center}});
  Celulas(b, 52, 38, {{"rllChave", "CHAVE DE ACESSO", 0, 410, HAlign::Center}});
  // The key's bars take the box's whole width right of its divider, as the DANFE's do (a module
  // near 0.29 mm), their ten white modules at each end inside it, so the code reads at the
  // resolutions of fax machines and office scanners.
  b.Add<ReportBarcode>("rlbCodigoBarras", 411, 25, 328, 58).quietZone = kZonaSilencio;
}

void TfrlDANFeEventoRLRetrato::CriarEvento() {
  ReportBand& b = rlEvento_.AddTitle("rlbEvento", 112);
  NovoRotulo(b, "rllNomeEvento", "", 0, 2, kLargura, 14, Titulo());
  Caixa(b, "rlsEvento", 0, 18, kLargura, 93);
  // Three rows of 31 start at 18, 49 and 80 and end at 111, the bottom of the box. A new row
  // height means moving these lines, the later rows, the box and the band together.
  LinhaH(b, "rldEventoLinha1", 0, 49, kLargura);
  LinhaH(b, "rldEventoLinha2", 0, 80, kLargura);
  Celulas(b, 18, 31,
          {{"rllOrgao", "ORGAO", 0, 120}, {"rllTipoAmbiente", "AMBIENTE", 120, 450},
           {"rllEmissaoEvento", "DATA / HORA DO EVENTO", 450, kLargura}});
  Celulas(b, 49, 31,
          {{"rllTipoEvento", "EVENTO", 0, 120}, {"rllDescricaoEvento", "DESCRIÇÃO DO EVENTO", 120, 450},
           {"rllSequenciaEvento", "SEQUÊNCIA DO EVENTO", 450, 600}, {"rllVersaoEvento", "VERSÃO DO EVENTO", 600, kLargura}});
  Celulas(b, 80, 31,
          {{"rllStatus", "STATUS", 0, 450}, {"rllProtocolo", "PROTOCOLO", 450, 600},
           {"rllDataHoraRegistro", "DATA / HORA DO REGISTRO", 600, kLargura}});
}

void TfrlDANFeEventoRLRetrato::CriarJustificativa() {
  ReportBand& b = rlEvento_.AddTitle("rlbJustificativa", 60);
  // The memo, the band and the box grow together: autoHeight lets the memo follow its text,
  // autoExpand does the same for the band, and the Stretch anchor for the box. Without the anchor
  // a long text would leave its frame.
  b.autoExpand = true;
  b.visible = false;
  NovoRotulo(b, "rllTituloJustificativa", "JUSTIFICATIVA", 0, 2, 400, 14, Titulo());
  Caixa(b, "rlsJustificativa", 0, 18, kLargura, 41).anchor = ReportElement::Anchor::Stretch;
  auto& memo = NovoMemo(b, "rlmJustificativa", 4, 21, kLargura - 8, 35, Arial(12), kTagValor);
  memo.autoHeight = true;
}

// Serves both issuer and recipient. The prefix keeps the names apart, as in "rllEmitCNPJ" and
// "rllDestCNPJ", and PreencherParte has to be given the same pair of band and prefix.
void TfrlDANFeEventoRLRetrato::CriarParte(const std::string& banda, const std::string& prefixo,
                                          const std::string& titulo) {
  ReportBand& b = rlEvento_.AddTitle(banda, 127);
  NovoRotulo(b, prefixo + "Titulo", titulo, 0, 2, 400, 14, Titulo());
  Caixa(b, prefixo + "Quadro", 0, 18, kLargura, 105);
  LinhaH(b, prefixo + "Linha1", 0, 53, kLargura);
  LinhaH(b, prefixo + "Linha2", 0, 88, kLargura);
  const std::string p = prefixo;
  // The names live as long as the band, which keeps its own copies.
  auto n = [&p](const char* s) { return p + s; };
  // Indexes 0 and 1 fill the first row, 2 to 4 the second and 5 to 8 the third, so an inserted
  // name shifts the later cells.
  const std::string nomes[] = {n("RazaoSocial"), n("CNPJ"),      n("Endereco"), n("Bairro"), n("CEP"),
                               n("Municipio"),   n("Fone"),      n("UF"),       n("IE")};
  Celulas(b, 18, 35,
          {{nomes[0].c_str(), "NOME / RAZÃO SOCIAL", 0, 560}, {nomes[1].c_str(), "CNPJ / CPF", 560, kLargura}});
  Celulas(b, 53, 35,
          {{nomes[2].c_str(), "ENDEREÇO", 0, 400},
           {nomes[3].c_str(), "BAIRRO / DISTRITO", 400, 620},
           {nomes[4].c_str(), "CEP", 620, kLargura}});
  Celulas(b, 88, 35,
          {{nomes[5].c_str(), "MUNICÍPIO", 0, 300},
           {nomes[6].c_str(), "FONE / FAX", 300, 480},
           {nomes[7].c_str(), "UF", 480, 540},
           {nomes[8].c_str(), "INSCRIÇÃO ESTADUAL", 540, kLargura}});
}

void TfrlDANFeEventoRLRetrato::CriarCondUso() {
  ReportBand& b = rlEvento_.AddTitle("rlbCondUso", 223);
  b.visible = false;
  NovoRotulo(b, "RLLabel21", "CONDIÇÕES DE USO", 0, 2, 400, 14, Titulo());
  Caixa(b, "rlsCondUso", 0, 18, kLargura, 145);
  // Whole lines only: what does not fit its box is not printed.
  NovoMemo(b, "rlmCondUso", 4, 21, kLargura - 8, 139, Arial(12), kTagValor);
  // This caption sits at the foot of the band but heads the text of rlbCorrecao, the band added
  // after it, so it has to be hidden when that band is not shown.
  NovoRotulo(b, "RLLabel6", "CORREÇÃO", 0, 205, 400, 14, Titulo());
}

void TfrlDANFeEventoRLRetrato::CriarCorrecao() {
  ReportBand& b = rlEvento_.AddBody("rlbCorrecao", 71);
  b.autoExpand = true;
  b.visible = false;
  Caixa(b, "rlsCorrecao", 0, 2, kLargura, 67).anchor = ReportElement::Anchor::Stretch;
  auto& memo = NovoMemo(b, "rlmCorrecao", 4, 5, kLargura - 8, 61, Arial(12), kTagValor);
  memo.autoHeight = true;
}

void TfrlDANFeEventoRLRetrato::CriarUsuario() {
  ReportBand& b = rlEvento_.AddPageFooter("rlbUsuario", 18);
  NovoRotulo(b, "rllUsuario", "", 0, 4, 400, 10, Arial(7));
  NovoRotulo(b, "rllSistema", "", 340, 4, 400, 11, Arial(8), 0, HAlign::Right);
}

}  // namespace jox

namespace jox {

// ---------------------------------------------------------------------------------------------
// Filling.

void TfrlDANFeEventoRLRetrato::RLEventoBeforePrint() {
  // Run from the hook rather than in the constructor, so the font, logo, watermark and user
  // settings are read as they stand when the pages are laid.
  InicializarLayout();
  PreencherEvento();
}

void TfrlDANFeEventoRLRetrato::InicializarLayout() {
  TDFeReportBandas::AjustarMargem(rlEvento_, fpDANFe);
  AplicarFamilia(rlEvento_, fpDANFe.Fonte().Nome);
  for (ReportBand* b : TodasAsBandas(rlEvento_)) {
    for (auto& e : b->elements) {
      if (e->tag != kTagValor) continue;
      if (auto* l = dynamic_cast<ReportLabel*>(e.get())) l->font.bold = fpDANFe.Fonte().Negrito;
      else if (auto* m = dynamic_cast<ReportMemo*>(e.get())) m->font.bold = fpDANFe.Fonte().Negrito;
    }
  }
  // Without an NF-e there is no issuer or recipient data; PreencherEvento skips filling these
  // bands under the same condition.
  Banda("rlbEmitente").visible = fpNFe != nullptr;
  Banda("rlbDestinatario").visible = fpNFe != nullptr;

  // The bands of each kind, and the watermark midway by the last block of the kind.
  ReportBand& justificativa = Banda("rlbJustificativa");
  ReportBand& condUso = Banda("rlbCondUso");
  ReportBand& correcao = Banda("rlbCorrecao");
  auto pelaCorrecao = (kTopoCorrecao + kAlturaCorrecao) / 2;
  auto peloDestinatario = (kTopoDestinatario + kAlturaDestinatario) / 2;
  // The three optional bands are only switched on here, never off again, as each starts hidden and
  // a form serves one event. A kind not listed leaves them hidden and marcaTopo_ unchanged.
  switch (fpEventoNFe.InfEvento.tpEvento) {
    case teCCe:
      condUso.visible = true;
      condUso.Find("RLLabel6")->visible = true;
      correcao.visible = true;
      marcaTopo_ = std::trunc(pelaCorrecao) - std::trunc(kMarcaAltura / 2);
      break;
    case teCancelamento:
    case teCancSubst:
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
      justificativa.visible = true;
      marcaTopo_ = std::trunc(peloDestinatario) - std::trunc(kMarcaAltura / 2);
      break;
    case teEPECNFe:
      condUso.visible = true;
      // The EPEC borrows this band for its description and has no correction text, so the caption
      // at its foot goes.
      condUso.Find("RLLabel6")->visible = false;
      marcaTopo_ = std::trunc(pelaCorrecao) - std::trunc(kMarcaAltura / 2);
      break;
    default:
      break;
  }
  // Each half is cut to a whole number before the subtraction; a page 794 wide gives 397 less half
  // of the mark's width, which centres the mark across the page to within a pixel.
  marcaEsquerda_ = std::trunc(rlEvento_.pageWidth / 2) - std::trunc(kMarcaLargura / 2);
}

// The address joins street, number and complement: "Rua A", "10" and "Sala 2" give "Rua A, 10 Sala
// 2", and an empty complement leaves no trailing space. A CEP of 0 prints as blank.
void TfrlDANFeEventoRLRetrato::PreencherParte(const std::string& banda, const std::string& p, const std::string& xNome,
                                              const std::string& CNPJCPF, const std::string& IE,
                                              const std::string& xLgr, const std::string& nro, const std::string& xCpl,
                                              const std::string& xBairro, long long CEP, const std::string& xMun,
                                              const std::string& fone, const std::string& UF) {
  ReportBand& b = Banda(banda);
  auto set = [&](const char* nome, const std::string& texto) { b.Get<ReportLabel>(p + nome).text = texto; };
  set("RazaoSocial", xNome);
  set("CNPJ", FormatCNPJCPF(CNPJCPF));
  set("Endereco", xLgr + ", " + nro + (xCpl.empty() ? "" : " " + xCpl));
  set("Bairro", xBairro);
  set("CEP", CEP > 0 ? FormatCEP(CEP) : "");
  set("Municipio", xMun);
  set("Fone", FormatPhone(fone));
  set("UF", UF);
  set("IE", IE);
}

void TfrlDANFeEventoRLRetrato::PreencherEvento() {
  const TInfEvento& ev = fpEventoNFe.InfEvento;
  const TRetInfEvento& ret = fpEventoNFe.RetInfEvento;

  // With a logo the header texts stand beside it, without one they take the width.
  ReportBand& cab = Banda("rlbCabecalho");
  const bool comLogo = TDFeReportBandas::CarregarLogo(*logo_, fpDANFe.Logo);
  for (const char* nome : {"rllTitulo", "rllCabecalhoLinha1", "rllCabecalhoLinha2"}) {
    ReportElement* e = cab.Find(nome);
    // Both cases end at 738, since 88 + 650 = 8 + 730, so only the left edge moves.
    e->left = comLogo ? 88 : 8;
    e->width = comLogo ? 650 : 730;
  }
  // Only loaded here; PosicionarMarcaDagua draws it once a page has been laid.
  marcaDagua_ = CarregarMarcaDagua(fpDANFe.MarcadAgua);

  // The NF-e as its key tells it (positions from 1): model 21-22, series 23-25, number 26-34,
  // month 5-6 and year 3-4.
  ReportBand& nfe = Banda("rlbNFe");
  const std::string chave = OnlyNumbers(ev.chNFe);
  // The test guards substr, which throws when the start lies past the end; a short key gives
  // shorter or empty parts. parte(21, 2) reads indexes 20 and 21.
  auto parte = [&chave](std::size_t inicio, std::size_t n) {
    return inicio - 1 < chave.size() ? chave.substr(inicio - 1, n) : std::string();
  };
  nfe.Get<ReportLabel>("rllModelo").text = parte(21, 2);
  nfe.Get<ReportLabel>("rllSerie").text = parte(23, 3);
  // The nine digits are grouped by three, zeros kept: 000012345 prints as 000.012.345.
  nfe.Get<ReportLabel>("rllNumNFe").text = parte(26, 3) + "." + parte(29, 3) + "." + parte(32, 3);
  // The key holds the year first, so the parts are swapped: one beginning 352405 gives 05/24.
  nfe.Get<ReportLabel>("rllEmissao").text = parte(5, 2) + "/" + parte(3, 2);
  nfe.Get<ReportLabel>("rllChave").text = FormatAccessKey(chave);
  nfe.Get<ReportBarcode>("rlbCodigoBarras").data = chave;

  ReportBand& evento = Banda("rlbEvento");
  auto set = [&evento](const char* nome, const std::string& texto) { evento.Get<ReportLabel>(nome).text = texto; };
  set("rllOrgao", std::to_string(ev.cOrgao()));
  set("rllTipoAmbiente", ev.tpAmb == taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL");
  set("rllEmissaoEvento", DataHoraOuNada(ev.dhEvento));
  set("rllTipoEvento", ev.TipoEvento());
  set("rllDescricaoEvento", ev.DescEvento());
  set("rllSequenciaEvento", std::to_string(ev.nSeqEvento));
  set("rllVersaoEvento", ev.versaoEvento);
  set("rllStatus", std::to_string(ret.cStat) + " - " + ret.xMotivo);
  set("rllProtocolo", ret.nProt);
  set("rllDataHoraRegistro", DataHoraOuNada(ret.dhRegEvento));

  if (fpNFe) {
    const TEmit& e = fpNFe->Emit;
    const TenderEmit& ee = e.EnderEmit;
    PreencherParte("rlbEmitente", "rllEmit", e.xNome, e.CNPJCPF, e.IE, ee.xLgr, ee.nro, ee.xCpl, ee.xBairro, ee.CEP,
                   ee.xMun, ee.fone, ee.UF);
    const TDest& d = fpNFe->Dest;
    const TenderDest& ed = d.EnderDest;
    PreencherParte("rlbDestinatario", "rllDest", d.xNome, d.CNPJCPF, d.IE, ed.xLgr, ed.nro, ed.xCpl, ed.xBairro, ed.CEP,
                   ed.xMun, ed.fone, ed.UF);
  }

  // Title and texts by the event's kind.
  ReportBand& condUso = Banda("rlbCondUso");
  auto& legendaCondUso = condUso.Get<ReportLabel>("RLLabel21");
  auto& memoCondUso = condUso.Get<ReportMemo>("rlmCondUso");
  auto& justificativa = Banda("rlbJustificativa").Get<ReportMemo>("rlmJustificativa");
  const TDetEvento& det = ev.detEvento;
  std::string titulo = "NOME DO EVENTO";
  // Has to match the switch in InicializarLayout: that one shows the bands and this one fills
  // them, so a new kind needs a case in both. A kind not listed keeps the general title.
  switch (ev.tpEvento) {
    case teCCe: {
      titulo = "CARTA DE CORREÇÃO ELETRÔNICA";
      legendaCondUso.text = "CONDIÇÕES DE USO";
      // Each condition on a line of its own, and each item of the list after ": I".
      memoCondUso.text = ReplaceAll(ReplaceAll(det.xCondUso(), ";", "\r\n"), ": I", ":\r\nI");
      Banda("rlbCorrecao").Get<ReportMemo>("rlmCorrecao").text = ReplaceAll(det.xCorrecao, ";", "\r\n");
      break;
    }
    case teCancelamento:
      titulo = "CANCELAMENTO DE NF-E";
      justificativa.text = det.xJust;
      break;
    case teManifDestConfirmacao:
      titulo = "CONFIRMAÇÃO DA OPERAÇÃO";
      break;
    case teManifDestCiencia:
      titulo = "CIÊNCIA DA EMISSÃO/OPERAÇÃO";
      break;
    case teManifDestDesconhecimento:
      titulo = "DESCONHECIMENTO DA OPERAÇÃO";
      break;
    case teManifDestOperNaoRealizada:
      titulo = "OPERAÇÃO NÃO REALIZADA";
      justificativa.text = det.xJust;
      break;
    case teEPECNFe:
      titulo = "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC";
      legendaCondUso.text = "DESCRIÇÃO";
      // The amounts come from the event itself, so this text needs no NF-e.
      memoCondUso.text = "Destinatário    : " + det.dest.CNPJCPF + "\r\nValor da Nota   : " + Dinheiro(det.vNF) +
                         "\r\nValor do ICMS   : " + Dinheiro(det.vICMS) + "\r\nValor do ICMS ST: " + Dinheiro(det.vST);
      break;
    case teCancSubst:
      titulo = "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO";
      // The referenced key goes on a line of its own under the reason.
      justificativa.text = det.xJust + "\r\n" + det.chNFeRef;
      break;
    default:
      break;
  }
  cab.Get<ReportLabel>("rllTitulo").text = titulo;
  evento.Get<ReportLabel>("rllNomeEvento").text = titulo;

  ReportBand& usuario = Banda("rlbUsuario");
  auto& sistema = usuario.Get<ReportLabel>("rllSistema");
  sistema.text = fpDANFe.Sistema;
  sistema.visible = !fpDANFe.Sistema.empty();
  auto& impressao = usuario.Get<ReportLabel>("rllUsuario");
  impressao.text = "DATA / HORA DA IMPRESSÃO: " + DataHora(Now()) + " - " + fpDANFe.Usuario;
  // An empty user hides the whole line, the print date included.
  impressao.visible = !fpDANFe.Usuario.empty();
}

void TfrlDANFeEventoRLRetrato::PosicionarMarcaDagua(LaidPage& page) {
  MarcaDaguaAtras(page, fonts_, marcaDagua_, QRectF(marcaEsquerda_, marcaTopo_, kMarcaLargura, kMarcaAltura));
}

}  // namespace jox
