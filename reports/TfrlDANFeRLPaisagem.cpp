/*
 * Lays out the landscape DANFE: the constructor builds bands and elements at designed places, and
 * PrepararRelatorio fills and resizes them from the note and the settings just before printing.
 * Page 1 shares its width with a turned receipt stub and a dotted divider, which are bands of
 * their own drawn by FimDaPagina instead of by the layouter. Once the stub is drawn,
 * LiberarLarguraCanhoto gives its width to the bands of the following pages, moving or widening
 * the elements registered through Seguindo. The same elements are reached by name in both phases,
 * so a renamed element must be renamed in its creator and in the steps that look it up.
 */
#include "reports/TfrlDANFeRLPaisagem.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "model/NumeroBR.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/detail/ElementosBanda.h"
#include "reports/engine/ReportBarcode.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLayouter.h"
#include "reports/engine/ReportLine.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportShape.h"

namespace jox {

using detail::Arial;
using detail::Caixa;
using detail::Fundo;
using detail::LinhaH;
using detail::LinhaV;
using detail::MarcaDaguaAtras;
using detail::NovoMemo;
using detail::NovoRotulo;
using detail::kCinzaFaixa;
using detail::kVermelho;
using detail::kZonaSilencio;

namespace {

// The frames end at the band's last pixel.
constexpr double kMoldura = 997;
// The column of the turned titles.
constexpr double kColuna = 32;
// Where the right item panel starts.
constexpr double kPainel = 364;
// The width that stub and divider take together. Page 1 shifts its bands by it when the stub is on
// the left, and later pages get it back as band width, so both uses must read the same constant.
constexpr double kLiberada =
    TfrlDANFeRLPaisagem::kLarguraCanhoto + TfrlDANFeRLPaisagem::kLarguraDivisao;
// Modules a barcode keeps white at each end.
constexpr double kMarcaLargura = 327;
// With the width above, the box of the watermark picture that PosicionarMarcaDagua centres on a
// band.
constexpr double kMarcaAltura = 234;
// The stub's designed height and the line under its number.
constexpr double kAlturaCanhoto = 742;
// The three number labels of the stub run from 0 to this line and the receipt sentence starts 2 px
// below it.
constexpr double kLinhaNumero = 138;
// Separates the signature field above from the receipt date below, down to the stub's end.
constexpr double kLinhaRecebimento = 617;

// A cell of a boxed row: its name, caption and the x where it starts; it ends where the
// next one starts (the last at the frame's edge).
struct CelPaisagem {
  // The name without the "Legenda" suffix; CelulaDe finds both labels of the cell from it.
  const char* nome;
  // Read only when the cell is created. The tables used for placing alone leave it empty.
  const char* legenda;
  double x;
  HAlign alinhamento = HAlign::Left;
};

// The cells of consecutive rows of L px from the band's top, each running to the next cell.
void PosicionarLinhas(ReportBand& b, const std::vector<std::vector<CelPaisagem>>& linhas, double L,
                      double legendaPrimeira) {
  // Row r starts at L * r. With L = 30 the recipient's second row stands at 30, and its first cell
  // runs from 32 to 586, where the next one begins. The cells must be listed from left to right,
  // since a cell takes its right edge from its successor.
  for (std::size_t r = 0; r < linhas.size(); ++r) {
    const auto& cels = linhas[r];
    for (std::size_t i = 0; i < cels.size(); ++i) {
      const double x1 = i + 1 < cels.size() ? cels[i + 1].x : kMoldura;
      TfrlDANFeRLFolha::Posicionar(TfrlDANFeRLFolha::CelulaDe(b, cels[i].nome), cels[i].x, x1,
                                   L * static_cast<double>(r), L, r == 0 ? legendaPrimeira : 1);
    }
  }
}

}  // namespace

// The creators come first because the band list below finds its members by name. The values' font
// and role go to the base, which gives them to the cells made by NovaCelula.
TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts)
    : TfrlDANFeRLFolha(ADANFe, ANFe, fonts, Arial(9, true), kTagValor) {
  // A4 on its side at 96 px to the inch: 297 mm / 25.4 * 96 = 1122.5 and 210 mm / 25.4 * 96 =
  // 793.7, both rounded up.
  rlNFe_.pageWidth = 1123;
  rlNFe_.pageHeight = 794;
  CriarEmitente();
  CriarDestinatario();
  CriarLocal("rlbQuandoRetirada", "rllRetirada", "INFORMAÇÕES", Arial(8, true), "DE RETIRADA");
  CriarLocal("rlbQuandoEntrega", "rllEntrega", "INFORMAÇÕES", Arial(7, true), "DE ENTREGA");
  CriarFatura();
  CriarDuplicatas();
  CriarImposto();
  CriarTransporte();
  CriarAvisos();
  CriarCabecalhoItens();
  CriarItens();
  CriarContinuacao();
  CriarISSQN();
  CriarDadosAdicionais();
  Seguindo(*CriarAvisoHomologacao(kMoldura).Find("rllHomologacaoPagina"), Seguir::Alargar);
  CriarCanhoto();
  // These bands get their left and width from PosicionarCanhoto and LiberarLarguraCanhoto and
  // their fonts from AplicarFontes. A new band left out of the list would miss all three. Stub and
  // divider stay out because they are placed by DesenharCanhoto.
  for (const char* nome : {"rlbEmitente", "rlbDestinatario", "rlbQuandoRetirada", "rlbQuandoEntrega", "RLBFaturaReal",
                           "rlbFatura", "rlbImposto", "rlbTransp", "rlbCanceladaDenegada", "rlbAvisoContingencia",
                           "rlbCabecalhoItens", "rlbItens", "RLBandInfAd", "rlbContinuacaoInformacoesComplementares",
                           "rlbISSQN", "rlbDadosAdicionais", "rlbHomologacao"})
    bandas_.push_back(&Banda(nome));
  // Both callbacks hold a bare pointer to this object, so it must stay at its address for as long
  // as the report can print.
  rlNFe_.beforePrint = [this] { PrepararRelatorio(); };
  rlNFe_.afterPage = [this](LaidPage& page) { FimDaPagina(page); };
}

TfrlDANFeRLPaisagem::~TfrlDANFeRLPaisagem() = default;

// Sets a block's title in the 32 px column at its left, one turned label per line, and remembers
// labels, divider and frame together. Only the horizontal places are final here; top and height
// are given later by AjustarTituloLateral, when the frame has its real height. The stored pointers
// refer to elements the band keeps.
void TfrlDANFeRLPaisagem::NovoTituloLateral(ReportBand& b, const std::string& nome,
                                            const std::vector<std::string>& linhas, ReportElement& moldura,
                                            const FontSpec& fonte) {
  TituloLateral t;
  t.moldura = &moldura;
  // Growing blocks (the additional data) take their title along.
  t.divisor = &LinhaV(b, nome + "Divisor", kColuna, moldura.top, moldura.height);
  // The divider has to grow with the frame at print time, or it would end above the bottom of a
  // stretched block.
  t.divisor->anchor = ReportElement::Anchor::Stretch;
  const double lh = fonts_.LineHeight(fonte);
  // Centres the lines in the column. Two lines of a font 9 px high give (32 - 18) / 2 = 7, so they
  // stand at 7 and 16.
  const double x0 = (kColuna - lh * static_cast<double>(linhas.size())) / 2;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    // The label is turned, so its width is the height of one text line and its height is the
    // length the text may run. The 10 px given here are replaced before printing.
    auto& l = NovoRotulo(b, nome + std::to_string(i + 1), linhas[i], x0 + lh * static_cast<double>(i), 0, lh, 10,
                         fonte, kTagTitulo, HAlign::Center);
    l.rotation = 90;
    l.anchor = ReportElement::Anchor::Stretch;
    t.linhas.push_back(&l);
  }
  titulos_.push_back(t);
}

// Must follow the steps that set frame heights, as the titles are measured against their frames.
void TfrlDANFeRLPaisagem::AjustarTitulosLaterais() {
  for (const TituloLateral& t : titulos_) AjustarTituloLateral(t);
}

// Fits one title to its frame: the labels start 1 px inside and are 3 px shorter than the frame,
// with 1 px as the least. A frame of 91 px leaves 88 px for the text. The font goes down by half a
// pixel until the text fits or the size is 5, and it is not raised again when a later call finds a
// taller frame.
void TfrlDANFeRLPaisagem::AjustarTituloLateral(const TituloLateral& t) {
  for (ReportLabel* l : t.linhas) {
    l->top = t.moldura->top + 1;
    l->height = std::max(1.0, t.moldura->height - 3);
    // A title longer than its block is made smaller rather than run into the next block.
    while (l->font.size > 5 && fonts_.TextWidth(l->font, l->text) > l->height) l->font.size -= 0.5;
  }
  t.divisor->top = t.moldura->top;
  t.divisor->height = t.moldura->height;
}

