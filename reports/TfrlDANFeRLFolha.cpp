/*
 * Builds, fills and resizes the bands that the full-page DANFE layouts have in common. A layout
 * first creates bands and elements under agreed names; later steps look them up by those names,
 * write the NF-e's values and move dividers to match the settings. Some steps feed others: the row
 * height L_, the discount-column flag, the measured volume groups and the complementary text are
 * set during preparation and read by later steps or by band callbacks at print time. The item
 * detail's callback sets FNumItem, which the row filling and the items' heading read.
 * ReiniciarFolha clears this state so the form can serve another document.
 */
#include "reports/TfrlDANFeRLFolha.h"

#include <QImage>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <typeinfo>

#include "component/TZeltNFe.h"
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
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLine.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/TrueTypeFont.h"

namespace jox {

using detail::Arial;
using detail::Caixa;
using detail::Cancelado;
using detail::CarregarMarcaDagua;
using detail::Data;
using detail::DataHora;
using detail::Denegado;
using detail::Dinheiro;
using detail::LinhaH;
using detail::LinhaV;
using detail::NovoMemo;
using detail::NovoRotulo;

namespace {

// The caller puts the separator inside resto, because the recipient's complement follows a blank
// and the pick-up and delivery places' follows a dash. "Rua A" with number "10" and resto " - Sala
// 2" gives "Rua A, 10 - Sala 2"; with number "0" it gives "Rua A - Sala 2".
std::string Endereco(const std::string& xLgr, const std::string& nro, const std::string& resto) {
  std::string out = xLgr;
  // A number "0" stands for none; an empty number still takes its comma.
  if (nro != "0") out += ", " + nro;
  return out + resto;
}

constexpr char kAvisoHomologacao[] = "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL";

// The transport block's last line when it cannot hold every volume group of the document: how
// many more the XML holds and their total quantity (qVol), for one group and for several.
constexpr const char* kVolumesNaoImpressos[] = {
    "+ %1 grupo de volumes não impresso, constante do XML (quantidade total %2)",
    "+ %1 grupos de volumes não impressos, constantes do XML (quantidade total %2)"};

// Between a volume group that wraps and its neighbours, a gap the eye sees (1 mm); between the
// rule over the count line and its box, 2 px.
constexpr double kEntreGruposVolumes = 4;
constexpr double kAcimaDaContagem = 2;

// The total quantity of the volume groups from `inicio` on, with a dot between thousands: exact
// whatever their number (each qVol in 64 bits, the sum in two parts of 18 digits).
std::string QuantidadeTotal(const TVolCollection& vol, int inicio) {
  // This is 10 to the 18th. Both baixa and the remainder of q stay below it, so their sum is under
  // 2 x 10^18 and fits 64 bits before the carry is taken out.
  constexpr std::uint64_t kParte = 1000000000000000000ULL;
  std::uint64_t alta = 0, baixa = 0;
  for (int k = inicio; k < vol.Count(); ++k) {
    // A group with no quantity adds nothing. Skipping negatives as well matters for the cast
    // below, which would turn them into huge unsigned numbers.
    if (vol.Items(k).qVol <= 0) continue;
    const auto q = static_cast<std::uint64_t>(vol.Items(k).qVol);
    baixa += q % kParte;
    // The carry has to be read before baixa is reduced on the next line. With baixa at 10^18 - 1
    // and a q of 1, the sum is 10^18: alta gains 1 and baixa becomes 0.
    alta += q / kParte + baixa / kParte;
    baixa %= kParte;
  }
  std::string digitos = std::to_string(baixa);
  // The low part needs its leading zeros once there is a high part: alta 1 and baixa 5 must read
  // as 1, seventeen zeros and 5, not as 15. The padding count cannot go below zero, since baixa
  // has at most 18 digits.
  if (alta > 0) digitos = std::to_string(alta) + std::string(18 - digitos.size(), '0') + digitos;
  // Dots go in from the right, so an insertion does not shift the places still to come. For
  // 1234567, i is 4 and then 1, giving 1.234.567. The index is signed because it drops below zero
  // for short numbers; three digits start at 0 and get no dot.
  for (auto i = static_cast<std::ptrdiff_t>(digitos.size()) - 3; i > 0; i -= 3)
    digitos.insert(static_cast<std::size_t>(i), ".");
  return digitos;
}

// Pick-up and delivery places have the same fields.
template <class Local>
void PreencherCamposLocal(ReportBand& b, const std::string& prefixo, const Local& l) {
  // The street alone decides whether the block prints. The fields are filled in either case, so a
  // form used again holds this document's values and not the previous one's.
  b.visible = !l.xLgr.empty();
  auto set = [&b, &prefixo](const std::string& nome, const std::string& texto) {
    b.Get<ReportLabel>(prefixo + nome).text = texto;
  };
  set("Nome", l.xNome);
  set("CNPJ", FormatCNPJCPF(l.CNPJCPF));
  set("IE", l.IE);
  set("Endereco", Endereco(l.xLgr, l.nro, l.xCpl.empty() ? "" : " - " + l.xCpl));
  set("Bairro", l.xBairro);
  set("CEP", l.CEP > 0 ? FormatCEP(l.CEP) : "");
  set("Municipio", l.xMun);
  set("UF", l.UF);
  set("Fone", FormatPhone(l.fone));
}

}  // namespace

// The value font and tag are kept because cells are created later, by NovaCelula and
// CriarCelulasTransporte, and their values must all look alike.
TfrlDANFeRLFolha::TfrlDANFeRLFolha(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts,
                                   const FontSpec& fonteValor, int tagValor)
    : TfrlDANFeRL(ADANFe, ANFe, fonts), fonteValor_(fonteValor), tagValor_(tagValor) {}

TfrlDANFeRLFolha::~TfrlDANFeRLFolha() = default;

// The band must already have been added under exactly this name. Creation and filling are tied
// together only by these strings, so a band renamed where it is created must be renamed in each
// lookup too.
ReportBand& TfrlDANFeRLFolha::Banda(std::string_view nome) const {
  ReportBand* b = rlNFe_.Band(nome);
  assert(b && "band missing");
  return *b;
}

ReportLabel& TfrlDANFeRLFolha::Rotulo(const std::string& banda, const std::string& nome) const {
  return Banda(banda).Get<ReportLabel>(nome);
}

// Makes a caption and value pair with placeholder bounds; the real ones come from Posicionar or a
// layout's own placing. The value takes the plain name and the caption the same name plus
// "Legenda", a rule CelulaDe relies on to find the pair again.
TfrlDANFeRLFolha::Celula TfrlDANFeRLFolha::NovaCelula(ReportBand& banda, std::string nome, std::string legenda,
                                                      HAlign alinhamento) {
  Celula c;
  // The caption is made first because its name is built from nome, which the next line moves away.
  c.legenda = &NovoRotulo(banda, nome + "Legenda", std::move(legenda), 0, 0, 10, 8, Arial(7), kTagLegenda);
  c.valor = &NovoRotulo(banda, std::move(nome), {}, 0, 0, 10, 12, fonteValor_, tagValor_, alinhamento);
  c.valor->valign = VAlign::Bottom;
  return c;
}

// Needs the line rldTranspLinha2 in the band beforehand, since the rule over the count line copies
// its left edge and width. The cells have no real position yet when this returns.
void TfrlDANFeRLFolha::CriarCelulasTransporte(ReportBand& b) {
  NovaCelula(b, "rllTransNome", "RAZÃO SOCIAL");
  NovaCelula(b, "rllTransModFrete", "FRETE POR CONTA");
  NovaCelula(b, "rllTransCodigoANTT", "CÓDIGO ANTT");
  NovaCelula(b, "rllTransPlaca", "PLACA DO VEÍCULO");
  NovaCelula(b, "rllTransUFPlaca", "UF");
  NovaCelula(b, "rllTransCNPJ", "CNPJ / CPF");
  NovaCelula(b, "rllTransEndereco", "ENDEREÇO");
  NovaCelula(b, "rllTransCidade", "MUNICÍPIO");
  NovaCelula(b, "rllTransUF", "UF");
  NovaCelula(b, "rllTransIE", "INSCRIÇÃO ESTADUAL");
  // The order here is a contract with PreencherTransporte, which pairs each cell with a text by
  // index: quantity, kind, brand, numbering, gross weight, net weight. The first cell also
  // supplies the top, height and font of the volume rows, and the last one the right end of the
  // count line.
  volumes_ = {NovaCelula(b, "rllTransQTDE", "QUANTIDADE", HAlign::Right),
              NovaCelula(b, "rllTransEspecie", "ESPÉCIE"),
              NovaCelula(b, "rllTransMarca", "MARCA"),
              NovaCelula(b, "rllTransNumeracao", "NUMERAÇÃO"),
              NovaCelula(b, "rllTransPesoBruto", "PESO BRUTO", HAlign::Right),
              NovaCelula(b, "rllTransPesoLiq", "PESO LÍQUIDO", HAlign::Right)};
  // The line that counts the groups the block cannot hold, under a rule across the block.
  const ReportElement& linha = *b.Find("rldTranspLinha2");
  LinhaH(b, "rldTransVolumesNaoImpressos", linha.left, 0, linha.width).visible = false;
  auto& contagem = NovoRotulo(b, "rllTransVolumesNaoImpressos", "", 0, 0, 10, 12, fonteValor_, tagValor_);
  contagem.valign = VAlign::Bottom;
  contagem.visible = false;
  // The block stays where the form puts it: it shows what the page leaves it room for.
  b.beforePrint = [this](BandContext& ctx) {
    // The number of groups is decided only now, when the room left on the page is known. What has
    // to follow the block is taken off first, so that long volume lists do not push the column
    // headers and the first item row off the page.
    MostrarVolumes(ctx.room - AbaixoDoTransporte());
    return true;
  };
}

// Adds the heights of the visible column headers and, when the note has items, the item band's
// height. MostrarVolumes gets the page's room less this sum: with 300 left and headers and row
// taking 40, the transport block may use 260.
double TfrlDANFeRLFolha::AbaixoDoTransporte() const {
  // The column headers print with an item row under them, or on the next page.
  double altura = 0;
  for (const ReportBand* b : rlNFe_.ColumnHeaders())
    if (b->visible) altura += b->height;
  if (fpNFe->Det.Count() > 0) altura += Banda("rlbItens").height;
  return altura;
}

ReportLabel& TfrlDANFeRLFolha::FaixaCinza(ReportBand& b, const std::string& nome, double topo, double largura,
                                          double altura, const FontSpec& fonte) {
  auto& faixa = NovoRotulo(b, nome, "", 0, topo, largura, altura, fonte, 0, HAlign::Center);
  faixa.fill = 0x999999;
  faixa.color = 0xFFFFFF;
  faixa.valign = VAlign::Center;
  return faixa;
}

// The band starts hidden and is shown by DividirInformacoesComplementares when the text does not
// fit page 1. It grows with its memo and may split, so a long text can run over several pages.
ReportBand& TfrlDANFeRLFolha::CriarContinuacao(double altura, double largura, double xDireita, double larguraMemo) {
  ReportBand& b = rlNFe_.AddBody("rlbContinuacaoInformacoesComplementares", altura);
  b.autoExpand = true;
  b.canSplit = true;
  b.visible = false;
  // The frame's lower line stays under the memo however it grows.
  LinhaH(b, "rldContinuacaoTopo", 0, 10, largura);
  // The side lines start at the frame's top, 10 px down, and stretch with the band. A line of
  // constant height would stop short of the base line as soon as the memo grew.
  LinhaV(b, "rldContinuacaoEsquerda", 0, 10, altura - 10).anchor = ReportElement::Anchor::Stretch;
  LinhaV(b, "rldContinuacaoDireita", xDireita, 10, altura - 10).anchor = ReportElement::Anchor::Stretch;
  LinhaH(b, "rldContinuacaoBase", 0, altura - 1, largura).anchor = ReportElement::Anchor::Bottom;
  NovoRotulo(b, "rllContinuacao", "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES", 3, 12, 400, 8, Arial(7));
  NovoMemo(b, "rlmContinuacaoDadosAdicionais", 8, 24, larguraMemo, 10, FontSpec{"Times New Roman", 9},
           kTagComplementar)
      .autoHeight = true;
  b.beforePrint = [this](BandContext& ctx) {
    // The continuation starts on a page of its own unless it may share page 1.
    if (!fpDANFe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina && ctx.page == 1) ctx.newPage = true;
    return true;
  };
  return b;
}

// The notice as a page footer covers the pages after the first, in the test environment only. Page
// 1 has its own notice in the additional data band, filled by PreencherCreditos.
ReportBand& TfrlDANFeRLFolha::CriarAvisoHomologacao(double largura) {
  ReportBand& b = rlNFe_.AddPageFooter("rlbHomologacao", 26);
  auto& aviso = NovoRotulo(b, "rllHomologacaoPagina", kAvisoHomologacao, 0, 2, largura, 22, Arial(19, true), 0,
                           HAlign::Center);
  aviso.color = 0x999999;
  b.beforePrint = [this](BandContext& ctx) {
    return ctx.page > 1 && fpNFe->Ide.tpAmb == taHomologacao;
  };
  return b;
}

// Prints the item headings only over item rows, so a page holding just the continuation of the
// complementary text has none. A note without items still gets them, on page 1. The title depends
// on which row comes next.
bool TfrlDANFeRLFolha::MostrarCabecalhoItens(const BandContext& ctx) {
  const std::vector<ReportBand*>& linhas = subItens_->bands;
  const bool sobreLinhas =
      ctx.next && std::find(linhas.begin(), linhas.end(), ctx.next) != linhas.end();
  if (!sobreLinhas && !(fpNFe->Det.Count() == 0 && ctx.page == 1)) return false;
  // Rows went before when the item under it is not the first, or is the rest of one.
  const bool continua = sobreLinhas && (FNumItem > 0 || ctx.next != linhas.front());
  // If the next band is the first item's own row, the plain title is used. If it is that item's
  // additional information band, or a row of the item at index 3, the page begins in mid-list and
  // the title says it continues.
  Rotulo("rlbCabecalhoItens", "rllTituloItens").text =
      continua ? "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS" : "DADOS DO PRODUTO / SERVIÇOS";
  return true;
}

// The block belongs to page 1. Without the setting that forces it, it needs both an amount in the
// totals and the issuer's municipal registration; the registration alone does not bring it up.
bool TfrlDANFeRLFolha::MostrarISSQN(const BandContext& ctx) const {
  if (ctx.page != 1) return false;
  const TISSQNtot& t = fpNFe->Total.ISSQNtot;
  return fpDANFe.ExibeDadosISSQN ||
         ((t.vServ + t.vBC + t.vISS) > Decimal4() && !fpNFe->Emit.IM.empty());
}

TfrlDANFeRLFolha::Celula TfrlDANFeRLFolha::CelulaDe(ReportBand& banda, std::string_view nome) {
  // The caption's name put together on the stack: a form asks for dozens of cells a document.
  constexpr std::string_view kLegenda = "Legenda";
  char legenda[64];
  // "Legenda" has 7 characters, so names up to 57 fit the 64-byte buffer and longer ones take
  // ordinary strings. No terminating zero is needed, because the view carries the length.
  if (nome.size() + kLegenda.size() > sizeof legenda)
    return Celula{&banda.Get<ReportLabel>(std::string(nome) + "Legenda"), &banda.Get<ReportLabel>(nome)};
  std::memcpy(legenda, nome.data(), nome.size());
  std::memcpy(legenda + nome.size(), kLegenda.data(), kLegenda.size());
  return Celula{&banda.Get<ReportLabel>(std::string_view(legenda, nome.size() + kLegenda.size())),
                &banda.Get<ReportLabel>(nome)};
}

// Places a cell between two dividers. From x 0 to 100 at top 50 with height 30 and no caption
// offset, the caption is at 3, 50 and 95 wide, and the value at 3, 59, 94 wide and 21 high. A
// caption offset of 3 starts the value 11 px down and leaves it 19 px; its lower edge stays at the
// cell's bottom.
void TfrlDANFeRLFolha::Posicionar(const Celula& c, double x0, double x1, double topo, double altura,
                                  double deslocamentoLegenda) {
  c.legenda->SetBounds(x0 + 3, topo + deslocamentoLegenda, x1 - x0 - 5, 8);
  // The value begins under its caption, however low the caption stands.
  const double valor = std::max(9.0, deslocamentoLegenda + 8);
  c.valor->SetBounds(x0 + 3, topo + valor, x1 - x0 - 6, altura - valor);
}

void TfrlDANFeRLFolha::CriarQuadroDANFE(ReportBand& b, const QuadroDANFE& q) {
  NovoRotulo(b, "rllDANFE", "DANFE", q.x, q.topoDANFE, q.largura, 21, Arial(19, true), 0, HAlign::Center);
  NovoRotulo(b, "rllDocumentoAuxiliar", "DOCUMENTO AUXILIAR DA", q.x, q.topoAuxiliar, q.largura, 10, Arial(9, true), 0,
             HAlign::Center);
  NovoRotulo(b, "rllNotaFiscalEletronica", "NOTA FISCAL ELETRÔNICA", q.x, q.topoNotaFiscal, q.largura, 10,
             Arial(9, true), 0, HAlign::Center);
  NovoRotulo(b, "rllEntrada", "0 - ENTRADA", q.xEntrada, q.topoEntrada, 90, 12, Arial(11));
  NovoRotulo(b, "rllSaida", "1 - SAÍDA", q.xEntrada, q.topoSaida, 90, 12, Arial(11));
  Caixa(b, "rlsTipoNF", q.xTipo, q.topoTipo, 25, 25);
  // The label is 19 px high and starts 3 px down, which leaves 3 px under it and centres the digit
  // in the 25 px box. PreencherIdentificacao writes the digit, as it does the number and series
  // below.
  NovoRotulo(b, "rllTipoEntradaSaida", "", q.xTipo, q.topoTipo + 3, 25, 19, Arial(16, true), 0, HAlign::Center);
  NovoRotulo(b, "rllNumNF", "", q.x + 3, q.topoNumero, q.largura - 5, 15, Arial(13, true), 0, HAlign::Center);
  NovoRotulo(b, "rllSerie", "", q.xSerie, q.topoSerie, 80, q.altura, Arial(q.fonteSeriePagina));
  NovoRotulo(b, "rllPageNumber", std::string("FL. ") + kPageNumberField + "/" + kPageCountField, q.xPagina,
             q.topoSerie, q.larguraPagina, q.altura, Arial(q.fonteSeriePagina), 0, HAlign::Right);
}

// Hides the issuer block's frames, captions, logo, name and address, while the number, series, key
// and other values stay. Each listed name must exist in the band, because the element found is
// used without a test.
void TfrlDANFeRLFolha::OcultarEstaticosEmitente() {
  for (const char* n : {"rlsTipoNF", "rllEntrada", "rllSaida", "rllDANFE", "rllDocumentoAuxiliar",
                        "rllNotaFiscalEletronica", "rllTituloEmitente", "rliLogo", "rlmEmitente", "rlmEndereco",
                        "rlsQuadroEmitente", "rllTituloChave", "rlsQuadroChave", "rldChaveLinha1", "rldChaveLinha2"})
    Banda("rlbEmitente").Find(n)->visible = false;
}

// Gives the logo the room of the issuer's name and address, which are hidden so they do not print
// over it. Stretching is switched on because the new box need not have the picture's size.
void TfrlDANFeRLFolha::ExpandirLogo(double x, double y, double largura, double altura) {
  ReportBand& b = Banda("rlbEmitente");
  b.Find("rlmEmitente")->visible = false;
  b.Find("rlmEndereco")->visible = false;
  logo_->SetBounds(x, y, largura, altura);
  logo_->stretch = true;
}

// Creates the detail that walks the note's items, so it must come before NovaBandaInfAd, which
// adds to the same detail. The record callback stores the index before testing it, so after the
// last item FNumItem equals the item count; Det.Items(FNumItem) may be read only while the
// callback has returned true. The document is read through fpNFe at each call, which lets a kept
// form move to another note.
ReportBand& TfrlDANFeRLFolha::NovaBandaItens(double altura) {
  subItens_ = &rlNFe_.AddDetail("subItens");
  subItens_->record = [this](int i) {
    FNumItem = i;
    return i < fpNFe->Det.Count();
  };
  ReportBand& b = rlNFe_.AddDetailBand(*subItens_, "rlbItens", altura);
  b.autoExpand = true;
  b.beforePrint = [this](BandContext&) { return PreencherItem(); };
  return b;
}

// Must be added after the item band: MostrarCabecalhoItens takes the detail's first band as the
// start of an item and treats this one as the rest of it.
ReportBand& TfrlDANFeRLFolha::NovaBandaInfAd(double altura) {
  ReportBand& b = rlNFe_.AddDetailBand(*subItens_, "RLBandInfAd", altura);
  b.autoExpand = true;
  b.beforePrint = [this](BandContext&) { return PreencherInfAdItem(); };
  return b;
}

// Columns marked as memos grow with their text, and the row band, which expands, grows with them.
// The others are labels that keep their one-row height, so only texts that may wrap should be
// memos.
void TfrlDANFeRLFolha::CriarColunasItem(ReportBand& b, const std::vector<ColunaItem>& colunas, double topo,
                                        const FontSpec& fonte, int tag) {
  for (const ColunaItem& c : colunas) {
    if (c.memo) {
      NovoMemo(b, c.nome, c.x, topo, c.largura, 10, fonte, tag, c.alinhamento).autoHeight = true;
    } else {
      NovoRotulo(b, c.nome, "", c.x, topo, c.largura, 10, fonte, tag, c.alinhamento);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Preparation.

bool TfrlDANFeRLFolha::CarregarLogoEMarca() {
  // The result tells of the logo alone. The watermark is kept in marcaDagua_, and its absence has
  // to be checked there.
  const bool logo = TDFeReportBandas::CarregarLogo(*logo_, fpDANFe.Logo);
  marcaDagua_ = CarregarMarcaDagua(fpDANFe.MarcadAgua);
  return logo;
}

// Applies the configured logo size and indent, keeping the logo inside the issuer frame and moving
// the texts beside it. With a logo at 10, 80 wide, an indent of 20 and a width of 120, the right
// edge goes from 90 to 150; a text from 95 to 290 then starts at 155 and still ends at 290. With
// none of the three settings positive, the design stays untouched.
void TfrlDANFeRLFolha::AplicarTamanhoLogo() {
  const double largura = fpDANFe.TamanhoLogoWidth, altura = fpDANFe.TamanhoLogoHeight, recuo = fpDANFe.RecuoLogo;
  if (largura <= 0 && altura <= 0 && recuo <= 0) return;
  ReportBand& b = Banda("rlbEmitente");
  const ReportElement& quadro = *b.Find("rlsQuadroEmitente");
  // The old right edge must be read before the logo changes. It tells the texts beside the logo
  // from those above it, and gives the gap each one keeps.
  const double direitaAntes = logo_->left + logo_->width;
  const double direitaQuadro = quadro.left + quadro.width - 2;
  // The left edge stops 1 px short of the frame's inner edge, so the width limited below cannot
  // fall under 1 px however large the indent is.
  logo_->left = std::min(logo_->left + std::max(recuo, 0.0), direitaQuadro - 1);
  if (largura > 0) logo_->width = largura;
  logo_->width = std::min(logo_->width, direitaQuadro - logo_->left);
  if (altura > 0) logo_->height = std::min(altura, quadro.top + quadro.height - 2 - logo_->top);
  const double direita = logo_->left + logo_->width;
  for (const char* nome : {"rlmEmitente", "rlmEndereco"}) {
    ReportElement& texto = *b.Find(nome);
    if (texto.left < direitaAntes) continue;  // above the logo, not beside it
    const double fim = texto.left + texto.width;
    // The text keeps its gap to the logo and its right end. Limiting the start to that end means a
    // very wide logo leaves a width of zero, not a negative one.
    texto.left = std::min(direita + (texto.left - direitaAntes), fim);
    texto.width = fim - texto.left;
  }
}

// The print time is read from the clock here, so it is the moment the form was prepared. The test
// environment notice is cleared for other documents, since the label may still hold it from an
// earlier preparation.
void TfrlDANFeRLFolha::PreencherCreditos() {
  ReportBand& adicionais = Banda("rlbDadosAdicionais");
  auto& impressao = adicionais.Get<ReportLabel>("rllDataHoraImpressao");
  impressao.visible = !fpDANFe.Usuario.empty();
  impressao.text = "DATA / HORA DA IMPRESSÃO: " + DataHora(Now()) + " - " + fpDANFe.Usuario;
  auto& sistema = adicionais.Get<ReportLabel>("rllSistema");
  sistema.visible = !fpDANFe.Sistema.empty();
  sistema.text = fpDANFe.Sistema;
  adicionais.Get<ReportLabel>("rllHomologacao").text =
      fpNFe->Ide.tpAmb == taHomologacao ? kAvisoHomologacao : "";
}

// Every "%s" in the model becomes the issuer's name. The model must still have its mark, which is
// why PreencherTextosCanhoto keeps the designed sentence apart from the filled one.
std::string TfrlDANFeRLFolha::TextoRecebemoDe(const std::string& modelo) const {
  return ReplaceAll(modelo, "%s", fpNFe->Emit.xNome);
}

std::string TfrlDANFeRLFolha::TextoResumoCanhoto() const {
  if (!fpDANFe.TextoResumoCanhoto.empty()) return fpDANFe.TextoResumoCanhoto;
  return "EMISSÃO: " + Data(fpNFe->Ide.dEmi) + "  -  DEST. / REM.: " + fpNFe->Dest.xNome +
         "  -  VALOR TOTAL: R$ " + Dinheiro(fpNFe->Total.ICMSTot.vNF);
}

// Chooses the mark across the page, the bar and the protocol's visibility. The order of the tests
// matters: the component's cancelled flag wins over any status code, and an unsent note is judged
// by its emission type before the codes are compared. An unsent SCAN note is marked as not sent
// and also gets the contingency notice below, while an unsent DPEC one gets no mark.
void TfrlDANFeRLFolha::AplicarStatus() {
  ReportBand& emitente = Banda("rlbEmitente");
  auto& marca = emitente.Get<ReportLabel>("rllXmotivo");
  auto& protocolo = emitente.Get<ReportLabel>("rllProtocolo");
  auto& legendaProtocolo = emitente.Get<ReportLabel>("rllProtocoloLegenda");
  ReportBand& faixa = Banda("rlbCanceladaDenegada");
  auto& barra = faixa.Get<ReportLabel>("rllCanceladaDenegada");
  // The starting state is set in full because the branches below change only what differs. Without
  // it a form prepared again could keep the bar or the hidden protocol of its last use.
  faixa.visible = false;
  marca.text.clear();
  protocolo.visible = legendaProtocolo.visible = true;
  const int cStat = fpNFe->procNFe.cStat;
  const TkdwTipoEmissao tpEmis = fpNFe->Ide.tpEmis;
  auto mostrarBarra = [&](const std::string& texto) {
    faixa.visible = true;
    barra.text = texto;
  };
  if (fpDANFe.Cancelada()) {
    marca.text = "NF-e CANCELADA";
    mostrarBarra("NF-e CANCELADA");
  } else if (cStat < 1 && (tpEmis == teNormal || tpEmis == teSCAN)) {
    marca.text = "NF-E NÃO ENVIADA PARA SEFAZ";
    protocolo.visible = legendaProtocolo.visible = false;
  } else if (cStat < 1 || cStat == 100 || cStat == 150) {
    // Not yet sent in contingency, or authorised: no mark.
  } else if (Cancelado(cStat)) {
    // A cancellation known by its status code gets the mark alone; the bar comes with the
    // component's flag, tested first. The protocol stays visible in both cases.
    marca.text = "NF-e CANCELADA";
  } else if (Denegado(cStat)) {
    marca.text = "NF-e DENEGADA";
    mostrarBarra("NF-e DENEGADA");
  } else {
    // For any other status the authority's own reason becomes the mark, and no protocol is shown.
    // If that reason is empty, the mark is hidden further down.
    marca.text = fpNFe->procNFe.xMotivo;
    protocolo.visible = legendaProtocolo.visible = false;
  }
  marca.visible = !marca.text.empty();

  // Contingency notice above the items.
  ReportBand& aviso = Banda("rlbAvisoContingencia");
  const bool dpec = tpEmis == teDPEC;
  // The notice prints for each emission type but the normal one. DPEC is the exception: once the
  // note has its protocol number, the notice is dropped.
  aviso.visible = tpEmis != teNormal && (!dpec || fpNFe->procNFe.nProt.empty());
  aviso.Get<ReportLabel>("rllAvisoContingencia").text =
      dpec ? "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"
           : "DANFE em Contingência - Impresso em decorrência de problemas técnicos";
  auto& dados = aviso.Get<ReportLabel>("rllDadosContingencia");
  // The date and the reason are printed together or not at all, so the line does not appear with
  // one half empty.
  dados.text = fpNFe->Ide.dhCont > 0 && !fpNFe->Ide.xJust.empty()
                   ? "Data / Hora da entrada em contingência: " + DataHora(fpNFe->Ide.dhCont) +
                         " Motivo contingência: " + fpNFe->Ide.xJust
                   : "";
}

// Shrinks the key point by point until it ends 10 px before the box's right edge, or reaches 1
// point. It measures the label's text, so PreencherIdentificacao must have written the key first.
// The size only goes down and remains in the label; a new document needs the designed size put
// back.
void TfrlDANFeRLFolha::AjustarChave(double direitaCaixa) {
  auto& chave = Rotulo("rlbEmitente", "rllChave");
  double pontos = std::round(FontSpec::PixelsToPoints(chave.font.size));
  while (pontos > 1) {
    // For a label at 400 and 300 wide, a text of 280 ends at 400 + (300 + 280) / 2 = 690. With the
    // box ending at 700 that just fits, while a text of 300 would end at 700 and be made smaller.
    const double w = fonts_.TextWidth(chave.font, chave.text);
    // The key is centred in its label.
    if (chave.left + (chave.width + w) / 2 <= direitaCaixa - 10) break;
    pontos -= 1;
    chave.font.size = FontSpec::PointsToPixels(pontos);
  }
}

// Fills the note's number, series, key and registrations, then lets the emission type decide the
// rest: the second barcode, the lines about consulting the portal, and what the protocol cell
// says.
void TfrlDANFeRLFolha::PreencherIdentificacao() {
  ReportBand& e = Banda("rlbEmitente");
  const TIde& ide = fpNFe->Ide;
  const std::string chave = OnlyNumbers(fpNFe->infNFe.ID);
  e.Get<ReportLabel>("rllNatOperacao").text = ide.natOp;
  e.Get<ReportLabel>("rllInscricaoEstadual").text = fpNFe->Emit.IE;
  e.Get<ReportLabel>("rllInscrEstSubst").text = fpNFe->Emit.IEST;
  e.Get<ReportLabel>("rllEmitCNPJ").text = FormatCNPJCPF(fpNFe->Emit.CNPJCPF);
  e.Get<ReportLabel>("rllTipoEntradaSaida").text = TipoNFeToCodigo(ide.tpNF);
  e.Get<ReportLabel>("rllNumNF").text = TextoNumero();
  e.Get<ReportLabel>("rllSerie").text = TextoSerie();
  e.Get<ReportBarcode>("rlbCodigoBarras").data = chave;
  e.Get<ReportLabel>("rllChave").text = FormatAccessKey(chave);

  auto& fs = e.Get<ReportBarcode>("rlbCodigoBarrasFS");
  // Hidden by default because only the FS contingency types below show the second barcode; the
  // other branches rely on this.
  fs.visible = false;
  // The portal lines: the portrait has three, the landscape two (its second one ends with the
  // authority's site).
  std::vector<ReportElement*> portal{e.Find("rllConsulta1"), e.Find("rllConsulta2")};
  ReportElement* terceira = e.Find("rllConsulta3");
  auto mostrarPortal = [&](bool duas, bool terceiraLinha) {
    for (ReportElement* p : portal) p->visible = duas;
    if (terceira) terceira->visible = terceiraLinha;
  };
  auto& legenda = e.Get<ReportLabel>("rllProtocoloLegenda");
  auto& valor = e.Get<ReportLabel>("rllProtocolo");
  const TProcNFe& proc = fpNFe->procNFe;
  // The number and the receipt's date share one line. A zero date means no receipt time, and is
  // left out so it does not print as a date.
  const std::string protocolo = proc.nProt + " " + (proc.dhRecbto == 0 ? std::string() : DataHora(proc.dhRecbto));
  legenda.text = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
  switch (ide.tpEmis) {
    case teContingencia:
    case teFSDA: {
      // In these contingency types a key generated from the note takes the place of the protocol.
      // The same digits go into the second barcode and, grouped, into the protocol cell, so both
      // must come from this one value.
      const std::string contingencia = TZeltNFe::GerarChaveContingencia(*fpNFe);
      fs.visible = true;
      fs.data = contingencia;
      mostrarPortal(false, false);
      legenda.text = "DADOS DA NF-E";
      valor.text = FormatAccessKey(contingencia);
      break;
    }
    case teDPEC:
      mostrarPortal(true, false);
      if (proc.nProt.empty()) {
        legenda.text = "NÚMERO DE REGISTRO DO EPEC";
        // While the note has no protocol of its own, the number set on the component is shown
        // under the EPEC caption. Once it has one, the component's number is not used here, unlike
        // in the default case.
        valor.text = fpDANFe.Protocolo;
      } else {
        valor.text = protocolo;
      }
      break;
    case teOffLine:
      mostrarPortal(false, false);
      valor.text.clear();
      break;
    default:
      // A status code above zero means there is an answer for this note, and only then are the
      // portal lines shown. A protocol set on the component takes precedence over the one in the
      // note.
      mostrarPortal(proc.cStat > 0, proc.cStat > 0);
      valor.text = fpDANFe.Protocolo.empty() ? protocolo : fpDANFe.Protocolo;
      break;
  }
}

// The layout passes what stands between the district and "CEP:", so each one chooses where that
// line breaks. Street "Rua A", number "10", complement "Sala 2" and district "Centro" give "Rua A,
// 10 Sala 2 - Centro". Fax, site and e-mail come from the component and add nothing when empty.
void TfrlDANFeRLFolha::PreencherEmitente(const std::string& antesDoCEP) {
  ReportBand& e = Banda("rlbEmitente");
  const TEmit& emitente = fpNFe->Emit;
  const TenderEmit& end = emitente.EnderEmit;
  e.Get<ReportMemo>("rlmEmitente").text = fpDANFe.ManterNomeImpresso(emitente.xNome, emitente.xFant);
  std::string linha1 = Trim(end.xLgr);
  if (end.nro != "0") linha1 += ", " + end.nro;
  linha1 += " ";
  if (!Trim(end.xCpl).empty()) linha1 += Trim(end.xCpl);
  linha1 += " - " + Trim(end.xBairro) + antesDoCEP + "CEP:" + FormatCEP(end.CEP) + " - " + end.xMun + " - " + end.UF;
  std::string texto = linha1 + "\r\nTEL: " + FormatPhone(end.fone);
  if (!fpDANFe.Fax.empty()) texto += " - FAX: " + FormatPhone(fpDANFe.Fax);
  if (!fpDANFe.Site.empty()) texto += "\r\n" + fpDANFe.Site;
  if (!fpDANFe.Email.empty()) texto += "\r\n" + fpDANFe.Email;
  e.Get<ReportMemo>("rlmEndereco").text = texto;
}

// A foreign identification takes the place of the CNPJ or CPF, unformatted. A postcode of zero
// prints blank, and so does an exit time of exactly midnight, which cannot be told from a date
// without an hour.
void TfrlDANFeRLFolha::PreencherDestinatario() {
  ReportBand& d = Banda("rlbDestinatario");
  const TDest& dest = fpNFe->Dest;
  const TenderDest& end = dest.EnderDest;
  auto set = [&d](const char* nome, const std::string& texto) { d.Get<ReportLabel>(nome).text = texto; };
  set("rllDestNome", dest.xNome);
  set("rllDestCNPJ", !dest.idEstrangeiro.empty() ? dest.idEstrangeiro : FormatCNPJCPF(dest.CNPJCPF));
  set("rllEmissao", Data(fpNFe->Ide.dEmi));
  set("rllDestEndereco", Endereco(end.xLgr, end.nro, end.xCpl.empty() ? "" : " " + end.xCpl));
  set("rllDestBairro", end.xBairro);
  set("rllDestCEP", end.CEP > 0 ? FormatCEP(end.CEP) : "");
  set("rllDataSaida", Data(fpNFe->Ide.dSaiEnt));
  set("rllDestCidade", end.xMun);
  set("rllDestFone", FormatPhone(end.fone));
  set("rllDestUF", end.UF);
  set("rllDestIE", dest.IE);
  // Layout 2.00 kept the hour apart; later layouts carry it in the date.
  TDateTime hora = fpNFe->infNFe.Versao() < 3.0 ? fpNFe->Ide.hSaiEnt : TimeOf(fpNFe->Ide.dSaiEnt);
  set("rllHoraSaida", TimeOf(hora) == 0 ? "" : FormatDateTime("hh:nn:ss", hora));
}

// The total of taxes is written even when it is zero. AjustarImposto decides whether its cell is
// shown, and spreads the first row accordingly.
void TfrlDANFeRLFolha::PreencherTotais() {
  ReportBand& t = Banda("rlbImposto");
  const TICMSTot& tot = fpNFe->Total.ICMSTot;
  auto set = [&t](const char* nome, const Decimal4& v) { t.Get<ReportLabel>(nome).text = Dinheiro(v); };
  set("rllBaseICMS", tot.vBC);
  set("rllValorICMS", tot.vICMS);
  set("rllBaseICMSST", tot.vBCST);
  set("rllValorICMSST", tot.vST);
  set("rllTotalTributos", tot.vTotTrib);
  set("rllTotalProdutos", tot.vProd);
  set("rllFrete", tot.vFrete);
  set("rllSeguro", tot.vSeg);
  set("rllDesconto", tot.vDesc);
  set("rllAcessorias", tot.vOutro);
  set("rllValorIPI", tot.vIPI);
  set("rllTotalNF", tot.vNF);
}

// Fills the values without regard to whether they will print; MostrarISSQN makes that choice.
void TfrlDANFeRLFolha::PreencherISSQN() {
  ReportBand& b = Banda("rlbISSQN");
  const TISSQNtot& t = fpNFe->Total.ISSQNtot;
  b.Get<ReportLabel>("rllISSQNInscricao").text = fpNFe->Emit.IM;
  b.Get<ReportLabel>("rllISSQNValorServicos").text = Dinheiro(t.vServ);
  b.Get<ReportLabel>("rllISSQNBaseCalculo").text = Dinheiro(t.vBC);
  b.Get<ReportLabel>("rllISSQNValor").text = Dinheiro(t.vISS);
}

// Fills the carrier's cells, then measures the volume groups. The first uses the designed cells;
// for each further one, labels are added to the band and their top and bottom noted in
// linhasVolumes_. MostrarVolumes only chooses how many of these to show. Because labels are added
// here, the form must be put back to its design before this runs for another document.
void TfrlDANFeRLFolha::PreencherTransporte() {
  ReportBand& b = Banda("rlbTransp");
  const TTransp& tr = fpNFe->Transp;
  auto set = [&b](const std::string& nome, const std::string& texto) { b.Get<ReportLabel>(nome).text = texto; };
  set("rllTransNome", tr.Transporta.xNome);
  set("rllTransModFrete",
      ModalidadeFreteToDescricao(tr.modFrete, fpNFe->infNFe.Versao() >= 4.0 ? ve400 : ve310));
  set("rllTransCodigoANTT", tr.veicTransp.RNTC);
  set("rllTransPlaca", tr.veicTransp.placa);
  set("rllTransUFPlaca", tr.veicTransp.UF);
  set("rllTransCNPJ", FormatCNPJCPF(Trim(tr.Transporta.CNPJCPF)));
  set("rllTransEndereco", tr.Transporta.xEnder);
  set("rllTransCidade", tr.Transporta.xMun);
  set("rllTransUF", tr.Transporta.UF);
  set("rllTransIE", tr.Transporta.IE);

  // Turns a group into six texts in the same order as volumes_. A quantity or weight of zero gives
  // an empty text, so the cell stays blank instead of showing a zero.
  auto textos = [](const TVolCollectionItem& v) {
    auto peso = [](const Decimal4& p) { return p > Decimal4() ? FormatarNumeroBR(p, ",0.000") : std::string(); };
    return std::vector<std::string>{v.qVol > 0 ? std::to_string(v.qVol) : "", v.esp, v.marca, v.nVol,
                                    peso(v.pesoB), peso(v.pesoL)};
  };
  for (std::size_t i = 0; i < volumes_.size(); ++i)
    volumes_[i].valor->text = tr.Vol.Count() > 0 ? textos(tr.Vol.Items(0))[i] : "";

  // The values stand on the bottom of their group's boxes. A value takes the height of its
  // lines, and one made smaller as much more as keeps its last line on the baseline it has at
  // its own size (so its letters keep an ordinary value's room over the rule under it).
  auto precisa = [this](const ReportLabel& valor) {
    // An empty value asks for no height. For a value made smaller, the difference in descent is
    // added: a fitted height of 20 with descents of 3 and 2 needs 21.
    if (valor.text.empty()) return 0.0;
    const FittedText& fit = valor.Fit(fonts_);
    const double elevacao = std::max(0.0, fonts_.Descent(valor.font) - fonts_.Descent(fit.font));
    return fit.Height() + (fit.font.size < valor.font.size ? elevacao : 0.0);
  };
  auto quebra = [this](const ReportLabel& valor) { return !valor.text.empty() && valor.Fit(fonts_).lines.size() > 1; };
  // A line of one-line values: the whole line of its font, ascent and descent unrounded (no
  // descender of one line touches an accent of the next), and never less than the form's 14 px.
  const FontSpec& fonte = volumes_.front().valor->font;
  const TrueTypeFont& arquivo = fonts_.Font(fonte);
  // Rounded up to whole pixels. An ascent plus descent of 1100 units in an em of 1000 at 13 px
  // gives 14.3 and so 15. The tiny subtraction keeps rounding noise on an exact 14 from making it
  // 15.
  const double linhaInteira =
      std::ceil((arquivo.Ascent() + arquivo.Descent()) * fonte.size / arquivo.UnitsPerEm() - 1e-6);
  const double passo = std::max({14.0, fonts_.LineHeight(fonte), linhaInteira});

  // The rows point at labels in the band, so the old ones are dropped before measuring again.
  linhasVolumes_.clear();
  // The first line keeps its designed boxes, made deeper, all alike, when a value wraps beyond
  // them (a one-line value fits its row as every value of the block's rows does).
  LinhaVolumes primeira;
  primeira.topo = volumes_.front().valor->top;
  double altura = volumes_.front().valor->height;
  for (const Celula& c : volumes_) {
    primeira.valores.push_back(c.valor);
    // Only a value that wraps may deepen the row. Each of the six cells is examined before a
    // height is set, because they must end on the same bottom line.
    if (quebra(*c.valor)) {
      altura = std::max(altura, precisa(*c.valor));
      primeira.quebra = true;
    }
  }
  // Taken before the next line changes the heights. It is the designed bottom of the first row,
  // from which MostrarVolumes counts the extra height, a deeper first row included.
  baseVolumes_ = primeira.topo + volumes_.front().valor->height;
  for (ReportLabel* v : primeira.valores) v->height = altura;
  primeira.base = primeira.topo + altura;
  linhasVolumes_.push_back(std::move(primeira));
  // Every further group, as long as one could still fit a page.
  for (int k = 1; k < tr.Vol.Count() && linhasVolumes_.back().base - baseVolumes_ <= rlNFe_.pageHeight; ++k) {
    // This reference into linhasVolumes_ must not be used after the push_back that ends the loop
    // body, which may move the rows. The loop stops once the rows reach more than a page below the
    // first, so there may be fewer measured rows than groups; the rest can only be counted.
    const LinhaVolumes& anterior = linhasVolumes_.back();
    const std::vector<std::string> valores = textos(tr.Vol.Items(k));
    LinhaVolumes linha;
    altura = passo;
    for (std::size_t i = 0; i < volumes_.size(); ++i) {
      const ReportLabel& modelo = *volumes_[i].valor;
      // The index makes the name unique: the second group's quantity is rllTransQTDE1. Top and
      // height are zero for now, since they depend on the tallest of the six values.
      auto& copia = b.Add<ReportLabel>(modelo.name + std::to_string(k), modelo.left, 0, modelo.width, 0);
      copia.font = modelo.font;
      copia.align = modelo.align;
      copia.valign = modelo.valign;
      copia.tag = modelo.tag;
      copia.text = valores[i];
      altura = std::max(altura, precisa(copia));
      linha.quebra = linha.quebra || quebra(copia);
      linha.valores.push_back(&copia);
    }
    // With the row above ending at 100, a one-line group of 14 runs from 100 to 114. If either of
    // the two wraps, the gap of 4 comes in: a group of 28 runs from 104 to 132.
    linha.topo = anterior.base + (anterior.quebra || linha.quebra ? kEntreGruposVolumes : 0);
    linha.base = linha.topo + altura;
    for (ReportLabel* copia : linha.valores) {
      copia->top = linha.topo;
      copia->height = altura;
    }
    linhasVolumes_.push_back(std::move(linha));
  }
  // The count line spans the volume cells, one line of their font under its rule.
  auto& contagem = b.Get<ReportLabel>("rllTransVolumesNaoImpressos");
  // The left edge must be set before the width, which is measured from it to the end of the last
  // volume cell.
  contagem.left = volumes_.front().legenda->left;
  contagem.width = volumes_.back().valor->Right() - contagem.left;
  alturaContagem_ = kAcimaDaContagem + passo;
  // The height is set with nothing extra and read back on the next line, giving the block's height
  // for one designed row. MostrarVolumes adds to that figure, so the two lines must keep this
  // order.
  AjustarAlturaTransporte(0);
  bandaTransporte_ = b.height;
  // With unlimited room each measured row is shown. The band's own callback repeats the choice
  // with the page's real room.
  MostrarVolumes(std::numeric_limits<double>::infinity());
}

// Shows as many groups as fit in espaco and counts the others in a last line. It may run more than
// once for a document, so visibility, positions and block height are set again each time.
void TfrlDANFeRLFolha::MostrarVolumes(double espaco) {
  // Nothing measured yet: the block is as the design left it.
  if (linhasVolumes_.empty()) return;
  ReportBand& b = Banda("rlbTransp");
  const TVolCollection& vol = fpNFe->Transp.Vol;
  const int total = vol.Count();
  const int medidas = static_cast<int>(linhasVolumes_.size());
  // What n groups take below the designed first line, with the count line when some are left.
  auto alem = [&](int n) {
    // Take five one-line groups of 14, a block of 60, a count line of 16 and room for 110. Five
    // need 60 + 56 = 116 and four need 60 + 42 + 16 = 118, so neither fits; three need 60 + 28 +
    // 16 = 104. Three are shown and the line counts two.
    return linhasVolumes_[static_cast<std::size_t>(n - 1)].base - baseVolumes_ + (n < total ? alturaContagem_ : 0);
  };
  // The first group always: a page with no room even for it takes the block to the next one.
  int n = medidas;
  while (n > 1 && bandaTransporte_ + alem(n) > espaco + 1e-6) --n;
  for (int k = 1; k < medidas; ++k)
    for (ReportLabel* v : linhasVolumes_[static_cast<std::size_t>(k)].valores) v->visible = k < n;
  ReportElement& regra = *b.Find("rldTransVolumesNaoImpressos");
  auto& contagem = b.Get<ReportLabel>("rllTransVolumesNaoImpressos");
  const bool conta = n < total;
  regra.visible = contagem.visible = conta;
  // The block's height is set whether or not there is a count line. Only with one does the code go
  // on to place it and then shorten the column lines to the rule.
  AjustarAlturaTransporte(alem(n));
  if (!conta) return;
  const double y = linhasVolumes_[static_cast<std::size_t>(n - 1)].base;
  regra.top = y;
  contagem.top = y + kAcimaDaContagem;
  contagem.height = alturaContagem_ - kAcimaDaContagem;
  const int faltam = total - n;
  // Here faltam includes groups that were not measured, as total is the document's own count. Two
  // groups left with 1500 volumes read "+ 2 grupos" and "quantidade total 1.500".
  contagem.text = ReplaceAll(ReplaceAll(kVolumesNaoImpressos[faltam == 1 ? 0 : 1], "%1", std::to_string(faltam)),
                             "%2", QuantidadeTotal(vol, n));
  // The volume columns end at the rule; the count line runs across them.
  for (auto& el : b.elements)
    if (StartsWith(el->name, "rldTransp3_")) el->height = y - el->top;
}

void TfrlDANFeRLFolha::PreencherLocal(ReportBand& b, const std::string& prefixo, bool retirada) {
  if (retirada)
    PreencherCamposLocal(b, prefixo, fpNFe->Retirada);
  else
    PreencherCamposLocal(b, prefixo, fpNFe->Entrega);
}

// Decides whether the invoice band prints and under what title. From layout 4.00 on it needs the
// setting and an invoice number. Before that, the payment indicator gives the title, and cash or
// term payment shows the band even without an invoice, with just that title in it.
void TfrlDANFeRLFolha::PreencherFatura(ReportBand& b, const std::string& pagamentoAVista) {
  const TFat& fat = fpNFe->Cobr.Fat;
  const bool temFatura = !fat.nFat.empty();
  std::string pagamento = "DADOS DA FATURA";
  bool mostra = fpDANFe.ExibeCampoFatura && temFatura;
  if (fpNFe->infNFe.Versao() < 4.0 && fpDANFe.ExibeCampoFatura) {
    switch (fpNFe->Ide.indPag) {
      case ipVista:
        pagamento = pagamentoAVista;
        mostra = true;
        break;
      case ipPrazo:
        pagamento = "PAGAMENTO A PRAZO";
        mostra = true;
        break;
      case ipOutras:
        pagamento = "OUTROS";
        mostra = temFatura;
        break;
      default:
        pagamento = "";
        mostra = temFatura;
        break;
    }
  }
  b.visible = mostra;
  b.Get<ReportLabel>("rllFaturaPagamento").text = pagamento;
  const char* legendas[][2] = {{"rllFaturaNumero", "NÚMERO"},
                               {"rllFaturaOriginal", "VALOR ORIGINAL"},
                               {"rllFaturaDesconto", "VALOR DESCONTO"},
                               {"rllFaturaLiquido", "VALOR LÍQUIDO"}};
  // Captions go blank along with their values, so a band shown for its payment title alone has no
  // empty captioned cells. They are written again for each document, which brings them back when
  // there is an invoice.
  for (auto& l : legendas) b.Get<ReportLabel>(std::string(l[0]) + "Legenda").text = temFatura ? l[1] : "";
  b.Get<ReportLabel>("rllFaturaNumero").text = temFatura ? fat.nFat : "";
  b.Get<ReportLabel>("rllFaturaOriginal").text = temFatura ? Dinheiro(fat.vOrig) : "";
  b.Get<ReportLabel>("rllFaturaDesconto").text = temFatura ? Dinheiro(fat.vDesc) : "";
  b.Get<ReportLabel>("rllFaturaLiquido").text = temFatura ? Dinheiro(fat.vLiq) : "";
}

// Lays the instalments out in rows of porLinha groups and then sizes the frame, the dividers and
// the band to the rows used. With four to a row, index 5 falls in column 1 of row 1, both counted
// from 0. The labels are added to the band, so a form used again must first lose those of the
// document before.
void TfrlDANFeRLFolha::PreencherDuplicatas(ReportBand& b, const GradeDuplicatas& g, const FontSpec& fonte) {
  const auto& dups = fpNFe->Cobr.Dup;
  b.visible = dups.Count() > 0;
  for (int i = 0; i < dups.Count(); ++i) {
    const TDupCollectionItem& dup = dups.Items(i);
    const double x = g.x0 + g.passo * (i % g.porLinha);
    const double y = g.topo + g.entreLinhas * (i / g.porLinha);
    const std::string n = std::to_string(i + 1);
    const std::string numero = dup.nDup, data = Data(dup.dVenc), valor = Dinheiro(dup.vDup);
    // The designed places while the value fits its box.
    double xData = x + g.xData, larguraData = g.larguraData;
    double xValor = x + g.xValor, larguraValor = g.larguraValor;
    double larguraNumero = g.larguraNumero;
    const double wValor = fonts_.TextWidth(fonte, valor);
    if (wValor > larguraValor) {
      // A larger value takes room from the left, the three texts 1 mm apart and the value
      // 2 px clear of the group's right rule (the next divider, or the frame's edge); where
      // even that is not enough, the three are made smaller alike.
      constexpr double kFolga = 4;
      const double direita = std::min(xValor + larguraValor, x + g.passo - 4 - 2);
      const double wNumero = std::min(g.larguraNumero, fonts_.TextWidth(fonte, numero));
      const double wData = fonts_.TextWidth(fonte, data);
      const double livre = direita - x - 2 * kFolga;
      // The scale stays at 1 while the texts fit. Widths of 60, 60 and 80 in a free width of 180
      // give 0.9, so the boxes become 54, 54 and 72 and the gaps between them keep their size.
      const double k = std::min(1.0, livre / (wNumero + wData + wValor));
      larguraValor = wValor * k;
      xValor = direita - larguraValor;
      larguraData = wData * k;
      xData = xValor - kFolga - larguraData;
      larguraNumero = std::min(g.larguraNumero, xData - kFolga - x);
    }
    NovoRotulo(b, "rllFatNum" + n, numero, x, y, larguraNumero, 10, fonte);
    NovoRotulo(b, "rllFatData" + n, data, xData, y, larguraData, 10, fonte, 0, HAlign::Right);
    NovoRotulo(b, "rllFatValor" + n, valor, xValor, y, larguraValor, 10, fonte, 0, HAlign::Right);
  }
  // Rounds up to whole rows: five instalments at four to a row make (5 + 3) / 4 = 2 rows, and the
  // frame grows by one row step. With none there are 0 rows, and the limit at zero below keeps the
  // frame at its designed height.
  const int linhas = (dups.Count() + g.porLinha - 1) / g.porLinha;
  const double moldura = g.alturaMoldura + g.entreLinhas * std::max(0, linhas - 1);
  b.Find("rlsQuadroDuplicatas")->height = moldura;
  for (int col = 1; col < g.porLinha; ++col) b.Find("rldDupDivisor" + std::to_string(col))->height = moldura;
  b.height = moldura + g.alemMoldura;
}

// Puts back what preparation sets beside the bands. A new member written during preparation must
// be reset here, or its value passes to the next document. The volume rows must go because their
// added labels are removed when the form is reused. The item cell pointers may stay, since the
// designed elements they point to are kept in place.
void TfrlDANFeRLFolha::ReiniciarFolha() {
  FNumItem = 0;
  FRecebemoDe.clear();
  textoComplementar_.clear();
  colunaDesconto_ = true;
  L_ = 30;
  linhasVolumes_.clear();
  baseVolumes_ = alturaContagem_ = bandaTransporte_ = 0;
  marcaDagua_.reset();
}

// Comes before the adjustments that read L_, the common row height. The lower limit of 1 keeps a
// zero or negative setting from giving rows without height.
void TfrlDANFeRLFolha::IniciarPreparacao() {
  TDFeReportBandas::AjustarMargem(rlNFe_, fpDANFe);
  L_ = std::max(1, fpDANFe.AltLinhaComun);
}

// Comes last, once the bands are filled. The title becomes the digits of the access key, which is
// how the laid-out document is named.
void TfrlDANFeRLFolha::ConcluirPreparacao() {
  fpQuantItens = fpNFe->Det.Count();
  ExpandirDadosAdicionais();
  rlNFe_.title = OnlyNumbers(fpNFe->infNFe.ID);
}

void TfrlDANFeRLFolha::PreencherTextosCanhoto(std::string& frase, ReportLabel& numero, ReportLabel& serie) {
  // The designed sentence is kept: a second preparation fills it again.
  if (FRecebemoDe.empty()) FRecebemoDe = frase;
  frase = TextoRecebemoDe(FRecebemoDe);
  numero.text = TextoNumero();
  serie.text = TextoSerie();
}

void TfrlDANFeRLFolha::PreencherResumoCanhoto(ReportLabel& resumo) const {
  resumo.visible = fpDANFe.ExibeResumoCanhoto;
  resumo.text = TextoResumoCanhoto();
}

// Sets two rows of height L_ in one frame: operation and protocol above, the two state
// registrations and the CNPJ below. With L_ 30 and a top of 150, the middle line is at 180, the
// frame ends at 211 and the band is 213 high. Inner lines are 1 px longer than the row so that
// they meet the next rule.
void TfrlDANFeRLFolha::AjustarNatureza(double topo, double xProtocolo, double xIE1, double xIE2, double direita) {
  const double L = L_;
  ReportBand& e = Banda("rlbEmitente");
  e.height = 2 * L + topo + 3;
  e.Find("rlsQuadroNatureza")->SetBounds(0, topo, direita, 2 * L + 1);
  e.Find("rldNaturezaLinha")->top = topo + L;
  e.Find("rldNaturezaDivisor")->SetBounds(xProtocolo, topo, 1, L + 1);
  e.Find("rldIEDivisor1")->SetBounds(xIE1, topo + L, 1, L + 1);
  e.Find("rldIEDivisor2")->SetBounds(xIE2, topo + L, 1, L + 1);
  Posicionar(CelulaDe(e, "rllNatOperacao"), 0, xProtocolo, topo, L);
  Posicionar(CelulaDe(e, "rllProtocolo"), xProtocolo, direita, topo, L);
  Posicionar(CelulaDe(e, "rllInscricaoEstadual"), 0, xIE1, topo + L, L);
  Posicionar(CelulaDe(e, "rllInscrEstSubst"), xIE1, xIE2, topo + L, L);
  Posicionar(CelulaDe(e, "rllEmitCNPJ"), xIE2, direita, topo + L, L);
}

// Gives the product code column its configured width in the headings and in the rows, which must
// agree for the dividers to line up. The divider's place is returned so that the layout can start
// the next column from it.
double TfrlDANFeRLFolha::AjustarColunaCodigo() {
  const double largura = fpDANFe.LarguraCodProdDesenhada();
  const double divisor = largura + 2;
  ReportBand& cab = Banda("rlbCabecalhoItens");
  ReportBand& item = Banda("rlbItens");
  cab.Find("rldCabCodigo")->left = divisor;
  item.Find("rldItemCodigo")->left = divisor;
  item.Find("txtCodigo")->width = largura;
  cab.Find("rlmCodProd")->width = largura;
  return divisor;
}

std::string TfrlDANFeRLFolha::FamiliaDaFonte() const {
  const TFonte& fonte = fpDANFe.Fonte();
  return fonte.Nome == nfArial ? "Arial" : fonte.Nome == nfCourierNew ? "Courier New" : "Times New Roman";
}

// An address size below 1 counts as not set and gives 7 points. The issuer's name has no such
// default and takes its size as configured.
void TfrlDANFeRLFolha::AplicarFontesEmitente() {
  const TFonte& fonte = fpDANFe.Fonte();
  ReportBand& e = Banda("rlbEmitente");
  e.Get<ReportMemo>("rlmEmitente").font.size = FontSpec::PointsToPixels(fonte.TamanhoFonteRazaoSocial);
  e.Get<ReportMemo>("rlmEndereco").font.size =
      FontSpec::PointsToPixels(fonte.TamanhoFonteEndereco >= 1 ? fonte.TamanhoFonteEndereco : 7);
}

// The size is rounded to whole points before the reduction, so 9 points less 1 is 8 with no
// remainder from the pixel conversion. The reduction builds on the current size: a second call
// shrinks the text again.
void TfrlDANFeRLFolha::ReduzirPontos(FontSpec& f, double pontos) {
  f.size = FontSpec::PointsToPixels(std::round(FontSpec::PixelsToPoints(f.size)) - pontos);
}

void TfrlDANFeRLFolha::ParaCadaTexto(ReportBand& b,
                                     const std::function<void(ReportElement&, FontSpec&, HAlign)>& regra) {
  // Both text classes are final: comparing the exact type is enough, and much cheaper than a
  // cast searching the hierarchy, for the hundreds of elements of a form.
  for (auto& e : b.elements) {
    ReportElement& elemento = *e;
    const std::type_info& tipo = typeid(elemento);
    if (tipo == typeid(ReportLabel)) {
      auto& l = static_cast<ReportLabel&>(elemento);
      regra(l, l.font, l.align);
    } else if (tipo == typeid(ReportMemo)) {
      auto& m = static_cast<ReportMemo&>(elemento);
      regra(m, m.font, m.align);
    }
  }
}

// Places quantity, unit value, total and discount, in the headings and in the rows. It also
// settles colunaDesconto_, which AjustarCabecalhoItens and PreencherItem read, so it must run
// before them. It writes the total's caption too, which AjustarCabecalhoItens may then replace.
void TfrlDANFeRLFolha::AjustarColunasValores(const ColunasValores& d) {
  ReportBand& cab = Banda("rlbCabecalhoItens");
  ReportBand& item = Banda("rlbItens");
  colunaDesconto_ = fpDANFe.ManterColunaDesconto(fpNFe->Total.ICMSTot.vDesc.ToDouble());
  auto& qtd = item.Get<ReportMemo>("txtQuantidade");
  auto& unit = item.Get<ReportMemo>("txtValorUnitario");
  auto& total = item.Get<ReportLabel>("txtValorTotal");
  auto& desc = item.Get<ReportLabel>("txtValorDesconto");
  for (const char* n : {"rllCabDesconto1", "rllCabDesconto2"}) cab.Get<ReportMemo>(n).visible = colunaDesconto_;
  cab.Find("rldCabDesconto")->visible = colunaDesconto_;
  item.Find("rldItemDesconto")->visible = colunaDesconto_;
  desc.visible = colunaDesconto_;
  double xQtd = d.xQuantidade, wQtd = d.larguraQuantidade;
  double xUnit = d.xUnitario, wUnit = d.larguraUnitario, divUnit = d.divisorUnitario;
  double xTotal = d.xTotal, wTotal = d.larguraTotal, divTotal = d.divisorTotal;
  if (!colunaDesconto_) {
    // Quantity, unit value and total share the room of the four columns.
    const double fim = desc.left + desc.width;
    // Three equal widths, with 2 px on each side of the two dividers and 4 px to spare. From 400
    // to 600, w is (200 - 12) / 3 cut to 62; the dividers fall at 464 and 530, and the total takes
    // the remaining 68 from 532, with the pixels lost in the cut.
    const double w = std::trunc((fim - xQtd - 12) / 3);
    wQtd = w;
    divUnit = xQtd + w + 2;
    xUnit = xQtd + w + 4;
    wUnit = w;
    divTotal = xUnit + w + 2;
    xTotal = xUnit + w + 4;
    wTotal = fim - xTotal;
  }
  qtd.left = xQtd;
  qtd.width = wQtd;
  unit.left = xUnit;
  unit.width = wUnit;
  total.left = xTotal;
  total.width = wTotal;
  // A cell designed to begin on its divider begins a pixel after it: a number as wide as its
  // cell would otherwise be drawn over the line.
  auto depoisDo = [](ReportElement& celula, double divisor) {
    // Moving the left edge takes the same amount off the width, so the right edge stays. A cell at
    // 464 on a divider at 464, 62 wide, becomes 465 and 61 wide.
    if (celula.left >= divisor + 1) return;
    celula.width -= divisor + 1 - celula.left;
    celula.left = divisor + 1;
  };
  depoisDo(qtd, d.divisorQuantidade);
  depoisDo(unit, divUnit);
  depoisDo(total, divTotal);
  cab.Find("rldCabUnitario")->left = divUnit;
  item.Find("rldItemUnitario")->left = divUnit;
  cab.Find("rldCabTotal")->left = divTotal;
  item.Find("rldItemTotal")->left = divTotal;
  // A value ends a pixel before the divider that closes its cell, as the total's does: in a
  // cell designed to end on its divider every value, and the more a number made smaller to
  // fill the cell, would stand on the rule.
  std::vector<double> divisores;
  for (const auto& el : item.elements) {
    const ReportElement& elemento = *el;
    // Hidden lines are left out, so the discount divider does not cut the cells when its column is
    // off. The list must be made after the dividers have been moved and shown or hidden above.
    if (elemento.visible && typeid(elemento) == typeid(ReportLine) &&
        static_cast<const ReportLine&>(elemento).orientation == ReportLine::Orientation::Vertical)
      divisores.push_back(elemento.left);
  }
  ParaCadaTexto(item, [&divisores](ReportElement& celula, FontSpec&, HAlign alinhamento) {
    if (alinhamento != HAlign::Right) return;
    // A cell from 466 to 530 with a divider at 530 is cut to 63 px and ends at 529. Dividers at or
    // before its left edge, or a pixel or more beyond its right one, leave it alone.
    for (double x : divisores)
      if (x > celula.left && x < celula.Right() + 1) celula.width = x - 1 - celula.left;
  });

  auto& capQtd = cab.Get<ReportMemo>("rllCabQuantidade");
  capQtd.left = xQtd;
  capQtd.width = wQtd;
  capQtd.text = wQtd < 48 ? "QUANT." : "QUANTIDADE";
  auto coluna = [&cab, &d](const char* superior, const char* inferior, double x, double w, double limite,
                           const std::string& umaLinha, const std::string& linha1, const std::string& linha2) {
    auto& s = cab.Get<ReportMemo>(superior);
    auto& i = cab.Get<ReportMemo>(inferior);
    s.left = i.left = x;
    s.width = i.width = w;
    // Too narrow for one line, the caption is split over the two memos. Otherwise the lower memo
    // takes all of it at its own height on the band, and the upper one is hidden.
    if (w < limite) {
      s.visible = true;
      s.text = linha1;
      i.text = linha2;
      i.top = d.topoLegenda2;
    } else {
      s.visible = false;
      i.text = umaLinha;
      i.top = d.topoLegendaUnica;
    }
    s.top = d.topoLegenda1;
  };
  coluna("rllCabValorUnit1", "rllCabValorUnit2", xUnit, wUnit, 62, "VALOR UNITÁRIO", "VALOR", "UNITÁRIO");
  coluna("rllCabValorTotal1", "rllCabValorTotal2", xTotal, wTotal, 53, "VALOR TOTAL", "VALOR", "TOTAL");
}

// Chooses the place and wording of two captions from their widths, so the columns must have their
// final widths by now. A code column of 100 px uses the one-line place with the short wording; at
// 80 px it uses the two-line place.
void TfrlDANFeRLFolha::AjustarLegendasCodigoDescricao(ReportMemo& codigo, ReportMemo& descricao,
                                                      const ToposLegendas& t) {
  const bool codigoDuas = codigo.width < 91;
  codigo.top = codigoDuas ? t.codigoDuas : t.codigoUma;
  codigo.height = codigoDuas ? t.alturaDuas : t.alturaUma;
  codigo.text = codigo.width < 114 ? "CÓDIGO DO PROD. / SERV." : "CÓDIGO DO PRODUTO / SERVIÇO";
  const bool descricaoDuas = descricao.width < 129;
  descricao.top = descricaoDuas ? t.descricaoDuas : t.descricaoUma;
  descricao.height = descricaoDuas ? t.alturaDuas : t.alturaUma;
  descricao.text = descricao.width < 73 ? "DESCR. PROD. / SERV." : "DESCRIÇÃO DO PRODUTO / SERVIÇO";
}

// Lays out the two rows of totals. With a total of taxes the first row has one cell more, and
// therefore its own set of dividers. Each set must have one divider fewer than its row has cells,
// because a cell runs from the divider before it to the one after it.
void TfrlDANFeRLFolha::AjustarImposto(const GeometriaImposto& g) {
  const double L = L_;
  ReportBand& t = Banda("rlbImposto");
  t.height = 2 * L + g.alturaAlem;
  t.Find("rlsQuadroImposto")->SetBounds(0, g.topo, g.fim, 2 * L + 1);
  auto* linha = t.Find("rldImpostoLinha");
  linha->top = g.topo + L;
  t.Find("rlsTotalNota")->SetBounds(g.xTotal, g.topo + L + 1, g.larguraTotal, L - 1);
  const bool tributos = fpNFe->Total.ICMSTot.vTotTrib > Decimal4();
  const std::vector<double>& divisores1 = tributos ? g.comTributos : g.semTributos;
  for (int i = 0; i < 5; ++i) {
    // The design has five lines for the first row. Those beyond the chosen set are hidden, and the
    // others are moved to its positions.
    auto* l = t.Find("rldImposto1_" + std::to_string(i));
    l->visible = i < static_cast<int>(divisores1.size());
    if (l->visible) l->SetBounds(divisores1[static_cast<std::size_t>(i)], g.topo, 1, L);
  }
  // These lines carry their designed x in their names, so linha2 must hold the same positions that
  // were used to name them; another value would look for a line that does not exist.
  for (double x : g.linha2) t.Find("rldImposto2_" + std::to_string(int(x)))->SetBounds(x, g.topo + L, 1, L);
  std::vector<std::string> linha1 = {"rllBaseICMS", "rllValorICMS", "rllBaseICMSST", "rllValorICMSST"};
  if (tributos) linha1.push_back("rllTotalTributos");
  linha1.push_back("rllTotalProdutos");
  t.Find("rllTotalTributos")->visible = tributos;
  t.Find("rllTotalTributosLegenda")->visible = tributos;
  // Each cell: its caption 3 px and its value 7 px right of the divider, the value 10 px
  // narrower than the cell.
  auto reflui = [&](const std::vector<std::string>& nomes, const std::vector<double>& divisores, double topo) {
    for (std::size_t i = 0; i < nomes.size(); ++i) {
      // The first cell starts at the block's own beginning and the last ends at its right edge.
      // Between dividers at 100 and 200, the caption is at 103 and 95 wide, the value at 107 and
      // 90 wide.
      const double x0 = i == 0 ? g.inicio : divisores[i - 1];
      const double x1 = i < divisores.size() ? divisores[i] : g.fim;
      Celula c = CelulaDe(t, nomes[i]);
      c.legenda->SetBounds(x0 + 3, topo + 1, x1 - x0 - 5, 8);
      c.valor->SetBounds(x0 + 7, topo + 9, x1 - x0 - 10, L - 9);
    }
  };
  reflui(linha1, divisores1, g.topo);
  reflui({"rllFrete", "rllSeguro", "rllDesconto", "rllAcessorias", "rllValorIPI", "rllTotalNF"}, g.linha2,
         g.topo + L);
}

// Follows the same setting that DividirInformacoesComplementares tests. There the whole text stays
// in this memo, so the memo and its band must be able to grow.
void TfrlDANFeRLFolha::ExpandirDadosAdicionais() {
  if (!fpDANFe.ExpandirDadosAdicionaisAuto) return;
  ReportBand& adicionais = Banda("rlbDadosAdicionais");
  adicionais.autoExpand = true;
  adicionais.Get<ReportMemo>("rlmDadosAdicionais").autoHeight = true;
}

// Comes after AjustarColunasValores, whose colunaDesconto_ and captions it relies on. When net
// totals are printed, the two value columns change meaning: the first is headed as the discount
// and the second as the net value, and PreencherItem fills them in that order.
void TfrlDANFeRLFolha::AjustarCabecalhoItens(double fonteCSOSN, double fonteCST) {
  ReportBand& cab = Banda("rlbCabecalhoItens");
  // "CSOSN" needs a smaller letter to fit the narrow column.
  auto& cst = cab.Get<ReportMemo>("rllCabCST");
  const bool simples = fpNFe->Emit.CRT == crtSimplesNacional;
  cst.text = simples ? "CSOSN" : "CST";
  cst.font.size = simples ? fonteCSOSN : fonteCST;
  if (fpDANFe.ImprimeDescPorPercentual) {
    cab.Get<ReportMemo>("rllCabDesconto1").text = "PERC.(%)";
    // The percentage replaces the net value for this and every later print.
    fpDANFe.ImprimeTotalLiquido = false;
  } else {
    cab.Get<ReportMemo>("rllCabDesconto1").text = "VALOR";
  }
  if (fpDANFe.ImprimeTotalLiquido && colunaDesconto_) {
    cab.Get<ReportMemo>("rllCabValorTotal2").text = "DESCONTO";
    cab.Get<ReportMemo>("rllCabDesconto2").text = "LÍQUIDO";
  }
}

void TfrlDANFeRLFolha::CarregarInformacoesComplementares() {
  textoComplementar_ = fpDANFe.ManterInformacoesDadosAdicionais(*fpNFe);
}

// Splits the complementary text between the memo on page 1 and the continuation band. The text
// must have been loaded by CarregarInformacoesComplementares, and the memo must have its final
// font, width and height, since the cut is found by wrapping the text in them.
void TfrlDANFeRLFolha::DividirInformacoesComplementares() {
  ReportBand& adicionais = Banda("rlbDadosAdicionais");
  auto& pagina1 = adicionais.Get<ReportMemo>("rlmDadosAdicionais");
  ReportBand& continuacao = Banda("rlbContinuacaoInformacoesComplementares");
  auto& memo = continuacao.Get<ReportMemo>("rlmContinuacaoDadosAdicionais");
  adicionais.Get<ReportMemo>("rlmDadosFisco").text = fpNFe->procNFe.xMsg;
  const std::string& F = textoComplementar_;
  const double lh = fonts_.LineHeight(pagina1.font);
  auto cabe = [&](std::string_view texto) {
    // An empty text counts as one line, so the result does not depend on how many lines wrapping
    // gives for it.
    double linhas = std::max<double>(1, static_cast<double>(fonts_.Wrap(pagina1.font, texto, pagina1.width).size()));
    return linhas * lh <= pagina1.height;
  };
  if (fpDANFe.ExpandirDadosAdicionaisAuto || cabe(F)) {
    continuacao.visible = false;
    pagina1.text = F;
    return;
  }
  // Only blanks are cut points. The part before a blank grows with the blank's position, so
  // the last blank whose part still fits is found by halving the list of blanks.
  std::vector<std::size_t> brancos;
  for (std::size_t i = 0; i < F.size(); ++i)
    if (F[i] == ' ') brancos.push_back(i);
  std::size_t lo = 0, hi = brancos.size();  // candidates [lo, hi): the answer is lo - 1
  // With blanks at 5, 11 and 20 and room for the text up to 11, the middle blank fits and lo
  // becomes 2; the last does not and hi becomes 2. The cut is then brancos[1], at 11.
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (cabe(std::string_view(F).substr(0, brancos[mid]))) lo = mid + 1;
    else hi = mid;
  }
  // Not even the text before the first blank fits, or there is no blank at all. Nothing is cut
  // inside a word; the whole text goes to the continuation.
  if (lo == 0) {
    pagina1.text.clear();
    memo.text = F;
  } else {
    const std::size_t p = brancos[lo - 1];
    pagina1.text = F.substr(0, p);
    // The blank at the cut is dropped, so the continuation does not start with a space.
    memo.text = F.substr(p + 1);
  }
  continuacao.visible = true;
}

// ---------------------------------------------------------------------------------------------
// Item rows.

const TfrlDANFeRLFolha::CelulasItem& TfrlDANFeRLFolha::Celulas() {
  // The code cell serves as the sign that the pointers are already there. They last as long as the
  // designed elements, which stay in place when the form is reused. Both item bands must exist
  // before the first call.
  if (celulas_.codigo) return celulas_;
  ReportBand& b = Banda("rlbItens");
  CelulasItem& c = celulas_;
  c.codigo = &b.Get<ReportMemo>("txtCodigo");
  // Not every layout has this cell, nor the two for ICMS-ST or the backgrounds. Where one is
  // missing the pointer is null, and PreencherItem skips it.
  c.ean = dynamic_cast<ReportLabel*>(b.Find("txtEAN"));
  c.descricao = &b.Get<ReportMemo>("rlmDescricao");
  c.ncm = &b.Get<ReportLabel>("txtNCM");
  c.cfop = &b.Get<ReportLabel>("txtCFOP");
  c.cst = &b.Get<ReportLabel>("txtCST");
  c.unidade = &b.Get<ReportMemo>("txtUnidade");
  c.quantidade = &b.Get<ReportMemo>("txtQuantidade");
  c.unitario = &b.Get<ReportMemo>("txtValorUnitario");
  c.total = &b.Get<ReportLabel>("txtValorTotal");
  c.desconto = &b.Get<ReportLabel>("txtValorDesconto");
  c.baseICMS = &b.Get<ReportLabel>("txtBaseICMS");
  c.valorICMS = &b.Get<ReportLabel>("txtValorICMS");
  c.baseICMSST = dynamic_cast<ReportLabel*>(b.Find("txtBaseICMSST"));
  c.valorICMSST = dynamic_cast<ReportLabel*>(b.Find("txtValorICMSST"));
  c.valorIPI = &b.Get<ReportLabel>("txtValorIPI");
  c.aliqICMS = &b.Get<ReportLabel>("txtAliqICMS");
  c.aliqIPI = &b.Get<ReportLabel>("txtAliqIPI");
  for (const char* fundo : {"FundoItem", "FundoItem1"})
    if (ReportElement* f = b.Find(fundo)) c.fundos.push_back(f);
  c.infAd = &Banda("RLBandInfAd").Get<ReportMemo>("RLMemoInfAd");
  return c;
}

// Runs before each item row and writes the item at FNumItem into the same cells as the row before.
// Each cell therefore has to be set for each item, blank or not, or the last item's value would
// print again.
bool TfrlDANFeRLFolha::PreencherItem() {
  // Every row looks its cells up once per document, not by name for each item.
  const CelulasItem& c = Celulas();
  const TDetCollectionItem& item = fpNFe->Det.Items(FNumItem);
  const TProd& p = item.Prod;
  const TICMS& icms = item.Imposto.ICMS;
  c.codigo->text = CodigoItem(p);
  if (c.ean) c.ean->text = p.cEAN;
  c.descricao->text = fpDANFe.ManterXProd(*fpNFe, FNumItem);
  c.ncm->text = p.NCM;
  c.cfop->text = p.CFOP;
  c.cst->text = OrigemMercadoriaToCodigo(icms.orig) +
                fpDANFe.ManterCst(fpNFe->Emit.CRT, icms.CSOSN, icms.CST);
  std::string unidade, quantidade, unitario;
  switch (fpDANFe.ImprimeValor) {
    case iuTributavel:
      unidade = p.uTrib;
      quantidade = fpDANFe.FormatarQuantidade(p.qTrib.ToDouble(), true);
      unitario = fpDANFe.FormatarValorUnitario(p.vUnTrib);
      break;
    case iuComercialETributavel:
      // Two sets of unit, quantity and price are shown only when the units differ. With equal
      // units the case falls through and prints the commercial values once.
      if (p.uCom != p.uTrib) {
        unidade = fpDANFe.ManterUnidades(p.uCom, p.uTrib);
        quantidade = fpDANFe.ManterQuantidades(p.qCom.ToDouble(), p.qTrib.ToDouble());
        unitario = fpDANFe.ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
        break;
      }
      [[fallthrough]];
    case iuComercial:
      unidade = p.uCom;
      quantidade = fpDANFe.FormatarQuantidade(p.qCom.ToDouble(), true);
      unitario = fpDANFe.FormatarValorUnitario(p.vUnCom);
      break;
  }
  c.unidade->text = std::move(unidade);
  c.quantidade->text = std::move(quantidade);
  c.unitario->text = std::move(unitario);
  const double d = fpDANFe.ManterVDesc(p.vDesc.ToDouble(), p.vUnCom, p.qCom.ToDouble());
  if (!colunaDesconto_) {
    // Without the discount column the total column shows the item's total, as its caption says.
    c.total->text = Dinheiro(p.vProd);
  } else if (fpDANFe.ImprimeTotalLiquido) {
    // Here the total column holds the discount and the discount column the net value, as their
    // headings say: a product of 100 with a discount of 10 shows 10 and then 90.
    // AjustarCabecalhoItens turns this mode off when the discount prints as a percentage, which
    // could not be subtracted from the value.
    c.total->text = Dinheiro(d);
    c.desconto->text = Dinheiro(p.vProd.ToDouble() - d);
  } else {
    c.total->text = Dinheiro(p.vProd);
    c.desconto->text = Dinheiro(d);
  }
  c.baseICMS->text = Dinheiro(icms.vBC);
  c.valorICMS->text = Dinheiro(icms.vICMS);
  if (c.baseICMSST) c.baseICMSST->text = Dinheiro(icms.vBCST);
  if (c.valorICMSST) c.valorICMSST->text = Dinheiro(icms.vICMSST);
  c.valorIPI->text = Dinheiro(item.Imposto.IPI.vIPI);
  c.aliqICMS->text = Dinheiro(icms.pICMS);
  c.aliqIPI->text = Dinheiro(item.Imposto.IPI.pIPI);
  // Every second row is shaded, in each background the layout has.
  const bool sombra = fpDANFe.AlternaCoresProdutos && FNumItem % 2 == 1;
  // The index starts at 0, so the second, fourth and further even rows are shaded. Visibility is
  // set both ways because the same background elements serve each row.
  for (ReportElement* f : c.fundos) f->visible = sombra;
  return true;
}

// Fills the band under an item with its additional information, a semicolon starting a new line:
// "LOTE 1;COR AZUL" takes two. Returning false leaves the band out, when the item has no such text
// or the setting does not ask for it separately.
bool TfrlDANFeRLFolha::PreencherInfAdItem() {
  const TDetCollectionItem& item = fpNFe->Det.Items(FNumItem);
  std::string texto = ReplaceAll(Trim(item.infAdProd), ";", "\r\n");
  Celulas().infAd->text = texto;
  return !texto.empty() && fpDANFe.ExibeInforAdicProduto == infSeparadamente;
}

}  // namespace jox