// ---------------------------------------------------------------------------------------------
// The designed form.

void TfrlDANFeRLPaisagem::CriarEmitente() {
  ReportBand& b = rlNFe_.AddPageHeader("rlbEmitente", 168);
  // Neighbouring boxes overlap by one pixel so that they share one border: the first ends at 466
  // and the next starts at 465, that one ends at 637 and the key box starts at 636, closing at
  // 997.
  Caixa(b, "rlsQuadroEmitente", 0, 0, 466, 105);
  Caixa(b, "rlsQuadroDANFE", 465, 0, 172, 105);
  Seguindo(Caixa(b, "rlsQuadroChave", 636, 0, 361, 105), Seguir::Alargar);
  NovoRotulo(b, "rllTituloEmitente", "IDENTIFICAÇAO DO EMITENTE", 3, 3, 200, 8, Arial(7), kTagLegenda);
  // Kept as a member because the logo is resized by the shared steps; the band goes on holding the
  // element.
  logo_ = &b.Add<ReportImage>("rliLogo", 8, 16, 89, 81);
  NovoMemo(b, "rlmEmitente", 116, 12, 342, 26, Arial(13, true), kTagEmitente);
  NovoMemo(b, "rlmEndereco", 116, 38, 342, 64, Arial(11, true), kTagEndereco);

  // The page counter 12 px.
  CriarQuadroDANFE(b, {465, 171, 3, 24, 35, 478, 48, 61, 590, 49, 75, 471, 90, 540, 92, 14, 12});

  // The red status mark lies under the barcode, which is drawn after it.
  auto& xmotivo = NovoRotulo(b, "rllXmotivo", "", 766, 9, 101, 24, Arial(19, true), 0, HAlign::Center);
  xmotivo.color = kVermelho;
  // Its box widens on later pages, so the mark moves by half the gain to stay in the middle. On
  // page 1 both centres are at 816.5: 766 + 101 / 2 and 636 + 361 / 2.
  Seguindo(xmotivo, Seguir::MoverMetade);
  // The key's bars take the key box's whole width (a module near 0.32 mm) and widen with it
  // from page 2 on, their quiet zones inside it.
  auto& barras = b.Add<ReportBarcode>("rlbCodigoBarras", 637, 3, 359, 35);
  barras.quietZone = kZonaSilencio;
  Seguindo(barras, Seguir::Alargar);
  Seguindo(LinhaH(b, "rldChaveLinha1", 636, 41, 361), Seguir::Alargar);
  NovoRotulo(b, "rllTituloChave", "CHAVE DE ACESSO", 639, 42, 200, 8, Arial(7), kTagLegenda);
  NovoRotulo(b, "rllChave", "", 640, 51, 354, 12, Arial(9, true), 0, HAlign::Center);
  Seguindo(LinhaH(b, "rldChaveLinha2", 636, 66, 361), Seguir::Alargar);
  auto& contingencia = b.Add<ReportBarcode>("rlbCodigoBarrasFS", 637, 70, 359, 33);
  contingencia.quietZone = kZonaSilencio;
  // This second barcode spans 70 to 103, the strip where the two consultation lines stand (72 to
  // 100), so it starts hidden. The barcode and those lines are alternatives.
  contingencia.visible = false;
  Seguindo(contingencia, Seguir::Alargar);
  Seguindo(NovoRotulo(b, "rllConsulta1", "Consulta de autenticidade no portal nacional da NF-e", 636, 72, 361, 13,
                      Arial(11), 0, HAlign::Center),
           Seguir::MoverMetade);
  Seguindo(NovoRotulo(b, "rllConsulta2", "www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora", 636, 87,
                      361, 13, Arial(11), 0, HAlign::Center),
           Seguir::MoverMetade);

  Seguindo(Caixa(b, "rlsQuadroNatureza", 0, 105, kMoldura, 61), Seguir::Alargar);
  Seguindo(LinhaH(b, "rldNaturezaLinha", 0, 135, kMoldura), Seguir::Alargar);
  // These dividers have their places for rows of 30 px; AjustarNatureza lays the box out again for
  // the row height in use.
  LinhaV(b, "rldNaturezaDivisor", 636, 105, 31);
  LinhaV(b, "rldIEDivisor1", 332, 135, 31);
  LinhaV(b, "rldIEDivisor2", 664, 135, 31);
  // The cells of this box are created without a place. AjustarNatureza must run before they are
  // printed.
  NovaCelula(b, "rllNatOperacao", "NATUREZA DE OPERAÇÃO");
  NovaCelula(b, "rllProtocolo", "PROTOCOLO DE AUTORIZAÇÃO DE USO");
  NovaCelula(b, "rllInscricaoEstadual", "INSCRIÇÃO ESTADUAL");
  NovaCelula(b, "rllInscrEstSubst", "INSCRIÇÃO ESTADUAL DO SUBST. TRIB.");
  NovaCelula(b, "rllEmitCNPJ", "CNPJ");
}

void TfrlDANFeRLPaisagem::CriarDestinatario() {
  ReportBand& b = rlNFe_.AddTitle("rlbDestinatario", 93);
  auto& moldura = Caixa(b, "rlsQuadroDestinatario", 0, 0, kMoldura, 91);
  NovoTituloLateral(b, "rllTituloDestinatario", {"DESTINATÁRIO", "/ REMETENTE"}, moldura, Arial(8, true));
  LinhaH(b, "rldDestLinha1", kColuna, 30, kMoldura - kColuna);
  LinhaH(b, "rldDestLinha2", kColuna, 60, kMoldura - kColuna);
  // Creation order does not matter for these cells, since PosicionarLinhas places them by name
  // from the table in AjustarAlturaLinhas.
  NovaCelula(b, "rllDestNome", "NOME / RAZÃO SOCIAL");
  NovaCelula(b, "rllDestEndereco", "ENDEREÇO");
  NovaCelula(b, "rllDestCidade", "MUNICÍPIO");
  NovaCelula(b, "rllDestCNPJ", "CNPJ / CPF");
  NovaCelula(b, "rllEmissao", "DATA DA EMISSÃO", HAlign::Center);
  NovaCelula(b, "rllDestBairro", "BAIRRO / DISTRITO");
  NovaCelula(b, "rllDestCEP", "CEP");
  NovaCelula(b, "rllDataSaida", "DATA SAÍDA / ENTRADA", HAlign::Center);
  NovaCelula(b, "rllDestFone", "FONE / FAX");
  NovaCelula(b, "rllDestUF", "UF");
  NovaCelula(b, "rllDestIE", "INSCRIÇÃO ESTADUAL");
  NovaCelula(b, "rllHoraSaida", "HORA DA SAÍDA", HAlign::Center);
  // The digit after "rldDestDivisor" is the row, counted from 1, and AjustarAlturaLinhas reads it
  // back from the name. The x positions must agree with the cell starts in that method's table.
  for (double x : {738, 879}) LinhaV(b, "rldDestDivisor1_" + std::to_string(int(x)), x, 0, 30);
  for (double x : {586, 790, 879}) LinhaV(b, "rldDestDivisor2_" + std::to_string(int(x)), x, 30, 30);
  for (double x : {500, 681, 738, 879}) LinhaV(b, "rldDestDivisor3_" + std::to_string(int(x)), x, 60, 30);
}

// Builds the pickup or the delivery block, which differ in names and title only. The two rows keep
// their designed heights here, 31 and 32 px, which fill the frame of 63; the row height of the
// setting is not applied to them.
void TfrlDANFeRLPaisagem::CriarLocal(const std::string& banda, const std::string& prefixo, const std::string& titulo1,
                                     const FontSpec& fonte1, const std::string& titulo2) {
  ReportBand& b = rlNFe_.AddTitle(banda, 66);
  // Drops the "rll" of the prefix: "rllRetirada" names the frame "rlsQuadroRetirada".
  auto& moldura = Caixa(b, "rlsQuadro" + prefixo.substr(3), 0, 0, kMoldura, 63);
  // The first line of the title may be smaller than the second (the delivery block's).
  NovoTituloLateral(b, prefixo + "Titulo", {titulo1, titulo2}, moldura, Arial(8, true));
  // Relies on NovoTituloLateral having just appended this title, so no other title may be created
  // in between. The lines were spaced by the common font, and a smaller first line keeps that
  // spacing.
  titulos_.back().linhas[0]->font = fonte1;
  LinhaH(b, prefixo + "Linha", kColuna, 31, kMoldura - kColuna);
  const std::vector<CelPaisagem> linha1 = {{"Nome", "NOME / RAZÃO SOCIAL", kColuna},
                                           {"CNPJ", "CNPJ / CPF", 720},
                                           {"IE", "INSCRIÇÃO ESTADUAL", 810},
                                           {"Fone", "TELEFONE / FAX", 908}};
  const std::vector<CelPaisagem> linha2 = {{"Endereco", "ENDEREÇO", kColuna},
                                           {"Bairro", "BAIRRO / DISTRITO", 480},
                                           {"CEP", "CEP", 647},
                                           {"Municipio", "MUNICÍPIO", 710},
                                           {"UF", "UF", 968}};
  // Creates one row of cells and places it at once. The first cell has no divider of its own
  // because the title's divider already stands at its left edge. The row's top is part of a
  // divider's name, as in "rllRetiradaDivisor31_1", which keeps the two rows apart.
  auto linha = [&](const std::vector<CelPaisagem>& cels, double topo, double altura) {
    for (std::size_t i = 0; i < cels.size(); ++i) {
      const double x1 = i + 1 < cels.size() ? cels[i + 1].x : kMoldura;
      if (i > 0)
        LinhaV(b, prefixo + "Divisor" + std::to_string(int(topo)) + "_" + std::to_string(i),
               cels[i].x, topo, altura);
      Posicionar(NovaCelula(b, prefixo + cels[i].nome, cels[i].legenda), cels[i].x, x1, topo, altura);
    }
  };
  linha(linha1, 0, 31);
  linha(linha2, 31, 32);
}

void TfrlDANFeRLPaisagem::CriarFatura() {
  ReportBand& b = rlNFe_.AddTitle("RLBFaturaReal", 36);
  auto& moldura = Caixa(b, "rlsQuadroFatura", 0, 0, kMoldura, 34);
  NovoTituloLateral(b, "rllTituloFatura", {"FATURA"}, moldura, Arial(8, true));
  Fundo(b, "rlsFaixaFatura", kColuna + 1, 1, kMoldura - kColuna - 2, 10, kCinzaFaixa);
  // Captions and values keep their designed places; each value runs to the next one.
  struct C {
    const char* nome;
    const char* legenda;
    double xLegenda, xValor;
  };
  const C colunas[] = {{"rllFaturaPagamento", "PAGAMENTO", 63, 63},
                       {"rllFaturaNumero", "NÚMERO", 300, 291},
                       {"rllFaturaOriginal", "VALOR ORIGINAL", 384, 389},
                       {"rllFaturaDesconto", "VALOR DESCONTO", 518, 529},
                       {"rllFaturaLiquido", "VALOR LÍQUIDO", 642, 641}};
  // A value stops 4 px before the next value starts, so the payment gets 291 - 4 - 63 = 224 px.
  // The last one ends 3 px inside the frame: 994 - 641 = 353 px.
  for (std::size_t i = 0; i < std::size(colunas); ++i) {
    const C& c = colunas[i];
    const double fim = i + 1 < std::size(colunas) ? colunas[i + 1].xValor - 4 : kMoldura - 3;
    Celula cel = NovaCelula(b, c.nome, c.legenda);
    cel.legenda->SetBounds(c.xLegenda, 2, 130, 8);
    cel.valor->SetBounds(c.xValor, 12, fim - c.xValor, 20);
  }
}

void TfrlDANFeRLPaisagem::CriarDuplicatas() {
  ReportBand& b = rlNFe_.AddTitle("rlbFatura", 28);
  auto& moldura = Caixa(b, "rlsQuadroDuplicatas", 0, 0, kMoldura, 27);
  NovoTituloLateral(b, "rllTituloDuplicatas", {"DUPLICATA"}, moldura, Arial(8, true));
  // The strip begins right of the title's divider and stops one pixel before the frame's right
  // line, so that neither is covered.
  Fundo(b, "rlsFaixaDuplicatas", kColuna + 1, 1, kMoldura - kColuna - 2, 12, kCinzaFaixa);
  // Five groups 193 px apart start at 35, 228, 421, 614 and 807, and the last amount column ends
  // at 807 + 189 = 996. PreencherDuplicatas passes the same start, step and inner offsets for the
  // values, so a change here has to be made there too.
  for (int col = 0; col < 5; ++col) {
    const double x = 35 + 193 * col;
    if (col > 0) LinhaV(b, "rldDupDivisor" + std::to_string(col), x - 3, 0, 27);
    NovoRotulo(b, "rllDupLegNum" + std::to_string(col), "Nº DUPLICATA", x, 3, 70, 8, Arial(7), kTagLegenda);
    NovoRotulo(b, "rllDupLegVenc" + std::to_string(col), "VENC.", x + 71, 3, 57, 8, Arial(7), kTagLegenda,
               HAlign::Right);
    NovoRotulo(b, "rllDupLegValor" + std::to_string(col), "VALOR", x + 129, 3, 60, 8, Arial(7), kTagLegenda,
               HAlign::Right);
  }
}

void TfrlDANFeRLPaisagem::CriarImposto() {
  ReportBand& b = rlNFe_.AddTitle("rlbImposto", 62);
  auto& moldura = Caixa(b, "rlsQuadroImposto", 0, 0, kMoldura, 61);
  // The grey cell ends at 996, one pixel short of the frame's right line. AjustarImposto receives
  // the same x and width.
  Fundo(b, "rlsTotalNota", 790, 31, kMoldura - 791, 29, kCinzaFaixa);
  NovoTituloLateral(b, "rllTituloImposto", {"CÁLCULO", "DO IMPOSTO"}, moldura, Arial(8, true));
  LinhaH(b, "rldImpostoLinha", kColuna, 30, kMoldura - kColuna);
  // Created at x 0 on purpose: their places depend on whether the approximate taxes are shown, and
  // AjustarImposto sets them. Five are needed for six cells; without the taxes the row has five
  // cells and four dividers.
  for (int i = 0; i < 5; ++i) LinhaV(b, "rldImposto1_" + std::to_string(i), 0, 0, 30);
  for (int x : {182, 334, 486, 638, 789}) LinhaV(b, "rldImposto2_" + std::to_string(x), x, 30, 30);
  // The first six cells form row 1 and the other six row 2, all right-aligned as amounts.
  const char* celulas[][2] = {{"rllBaseICMS", "BASE DE CÁLCULO DO ICMS"},
                              {"rllValorICMS", "VALOR DO ICMS"},
                              {"rllBaseICMSST", "BASE CÁLC. ICMS SUBSTITUIÇÃO"},
                              {"rllValorICMSST", "VALOR DO ICMS SUBSTITUIÇÃO"},
                              {"rllTotalTributos", "VALOR APROXIMADO DOS TRIBUTOS"},
                              {"rllTotalProdutos", "VALOR TOTAL DOS PRODUTOS"},
                              {"rllFrete", "VALOR DO FRETE"},
                              {"rllSeguro", "VALOR DO SEGURO"},
                              {"rllDesconto", "DESCONTO"},
                              {"rllAcessorias", "OUTRAS DESPESAS ACESSÓRIAS"},
                              {"rllValorIPI", "VALOR DO IPI"},
                              {"rllTotalNF", "VALOR TOTAL DA NOTA"}};
  for (auto& c : celulas) NovaCelula(b, c[0], c[1], HAlign::Right);
}

void TfrlDANFeRLPaisagem::CriarTransporte() {
  ReportBand& b = rlNFe_.AddTitle("rlbTransp", 94);
  auto& moldura = Caixa(b, "rlsQuadroTransporte", 0, 0, kMoldura, 92);
  NovoTituloLateral(b, "rllTituloTransporte", {"TRANSPORTADOR", "VOL. TRANSP."}, moldura, Arial(8, true));
  LinhaH(b, "rldTranspLinha1", kColuna, 30, kMoldura - kColuna);
  LinhaH(b, "rldTranspLinha2", kColuna, 60, kMoldura - kColuna);
  // The digit in these names is the row. AjustarAlturaLinhas sets top and height by that prefix,
  // and AjustarAlturaTransporte lengthens the third group when more volume lines are printed.
  for (int x : {500, 616, 693, 773, 806}) LinhaV(b, "rldTransp1_" + std::to_string(x), x, 0, 30);
  for (int x : {500, 773, 806}) LinhaV(b, "rldTransp2_" + std::to_string(x), x, 30, 30);
  // Two pixels taller than the rows above, to reach the bottom of the frame: 60 + 32 = 92.
  for (int x : {123, 290, 500, 615, 806}) LinhaV(b, "rldTransp3_" + std::to_string(x), x, 60, 32);
  CriarCelulasTransporte(b);
}

void TfrlDANFeRLPaisagem::CriarAvisos() {
  // Both notices are column headers whose labels span the band, so they widen with it and their
  // centred text stays in the middle of later pages.
  Seguindo(FaixaCinza(rlNFe_.AddColumnHeader("rlbCanceladaDenegada", 30), "rllCanceladaDenegada", 4, kMoldura, 22,
                      Arial(16, true)),
           Seguir::Alargar);
  ReportBand& a = rlNFe_.AddColumnHeader("rlbAvisoContingencia", 28);
  Seguindo(FaixaCinza(a, "rllAvisoContingencia", 0, kMoldura, 15, Arial(13, true)), Seguir::Alargar);
  Seguindo(NovoRotulo(a, "rllDadosContingencia", "", 0, 16, kMoldura, 11, Arial(9), 0, HAlign::Center),
           Seguir::Alargar);
}

void TfrlDANFeRLPaisagem::CriarCabecalhoItens() {
  // The title takes the upper 12 px and the framed captions the 23 below it.
  ReportBand& b = rlNFe_.AddColumnHeader("rlbCabecalhoItens", 35);
  NovoRotulo(b, "rllTituloItens", "DADOS DO PRODUTO / SERVIÇOS", 0, 0, 500, 12, Arial(8, true), kTagTitulo);
  Seguindo(Fundo(b, "rllCinza", 0, 12, kMoldura, 23, kCinzaFaixa), Seguir::Alargar);
  Seguindo(Caixa(b, "rllborda", 0, 12, kMoldura, 23), Seguir::Alargar);
  // The left panel: code, GTIN and description.
  auto legenda = [&b](const std::string& nome, const std::string& texto, double x, double y, double w) -> ReportMemo& {
    // Room for a line of any family the setting picks.
    auto& m = NovoMemo(b, nome, x, y, w, 9, Arial(7), 0, HAlign::Center);
    m.text = texto;
    return m;
  };
  // Two lines of text in 18 px, because the column is only 54 px wide; the other captions made by
  // this helper get 9 px.
  legenda("rlmCodProd", "CÓDIGO DO PROD. / SERV.", 2, 15, 54).height = 18;
  // GTIN and description both start at 58 in the design. AjustarColunasCodigoDescricao separates
  // them when the GTIN column is shown.
  legenda("rllCabEAN", "EAN", 58, 20, 70);
  Seguindo(legenda("rlmDescricaoProduto", "DESCRIÇÃO DO PRODUTO / SERVIÇO", 58, 20, 301), Seguir::Alargar);
  LinhaV(b, "rldCabCodigo", 54, 12, 23);
  LinhaV(b, "rldCabEAN", 130, 12, 23);
  // The panel's left border moves by the same amount as the description beside it widens, so the
  // two keep touching on later pages.
  Seguindo(LinhaV(b, "rldCabPainel", 362, 12, 23), Seguir::Mover);
  // The right panel, moved as a whole from page 2 on.
  auto direita = [this](ReportElement& e) -> ReportElement& {
    Seguindo(e, Seguir::Mover);
    return e;
  };
  // Offsets in the right panel count from its start, so x positions here and in CriarItens can be
  // compared directly: offset 128 is the quantity in both, at 364 + 128 = 492.
  const double P = kPainel;
  direita(legenda("rllCabNCM", "NCM / SH", P, 20, 42));
  direita(legenda("rllCabCST", "CST", P + 48, 20, 22));
  direita(legenda("rllCabCFOP", "CFOP", P + 72, 20, 22));
  direita(legenda("rllCabUnidade", "UNID.", P + 97, 20, 25));
  direita(legenda("rllCabQuantidade", "QUANTIDADE", P + 128, 20, 51));
  const struct {
    const char* nome;
    const char* linha1;
    const char* linha2;
    double x, w;
  } duplas[] = {{"rllCabValorUnit", "VALOR", "UNITÁRIO", 182, 62},    {"rllCabValorTotal", "VALOR", "TOTAL", 247, 43},
                {"rllCabDesconto", "VALOR", "DESCONTO", 295, 53},     {"rllCabBaseICMS", "BASE", "CÁLC. ICMS", 351, 56},
                {"rllCabValorICMS", "VALOR", "I.C.M.S.", 409, 38},    {"rllCabBaseST", "BASE CALC", "ICMS S.T.", 449, 50},
                {"rllCabValorST", "VALOR", "ICMS S.T.", 501, 40},     {"rllCabValorIPI", "VALOR", "I.P.I.", 543, 38}};
  for (const auto& d : duplas) {
    direita(legenda(std::string(d.nome) + "1", d.linha1, P + d.x, 15, d.w));
    // The second line a pixel lower than the first one's height, as Times New Roman's lines are
    // 8 px high at 7 px.
    direita(legenda(std::string(d.nome) + "2", d.linha2, P + d.x, 23, d.w));
  }
  direita(legenda("rllCabAliquotas", "ALÍQUOTAS", P + 582, 14, 51));
  direita(legenda("rllCabAliqICMS", "ICMS", P + 582, 24, 24));
  direita(legenda("rllCabAliqIPI", "IPI", P + 608, 24, 24));
  // The rate columns share one caption over two smaller ones, split by this line at 22. The
  // divider between the two rates therefore starts at 22 and runs 13 px to the frame's bottom at
  // 35.
  direita(LinhaH(b, "rldCabAliquotas", P + 581, 22, 52));
  direita(LinhaV(b, "rldCab970", P + 606, 22, 13));
  // These three have names of their own, as have their counterparts in the item rows, while the
  // rest are named by their x.
  direita(LinhaV(b, "rldCabUnitario", P + 180, 12, 23));
  direita(LinhaV(b, "rldCabTotal", P + 244, 12, 23));
  direita(LinhaV(b, "rldCabDesconto", P + 292, 12, 23));
  // The name carries the absolute x: offset 45 gives "rldCab409".
  for (int x : {45, 71, 95, 124, 349, 408, 448, 500, 542, 581})
    direita(LinhaV(b, "rldCab" + std::to_string(int(P) + x), P + x, 12, 23));
  // The returned value decides whether the header is printed on the page at hand.
  b.beforePrint = [this](BandContext& ctx) { return MostrarCabecalhoItens(ctx); };
}

void TfrlDANFeRLPaisagem::CriarItens() {
  ReportBand& b = NovaBandaItens(11);
  // The shading comes in two pieces that meet at the panel. On later pages the left one widens and
  // the right one moves by the same amount, so no gap opens between them.
  auto& fundo = Fundo(b, "FundoItem", 0, 0, kPainel - 1, 11, fpCorDestaqueProdutos);
  fundo.anchor = ReportElement::Anchor::Stretch;
  Seguindo(fundo, Seguir::Alargar);
  auto& fundo1 = Fundo(b, "FundoItem1", kPainel, 0, kMoldura - kPainel, 11, fpCorDestaqueProdutos);
  fundo1.anchor = ReportElement::Anchor::Stretch;
  Seguindo(fundo1, Seguir::Mover);
  const double P = kPainel;
  // The first three columns belong to the left part. Code and description are memos that may wrap,
  // while the GTIN is a one-line label.
  CriarColunasItem(b,
                   {{"txtCodigo", 2, 54, HAlign::Left, true},
                    {"txtEAN", 58, 70, HAlign::Left, false},
                    {"rlmDescricao", 58, 301, HAlign::Left, true}},
                   0, Arial(8), 0);
  // The description takes the whole width gained on later pages; the value columns keep theirs.
  Seguindo(*b.Find("rlmDescricao"), Seguir::Alargar);
  const std::vector<ColunaItem> direita = {{"txtNCM", P, 42, HAlign::Center, false},
                                           {"txtCST", P + 48, 22, HAlign::Center, false},
                                           {"txtCFOP", P + 72, 22, HAlign::Left, false},
                                           {"txtUnidade", P + 97, 25, HAlign::Left, true},
                                           {"txtQuantidade", P + 128, 51, HAlign::Right, true},
                                           {"txtValorUnitario", P + 182, 62, HAlign::Right, true},
                                           {"txtValorTotal", P + 247, 43, HAlign::Right, false},
                                           {"txtValorDesconto", P + 295, 53, HAlign::Right, false},
                                           {"txtBaseICMS", P + 351, 56, HAlign::Right, false},
                                           {"txtValorICMS", P + 409, 38, HAlign::Right, false},
                                           {"txtBaseICMSST", P + 449, 50, HAlign::Right, false},
                                           {"txtValorICMSST", P + 501, 40, HAlign::Right, false},
                                           {"txtValorIPI", P + 543, 38, HAlign::Right, false},
                                           {"txtAliqICMS", P + 582, 24, HAlign::Right, false},
                                           {"txtAliqIPI", P + 608, 24, HAlign::Right, false}};
  CriarColunasItem(b, direita, 0, Arial(8), 0);
  // Every value column moves with the panel, matching the captions in the header above it.
  for (const ColunaItem& c : direita) Seguindo(*b.Find(c.nome), Seguir::Mover);
  // A divider must stretch, because a wrapped description makes the row taller than its designed
  // 11 px.
  auto divisor = [&b](const std::string& nome, double x) -> ReportElement& {
    auto& l = LinhaV(b, nome, x, 0, 11);
    l.anchor = ReportElement::Anchor::Stretch;
    return l;
  };
  divisor("rldItem0", 0);
  divisor("rldItemCodigo", 54);
  divisor("rldItemEAN", 130);
  Seguindo(divisor("rldItemPainel", 362), Seguir::Mover);
  Seguindo(divisor("rldItemUnitario", P + 180), Seguir::Mover);
  Seguindo(divisor("rldItemTotal", P + 244), Seguir::Mover);
  Seguindo(divisor("rldItemDesconto", P + 292), Seguir::Mover);
  // The last offset is the right border of the table: 364 + 633 = 997.
  for (int x : {45, 71, 95, 124, 349, 408, 448, 500, 542, 581, 606, 633})
    Seguindo(divisor("rldItem" + std::to_string(int(P) + x), P + x), Seguir::Mover);
  auto& linha = LinhaH(b, "rldItemLinha", 0, 10, kMoldura);
  // Tied to the bottom so that it closes the row at its final height and not at the designed one.
  linha.anchor = ReportElement::Anchor::Bottom;
  Seguindo(linha, Seguir::Alargar);

  // The item's own information is a separate band with its own side lines and base, which continue
  // the table's outline under the row. The memo grows with its text, the sides stretch, and the
  // base stays at the bottom.
  ReportBand& inf = NovaBandaInfAd(15);
  auto& memo = NovoMemo(inf, "RLMemoInfAd", 3, 1, 993, 11, Arial(8));
  memo.autoHeight = true;
  Seguindo(memo, Seguir::Alargar);
  LinhaV(inf, "rldInfAdEsquerda", 0, 0, 15).anchor = ReportElement::Anchor::Stretch;
  auto& direitaInf = LinhaV(inf, "rldInfAdDireita", kMoldura, 0, 15);
  direitaInf.anchor = ReportElement::Anchor::Stretch;
  // The right side moves while the memo and the base line widen by the same amount, so the frame
  // stays closed on later pages.
  Seguindo(direitaInf, Seguir::Mover);
  auto& baseInf = LinhaH(inf, "rldInfAdLinha", 0, 14, kMoldura);
  baseInf.anchor = ReportElement::Anchor::Bottom;
  Seguindo(baseInf, Seguir::Alargar);
}

void TfrlDANFeRLPaisagem::CriarContinuacao() {
  // Inside its frame on every page: the memo as wide as the frame less the margins of its left.
  ReportBand& b = TfrlDANFeRLFolha::CriarContinuacao(35, kMoldura, kMoldura, kMoldura - 16);
  for (const char* nome : {"rldContinuacaoTopo", "rldContinuacaoBase", "rlmContinuacaoDadosAdicionais"})
    Seguindo(*b.Find(nome), Seguir::Alargar);
  // The left side stays at 0, so moving this side and widening the top, base and memo enlarges the
  // frame without breaking its corners.
  Seguindo(*b.Find("rldContinuacaoDireita"), Seguir::Mover);
}

void TfrlDANFeRLPaisagem::CriarISSQN() {
  ReportBand& b = rlNFe_.AddPageFooter("rlbISSQN", 29);
  auto& moldura = Caixa(b, "rlsQuadroISSQN", 0, 0, kMoldura, 27);
  NovoTituloLateral(b, "rllTituloISSQN", {"ISSQN"}, moldura, Arial(7, true));
  const std::vector<CelPaisagem> cels = {
      {"rllISSQNInscricao", "INSCRIÇÃO MUNICIPAL", kColuna},
      {"rllISSQNValorServicos", "VALOR TOTAL DOS SERVIÇOS", 273, HAlign::Right},
      {"rllISSQNBaseCalculo", "BASE DE CÁLCULO DO ISSQN", 514, HAlign::Right},
      {"rllISSQNValor", "VALOR DO ISSQN", 756, HAlign::Right}};
  for (std::size_t i = 0; i < cels.size(); ++i) {
    // The first cell is bounded by the title's divider, so the dividers start with the second.
    if (i > 0) LinhaV(b, "rldISSQN" + std::to_string(i), cels[i].x, 0, 27);
    const double x1 = i + 1 < cels.size() ? cels[i + 1].x : kMoldura;
    // The values stand on the frame's lower line (27), not on it.
    Posicionar(NovaCelula(b, cels[i].nome, cels[i].legenda, cels[i].alinhamento), cels[i].x, x1, 0, 26);
  }
  b.beforePrint = [this](BandContext& ctx) { return MostrarISSQN(ctx); };
}

void TfrlDANFeRLPaisagem::CriarDadosAdicionais() {
  ReportBand& b = rlNFe_.AddPageFooter("rlbDadosAdicionais", 124);
  auto& moldura = Caixa(b, "rlsQuadroDadosAdicionais", 0, 4, kMoldura, 112);
  // Frame, column divider and turned title all stretch, so the box stays whole when
  // ExpandirDadosAdicionais makes the footer taller.
  moldura.anchor = ReportElement::Anchor::Stretch;
  NovoTituloLateral(b, "rllTituloDadosAdicionais", {"DADOS ADICIONAIS"}, moldura, Arial(8, true));
  LinhaV(b, "rldDadosAdicionaisDivisor", 724, 4, 112).anchor = ReportElement::Anchor::Stretch;
  NovoRotulo(b, "rllInfComplementares", "INFORMAÇÕES COMPLEMENTARES", kColuna + 3, 6, 300, 8, Arial(7), kTagLegenda);
  NovoRotulo(b, "rllReservadoFisco", "RESERVADO AO FISCO", 727, 6, 200, 8, Arial(7), kTagLegenda);
  // Created before the two memos, and so drawn under their text, which shares this area.
  auto& homologacao =
      NovoRotulo(b, "rllHomologacao", "", kColuna, 50, kMoldura - kColuna, 22, Arial(19, true), 0, HAlign::Center);
  homologacao.color = 0x999999;
  // These memos have a role of their own: AplicarFontes leaves them in Times New Roman unless the
  // setting is Courier New, which replaces it.
  NovoMemo(b, "rlmDadosAdicionais", 39, 18, 683, 92, FontSpec{"Times New Roman", 9}, kTagComplementar);
  NovoMemo(b, "rlmDadosFisco", 731, 18, 262, 92, FontSpec{"Times New Roman", 9}, kTagComplementar);
  auto& impressao = NovoRotulo(b, "rllDataHoraImpressao", "", 3, 117, 500, 10, Arial(7));
  // Printing credits hang from the bottom edge, below the frame, and go down with it when the
  // footer grows.
  impressao.anchor = ReportElement::Anchor::Bottom;
  auto& sistema = NovoRotulo(b, "rllSistema", "", 594, 117, 400, 10, Arial(7), 0, HAlign::Right);
  sistema.anchor = ReportElement::Anchor::Bottom;
  // Restricted to page 1, which is why nothing in this band is registered to move or widen.
  b.beforePrint = [](BandContext& ctx) { return ctx.page == 1; };
}

// The stub is a band held by this object and not added to the report, so the layouter neither
// places it nor reserves room for it. DesenharCanhoto copies its elements onto the page.
void TfrlDANFeRLPaisagem::CriarCanhoto() {
  // Along the page's side, everything turned to read upwards: number and series at the top,
  // the receipt sentence and summary along the outer edge, the two signing fields below.
  canhoto_ = std::make_unique<ReportBand>("pnlCanhoto", kAlturaCanhoto);
  ReportBand& c = *canhoto_;
  auto& caixa = Caixa(c, "rlsCanhoto", 0, 0, kLarguraCanhoto, kAlturaCanhoto);
  caixa.anchor = ReportElement::Anchor::Stretch;
  LinhaH(c, "rldCanhotoLinha", 0, kLinhaNumero, kLarguraCanhoto);
  // Turned text again swaps the measures: w is the thickness of the line and h the length it may
  // run along the page's side.
  auto girado = [&c](const std::string& nome, const std::string& texto, double x, double y, double w, double h,
                     const FontSpec& fonte, HAlign alinhamento, int tag = 0) -> ReportLabel& {
    auto& l = NovoRotulo(c, nome, texto, x, y, w, h, fonte, tag, alinhamento);
    l.rotation = 90;
    return l;
  };
  girado("rllCanhotoNFe", "NF-e", 2, 0, 17, kLinhaNumero, Arial(15), HAlign::Center);
  girado("rllCanhotoNumero", "", 20, 0, 16, kLinhaNumero, Arial(13, true), HAlign::Center);
  girado("rllCanhotoSerie", "", 37, 0, 16, kLinhaNumero, Arial(13), HAlign::Center);
  // The %s marks the issuer's name. The text runs over 742 - 138 - 4 = 600 px, and it stretches
  // because the drawn stub can be shorter than its design.
  auto& frase = girado("rllRecebemoDe", "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO",
                       2, kLinhaNumero + 2, 10, kAlturaCanhoto - kLinhaNumero - 4, Arial(7), HAlign::Center, 1);
  frase.anchor = ReportElement::Anchor::Stretch;
  girado("rllResumo", "", 13, kLinhaNumero + 2, 11, kAlturaCanhoto - kLinhaNumero - 4, Arial(8), HAlign::Center)
      .anchor = ReportElement::Anchor::Stretch;
  // Stands right of the summary, which ends at 24. PreencherCanhoto moves it when no summary is
  // printed.
  auto& vertical = LinhaV(c, "rldCanhotoDivisor", 25, kLinhaNumero, kAlturaCanhoto - kLinhaNumero);
  vertical.anchor = ReportElement::Anchor::Stretch;
  LinhaH(c, "rldCanhotoRecebimento", 25, kLinhaRecebimento, kLarguraCanhoto - 25);
  girado("rllIdentificacao", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 28, kLinhaNumero + 1, 10,
         kLinhaRecebimento - kLinhaNumero - 2, Arial(7), HAlign::Left, kTagLegenda);
  // The date field is last on the stub, so it absorbs a shorter page side. The signature field
  // above it ends at a fixed line and is not stretched.
  girado("rllDataRecebimento", "DATA DE RECEBIMENTO", 28, kLinhaRecebimento + 1, 10,
         kAlturaCanhoto - kLinhaRecebimento - 2, Arial(7), HAlign::Left, kTagLegenda)
      .anchor = ReportElement::Anchor::Stretch;

  // The cut line is a second band, so that it can be drawn on either side of the stub with a width
  // of its own.
  divisao_ = std::make_unique<ReportBand>("pnlDivisao", kAlturaCanhoto);
  auto& pontilhada = LinhaV(*divisao_, "rldDivisao", kLarguraDivisao / 2, 0, kAlturaCanhoto);
  pontilhada.dotted = true;
  pontilhada.anchor = ReportElement::Anchor::Stretch;
}

}  // namespace jox

namespace jox {

// ---------------------------------------------------------------------------------------------
// Preparation.

std::string TfrlDANFeRLPaisagem::TextoNumero() const {
  // The conversion to double loses nothing here, since a double holds whole numbers far beyond
  // nine digits exactly.
  return "Nº " + FormatarNumeroBR(static_cast<double>(fpNFe->Ide.nNF), "000,000,000");
}

std::string TfrlDANFeRLPaisagem::TextoSerie() const {
  return "SÉRIE " + std::to_string(fpNFe->Ide.serie);
}

// The GTIN never replaces the code in this layout, because it has a column of its own.
std::string TfrlDANFeRLPaisagem::CodigoItem(const TProd& p) const { return p.cProd; }

// Runs once before the pages are laid, and its order matters. Columns and row height are settled
// first, then the fonts, then the block heights, which copy a font already adjusted; the values
// follow, and the turned titles are fitted when no frame changes any more in this preparation.
void TfrlDANFeRLPaisagem::PrepararRelatorio() {
  IniciarPreparacao();
  // Set anew for each preparation, so that the first page laid gets the stub.
  canhotoVisivel_ = true;
  if (!CarregarLogoEMarca()) {
    // Without a logo the address takes the place and width of the name.
    ReportBand& e = Banda("rlbEmitente");
    auto& endereco = e.Get<ReportMemo>("rlmEndereco");
    const auto& nome = e.Get<ReportMemo>("rlmEmitente");
    endereco.left = nome.left;
    endereco.width = nome.width;
  } else {
    AplicarTamanhoLogo();
  }
  PreencherCanhoto();
  PreencherCreditos();
  AplicarStatus();
  AjustarColunasCodigoDescricao();
  // In the order of ColunasValores: the quantity, unit price and total columns with their
  // dividers, then the caption tops, 15 and 23 for two lines and 20 for one. The offsets repeat
  // those of CriarItens.
  AjustarColunasValores({kPainel + 124, kPainel + 128, 51, kPainel + 182, 62, kPainel + 180, kPainel + 247, 43, kPainel + 244, 15,
                         23, 20});
  // Rows of 10 px in Courier New, else 11; every value starts at the row's top.
  ReportBand& itens = Banda("rlbItens");
  const double altura = fpDANFe.Fonte().Nome == nfCourierNew ? 10 : 11;
  // The line under the row, the dividers and the shading follow the row's height.
  for (auto& e : itens.elements) {
    // The difference is taken from the band's present height, so that height may change only after
    // this loop. Going from 11 to 10 shortens the dividers by 1 px and lifts the closing line from
    // 10 to 9; with an unchanged height nothing moves.
    if (e->anchor == ReportElement::Anchor::Stretch) e->height += altura - itens.height;
    else if (e->anchor == ReportElement::Anchor::Bottom) e->top += altura - itens.height;
  }
  itens.height = altura;
  // The cells keep a pixel free above the line under the row, however the row grows.
  for (auto& e : itens.elements) {
    if (StartsWith(e->name, "txt") || e->name == "rlmDescricao") {
      e->top = 0;
      e->height = altura - 1;
    }
  }
  PosicionarCanhoto();
  AplicarFormularioContinuo();
  AplicarExpandeLogoMarca();
  AplicarFontes();
  // Needs the fonts applied before it, since the places' values copy the recipient name's font
  // here.
  AjustarAlturaLinhas();
  CarregarInformacoesComplementares();
  PreencherIdentificacao();
  // The key must already have its text, as its width decides how far the font shrinks. The
  // argument is the right edge of the key box, 997.
  AjustarChave(636 + 361);
  PreencherEmitente(" ");
  PreencherDestinatario();
  PreencherLocal(Banda("rlbQuandoRetirada"), "rllRetirada", true);
  PreencherLocal(Banda("rlbQuandoEntrega"), "rllEntrega", false);
  PreencherTotais();
  PreencherISSQN();
  PreencherTransporte();
  PreencherFatura(Banda("RLBFaturaReal"), "PAGAMENTO À VISTA");
  // Creates the values after the font rules have run, so it passes their font itself. It may also
  // raise the frame and change the title's text, both of which the title fitting below depends on.
  PreencherDuplicatas();
  AjustarCabecalhoItens(FontSpec::PointsToPixels(4), FontSpec::PointsToPixels(5));
  DividirInformacoesComplementares();
  AjustarTitulosLaterais();
  ConcluirPreparacao();
}

// Fills the stub's texts and chooses how its columns are divided.
void TfrlDANFeRLPaisagem::PreencherCanhoto() {
  ReportBand& c = *canhoto_;
  PreencherTextosCanhoto(c.Get<ReportLabel>("rllRecebemoDe").text, c.Get<ReportLabel>("rllCanhotoNumero"),
                         c.Get<ReportLabel>("rllCanhotoSerie"));
  PreencherResumoCanhoto(c.Get<ReportLabel>("rllResumo"));
  // The signing fields start right of a line that leaves room for the summary.
  const double x = fpDANFe.ExibeResumoCanhoto ? 25 : 15;
  c.Find("rldCanhotoDivisor")->left = x;
  auto* recebimento = c.Find("rldCanhotoRecebimento");
  recebimento->left = x;
  // The right end stays at the stub's edge whichever x was chosen.
  recebimento->width = kLarguraCanhoto - x;
  c.Find("rllIdentificacao")->left = x + 3;
  c.Find("rllDataRecebimento")->left = x + 3;
}

// Divides the room left of the value panel between code, GTIN and description, giving caption and
// row cell the same bounds. With the code divider at 54 and the GTIN shown, the GTIN starts at 56,
// its divider stands at 56 + 70 + 2 = 128, and the description gets 362 - 3 - 130 = 229 px. With
// the GTIN hidden the description starts at 56 and is 303 px wide.
void TfrlDANFeRLPaisagem::AjustarColunasCodigoDescricao() {
  const double divisor = AjustarColunaCodigo();
  ReportBand& cab = Banda("rlbCabecalhoItens");
  ReportBand& item = Banda("rlbItens");
  auto& codigo = cab.Get<ReportMemo>("rlmCodProd");
  // The GTIN column, when shown, stands between code and description.
  const bool ean = fpDANFe.ExibeEAN();
  auto& capEAN = cab.Get<ReportMemo>("rllCabEAN");
  auto& celEAN = item.Get<ReportLabel>("txtEAN");
  capEAN.visible = celEAN.visible = ean;
  cab.Find("rldCabEAN")->visible = item.Find("rldItemEAN")->visible = ean;
  capEAN.left = celEAN.left = divisor + 2;
  const double divisorEAN = capEAN.left + capEAN.width + 2;
  cab.Find("rldCabEAN")->left = item.Find("rldItemEAN")->left = divisorEAN;
  auto& descricao = cab.Get<ReportMemo>("rlmDescricaoProduto");
  descricao.left = (ean ? divisorEAN : divisor) + 2;
  descricao.width = 362 - 3 - descricao.left;
  // Tops for the code caption on two lines and on one, the same pair for the description, then the
  // heights for two lines and one.
  AjustarLegendasCodigoDescricao(codigo, descricao, {15, 15, 15, 20, 18, 9});
  // The row's cell follows the caption after the width is final; otherwise text and caption would
  // part.
  auto& texto = item.Get<ReportMemo>("rlmDescricao");
  texto.left = descricao.left;
  texto.width = descricao.width;
}

void TfrlDANFeRLPaisagem::PosicionarCanhoto() {
  // The bands of page 1 stand beside the stub: right of it by default, left of it at the foot.
  const double esquerda = fpDANFe.PosCanhoto == prRodape ? 0 : kLiberada;
  for (ReportBand* b : bandas_) {
    b->left = esquerda;
    b->width = kLarguraBanda;
  }
}

// The stub's number and series stay visible; DesenharCanhoto skips what is hidden here.
void TfrlDANFeRLPaisagem::AplicarFormularioContinuo() {
  if (!fpDANFe.FormularioContinuo) return;
  // Pre-printed paper: only what changes from note to note is printed.
  for (const char* n : {"rlsCanhoto", "rldCanhotoLinha", "rllCanhotoNFe", "rllRecebemoDe", "rllResumo",
                        "rldCanhotoDivisor", "rldCanhotoRecebimento", "rllIdentificacao", "rllDataRecebimento"})
    canhoto_->Find(n)->visible = false;
  divisao_->Find("rldDivisao")->visible = false;
  OcultarEstaticosEmitente();
}

void TfrlDANFeRLPaisagem::AplicarExpandeLogoMarca() {
  if (!fpDANFe.ExpandeLogoMarca) return;
  // From the designed left of 8 the stretched logo ends at 458, the same right edge as the name
  // and address (116 + 342).
  ExpandirLogo(logo_->left, logo_->top, 450, logo_->height);
}

// Applies the font setting by the role in each element's tag. It works on the designed texts;
// instalment values are created later and bring their own font.
void TfrlDANFeRLPaisagem::AplicarFontes() {
  const TFonte& fonte = fpDANFe.Fonte();
  const bool courier = fonte.Nome == nfCourierNew;
  const std::string familia = FamiliaDaFonte();
  // The setting is in points and gets one added before it is turned into the pixels that the
  // elements use.
  const double demais = FontSpec::PointsToPixels(fonte.TamanhoFonteDemaisCampos + 1);
  // Elements placed on a band (or on the stub): the value rules, then the family.
  auto naBanda = [&](ReportElement& e, FontSpec& f, HAlign alinhamento, bool duplicatas) {
    const bool valor = e.tag == kTagValor || e.tag == kTagEndereco;
    // In the instalment band a text larger than the setting is brought down to it, and a smaller
    // one keeps its size. The small tolerance keeps two equal sizes from differing through
    // rounding.
    if (valor || (duplicatas && f.size > demais + 1e-9)) {
      f.bold = fonte.Negrito;
      f.size = demais;
    }
    if (valor && alinhamento == HAlign::Left) EstreitarParaPDF(e);
    // Courier New goes to every role, the additional data included, and texts without a role as
    // well as the address lose a point. Another family skips the additional data.
    if (courier) {
      f.family = "Courier New";
      if (e.tag == 0 || e.tag == kTagEndereco) ReduzirPontos(f, 1);
    } else if (e.tag != kTagComplementar) {
      f.family = familia;
    }
  };
  // Elements one level down (the item header's panels, the separate line of an item): the
  // family only.
  auto abaixo = [&](ReportElement& e, FontSpec& f) {
    f.family = familia;
    if (courier && e.tag == 0) ReduzirPontos(f, 1);
  };
  for (ReportBand* b : bandas_) {
    if (b->name == "rlbItens") continue;  // the item values keep their Arial
    if (b->name == "rlbCabecalhoItens" || b->name == "RLBandInfAd") {
      ParaCadaTexto(*b, [&](ReportElement& e, FontSpec& f, HAlign) {
        // The title of the table stands directly on the band, so it follows the band rule, unlike
        // the captions under it.
        if (e.name == "rllTituloItens") naBanda(e, f, HAlign::Left, false);
        else abaixo(e, f);
      });
      continue;
    }
    const bool duplicatas = b->name == "rlbFatura";
    ParaCadaTexto(*b, [&](ReportElement& e, FontSpec& f, HAlign a) { naBanda(e, f, a, duplicatas); });
  }
  ParaCadaTexto(*canhoto_, [&](ReportElement& e, FontSpec& f, HAlign a) { naBanda(e, f, a, false); });
  // The note number gives up two further points in Courier New, and the lower top makes up for
  // part of the lost height.
  if (courier) {
    auto& numero = Rotulo("rlbEmitente", "rllNumNF");
    ReduzirPontos(numero.font, 2);
    numero.top += 1;
  }
  AplicarFontesEmitente();
}

// Fits the blocks to the row height L_. With L_ = 30 the results equal the design, such as 91 and
// 93 px for the recipient's frame and band.
void TfrlDANFeRLPaisagem::AjustarAlturaLinhas() {
  const double L = L_;
  // Identification: the lower box of two rows under the three boxes.
  AjustarNatureza(105, 636, 332, 664, kMoldura);

  // Recipient: three rows from the band's top.
  ReportBand& d = Banda("rlbDestinatario");
  d.Find("rlsQuadroDestinatario")->height = 3 * L + 1;
  d.height = 3 * L + 3;
  d.Find("rldDestLinha1")->top = L;
  d.Find("rldDestLinha2")->top = 2 * L;
  for (auto& el : d.elements) {
    if (!StartsWith(el->name, "rldDestDivisor")) continue;
    // Index 14 is the character right after "rldDestDivisor": '1' gives row 0 at the top, '3'
    // gives 2 * L. A different prefix length would break this.
    el->top = L * (el->name[14] - '1');
    el->height = L;
  }
  // The starts repeat the x of the dividers made in CriarDestinatario, 738 and 879 among them, and
  // must change together with them.
  const std::vector<std::vector<CelPaisagem>> linhas = {
      {{"rllDestNome", "", kColuna}, {"rllDestCNPJ", "", 738}, {"rllEmissao", "", 879}},
      {{"rllDestEndereco", "", kColuna},
       {"rllDestBairro", "", 586},
       {"rllDestCEP", "", 790},
       {"rllDataSaida", "", 879}},
      {{"rllDestCidade", "", kColuna},
       {"rllDestFone", "", 500},
       {"rllDestUF", "", 681},
       {"rllDestIE", "", 738},
       {"rllHoraSaida", "", 879}}};
  PosicionarLinhas(d, linhas, L, 2);
  // The places' values take the recipient name's font.
  const FontSpec fonteNome = d.Get<ReportLabel>("rllDestNome").font;
  // Elements with the value role in these two bands come from NovaCelula, whose values are labels,
  // and the cast depends on that.
  for (const char* banda : {"rlbQuandoRetirada", "rlbQuandoEntrega"})
    for (auto& el : Banda(banda).elements)
      if (el->tag == kTagValor) static_cast<ReportLabel&>(*el).font = fonteNome;

  // Invoice: the caption strip and one row of values.
  ReportBand& f = Banda("RLBFaturaReal");
  f.Find("rlsQuadroFatura")->height = L + 4;
  f.height = L + 6;
  for (auto& el : f.elements)
    if (el->tag == kTagValor) el->height = std::max(9.0, L + 3 - 12);

  // Taxes: two rows, the grey total cell in the second; the first cell starts at the title's
  // column.
  AjustarImposto({0, kColuna, kMoldura, {182, 334, 486, 638, 789}, {219, 409, 599, 789}, {182, 334, 486, 638, 789}, 790,
                  kMoldura - 791, 2});

  // Transport: three rows; the volume lines are added when the document is read.
  ReportBand& tr = Banda("rlbTransp");
  tr.Find("rldTranspLinha1")->top = L;
  tr.Find("rldTranspLinha2")->top = 2 * L;
  for (auto& el : tr.elements) {
    if (StartsWith(el->name, "rldTransp1_")) el->SetBounds(el->left, 0, 1, L);
    if (StartsWith(el->name, "rldTransp2_")) el->SetBounds(el->left, L, 1, L);
    // The last row reaches the frame's bottom, 2 px below a plain row. AjustarAlturaTransporte
    // sets this height again when volume lines are added.
    if (StartsWith(el->name, "rldTransp3_")) el->SetBounds(el->left, 2 * L, 1, L + 2);
  }
  const std::vector<std::vector<CelPaisagem>> transp = {{{"rllTransNome", "", kColuna},
                                                         {"rllTransModFrete", "", 500},
                                                         {"rllTransCodigoANTT", "", 616},
                                                         {"rllTransPlaca", "", 693},
                                                         {"rllTransUFPlaca", "", 773},
                                                         {"rllTransCNPJ", "", 806}},
                                                        {{"rllTransEndereco", "", kColuna},
                                                         {"rllTransCidade", "", 500},
                                                         {"rllTransUF", "", 773},
                                                         {"rllTransIE", "", 806}},
                                                        {{"rllTransQTDE", "", kColuna},
                                                         {"rllTransEspecie", "", 123},
                                                         {"rllTransMarca", "", 290},
                                                         {"rllTransNumeracao", "", 500},
                                                         {"rllTransPesoBruto", "", 615},
                                                         {"rllTransPesoLiq", "", 806}}};
  PosicionarLinhas(tr, transp, L, 1);
}

// Called by the shared volume steps with the extra depth they need. With L = 30 and alem = 14 the
// frame is 106 px, the band 108 and the volume dividers 46; alem = 0 gives back the designed
// sizes.
void TfrlDANFeRLPaisagem::AjustarAlturaTransporte(double alem) {
  ReportBand& b = Banda("rlbTransp");
  const double L = L_;
  auto* quadro = b.Find("rlsQuadroTransporte");
  const double moldura = 3 * L + 2 + alem;
  quadro->height = moldura;
  for (auto& el : b.elements)
    if (StartsWith(el->name, "rldTransp3_")) el->height = moldura - 2 * L;
  b.height = moldura + 2;
  // The frame can change after the general title fitting, as the volume lines are chosen for the
  // room on the page, so this block's title is fitted again by itself.
  for (const TituloLateral& t : titulos_)
    if (t.moldura == quadro) AjustarTituloLateral(t);
}

void TfrlDANFeRLPaisagem::PreencherDuplicatas() {
  ReportBand& b = Banda("rlbFatura");
  // Every instalment prints, five to a row.
  // The values keep their designed 9 px in the family of the setting.
  FontSpec fonte = b.Get<ReportLabel>("rllDupLegNum0").font;
  fonte.size = 9;
  if (fpDANFe.Fonte().Nome == nfCourierNew) ReduzirPontos(fonte, 1);
  TfrlDANFeRLFolha::PreencherDuplicatas(b, {5, 35, 193, 15, 12, 70, 71, 57, 129, 60, 27, 1}, fonte);
  // Up to five instalments fill one row, whose 27 px frame is short for the whole word, so the
  // title is cut. A sixth starts a second row and leaves more room.
  b.Get<ReportLabel>("rllTituloDuplicatas1").text =
      fpNFe->Cobr.Dup.Count() < 6 ? "DUPL" : "DUPLICATA";
}

// ---------------------------------------------------------------------------------------------
// Pages.

void TfrlDANFeRLPaisagem::FimDaPagina(LaidPage& page) {
  // Done before the stub returns early, since later pages may carry the watermark too.
  PosicionarMarcaDagua(page);
  if (!canhotoVisivel_) return;
  DesenharCanhoto(page);
  // The page just finished was laid with the narrow bands, so the new widths take effect from the
  // next one.
  LiberarLarguraCanhoto();
}

// Copies stub and divider onto a finished page, beside its bands. Their height is the designed 742
// px or the room between the margins, whichever is less.
void TfrlDANFeRLPaisagem::DesenharCanhoto(LaidPage& page) {
  const double margem = ReportLayouter::MillimetresToPixels(rlNFe_.marginLeft);
  const double topo = ReportLayouter::MillimetresToPixels(rlNFe_.marginTop);
  const double livre = rlNFe_.pageHeight - topo - ReportLayouter::MillimetresToPixels(rlNFe_.marginBottom);
  const double altura = std::min(kAlturaCanhoto, livre);
  const bool rodape = fpDANFe.PosCanhoto == prRodape;
  // At the foot the order from the left is bands, divider, stub; otherwise stub, divider, bands.
  const double xCanhoto = margem + (rodape ? kLarguraBanda + kLarguraDivisao : 0);
  const double xDivisao = margem + (rodape ? kLarguraBanda : kLarguraCanhoto);
  auto desenhar = [&](const ReportBand& b, double x) {
    // Zero or negative, since the height never exceeds the design. The change goes into the height
    // passed to Lay, and the element itself keeps its designed size.
    const double delta = altura - b.height;
    for (const auto& e : b.elements) {
      if (!e->visible) continue;
      double h = e->height;
      if (e->anchor == ReportElement::Anchor::Stretch) h += delta;
      e->Lay(fonts_, QRectF(x + e->left, topo + e->top, e->width, h), page.items);
    }
    page.bands.push_back({b.name, QRectF(x, topo, kLarguraCanhoto, altura)});
  };
  desenhar(*canhoto_, xCanhoto);
  desenhar(*divisao_, xDivisao);
  // Both bands are recorded with the stub's width, and the one recorded last is the divider, so
  // its box is corrected here. The drawing order above must stay as it is.
  page.bands.back().box.setWidth(kLarguraDivisao);
}

// Gives the stub's width to the bands. The element changes are added to present values, so this
// may run once per preparation, which the flag cleared here ensures in FimDaPagina.
void TfrlDANFeRLPaisagem::LiberarLarguraCanhoto() {
  canhotoVisivel_ = false;
  for (ReportBand* b : bandas_) {
    b->left = 0;
    // With the stub on the left the right edge stays put: left falls by the same amount as the
    // width grows.
    b->width = kLarguraBanda + kLiberada;
  }
  // Truncated so that centred elements stay on whole pixels.
  const double metade = std::trunc(kLiberada / 2);
  for (auto& [e, modo] : seguem_) {
    switch (modo) {
      case Seguir::Alargar:
        e->width += kLiberada;
        break;
      case Seguir::Mover:
        e->left += kLiberada;
        break;
      case Seguir::MoverMetade:
        e->left += metade;
        break;
    }
  }
}

// Places the watermark picture on the finished page, if one was loaded. Page 1 has it lower, at
// 427, below the blocks of the note; later pages have it at 300, and none when the document has no
// items.
void TfrlDANFeRLPaisagem::PosicionarMarcaDagua(LaidPage& page) {
  if (!marcaDagua_) return;
  double topo = 427;
  if (page.number > 1) {
    if (fpNFe->Det.Count() == 0) return;
    topo = 300;
  }
  // The item header gives the horizontal centre; a page without it uses the issuer's band, and a
  // page with neither gets no picture. The band's box already reflects the stub, so the picture is
  // centred beside it. A box 997 px wide leaves (997 - 327) / 2 = 335 px on either side.
  const LaidBand* referencia = page.Band("rlbCabecalhoItens");
  if (!referencia) referencia = page.Band("rlbEmitente");
  if (!referencia) return;
  const QRectF& faixa = referencia->box;
  MarcaDaguaAtras(page, fonts_, marcaDagua_,
                  QRectF(faixa.left() + (faixa.width() - kMarcaLargura) / 2, topo, kMarcaLargura, kMarcaAltura));
}

}  // namespace jox
