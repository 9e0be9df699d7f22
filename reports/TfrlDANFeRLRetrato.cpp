/*
 * Builds the upright printed form of one NF-e from named report bands and fills it from the
 * document. The constructor only draws the designed form and hooks two callbacks on rlNFe_:
 * PrepararRelatorio fills and fits the bands before printing, and PosicionarMarcaDagua adds the
 * watermark to each finished page. The two halves meet through element names and tags, looked up
 * as strings, so a renamed element must be changed in both. Preparation depends on its order:
 * fonts are chosen before the stub is measured, and row heights are set before the volume lines
 * and instalments enlarge their blocks.
 */
#include "reports/TfrlDANFeRLRetrato.h"

#include <QImage>

#include <algorithm>
#include <cassert>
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
using detail::kLargura;
using detail::kVermelho;
using detail::kZonaSilencio;

namespace {

constexpr char kPortal[] = "www.nfe.fazenda.gov.br/portal";
// Modules a barcode keeps white at each end.

}  // namespace

// Bands are added from the top of the form down: stub, cutting strip, issuer, then the blocks of
// the note, and the page footers near the end. Both forms of the stub are built here although
// PosicionarCanhoto shows just one of them, because that choice is read only when printing starts.
TfrlDANFeRLRetrato::TfrlDANFeRLRetrato(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts)
    : TfrlDANFeRLFolha(ADANFe, ANFe, fonts, Arial(11, true), kTagValor) {
  CriarCanhoto();
  CriarCanhotoBarra();
  ReportBand& divisao = rlNFe_.AddPageHeader("rlbDivisaoRecibo", 16);
  divisao.Add<ReportLine>("rldDivisao", 0, 6, 741, 1).dotted = true;
  // The strip follows the same page rule as both stubs. If one of the three printed on other
  // pages, a cutting line would stand there without its stub, or a stub without its line.
  divisao.beforePrint = [](BandContext& ctx) { return ctx.page == 1; };
  CriarEmitente();
  CriarDestinatario();
  CriarLocal("rlbRetirada", "INFORMAÇÕES DO LOCAL DE RETIRADA");
  CriarLocal("rlbEntrega", "INFORMAÇÕES DO LOCAL DE ENTREGA");
  CriarFatura();
  CriarDuplicatas();
  CriarImposto();
  CriarTransporte();
  CriarAvisos();
  CriarCabecalhoItens();
  CriarItens();
  CriarContinuacao(37, kLargura, 739, 673);
  CriarISSQN();
  CriarDadosAdicionais();
  CriarAvisoHomologacao(kLargura);
  // Filling waits until printing starts, so the settings read by PrepararRelatorio may still
  // change after construction. Both callbacks hold a raw this, so they are valid only while this
  // object lives at the address where it was built.
  rlNFe_.beforePrint = [this] { PrepararRelatorio(); };
  rlNFe_.afterPage = [this](LaidPage& page) { PosicionarMarcaDagua(page); };
}

TfrlDANFeRLRetrato::~TfrlDANFeRLRetrato() = default;

// ---------------------------------------------------------------------------------------------
// The designed form.

void TfrlDANFeRLRetrato::CriarCanhoto() {
  // The heights and tops here are the design for a sentence of one line and a summary of one line.
  // AjustarCanhoto measures the real texts and moves the line, captions and dividers, taking 57 as
  // the base height.
  ReportBand& b = rlNFe_.AddPageHeader("rlbReciboHeader", 57);
  b.autoExpand = true;
  auto& caixa = Caixa(b, "rlsCanhoto", 0, 0, kLargura, 57);
  caixa.anchor = ReportElement::Anchor::Stretch;
  auto& frase = NovoMemo(b, "rllRecebemoDe", 3, 2, 595, 9, Arial(7), kTagRecebemos);
  // The sentence is still a pattern with a %s slot. PosicionarCanhoto hands it to
  // PreencherTextosCanhoto before measuring it, and MontarCanhotoBarra copies the result, so the
  // wording is kept in this one place for both stubs.
  frase.text = "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO";
  NovoRotulo(b, "rllResumo", "", 60, 14, 486, 10, Arial(8), 0, HAlign::Center);
  LinhaH(b, "rldCanhotoLinha", 0, 25, 603);
  LinhaV(b, "rldCanhotoDivisor", 102, 25, 32).anchor = ReportElement::Anchor::Stretch;
  NovoRotulo(b, "rllDataRecebimento", "DATA DE RECEBIMENTO", 3, 28, 96, 8, Arial(7), kTagLegenda);
  NovoRotulo(b, "rllIdentificacao", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 105, 28, 490, 8,
             Arial(7), kTagLegenda);
  LinhaV(b, "rldCanhotoNumero", 602, 0, 57).anchor = ReportElement::Anchor::Stretch;
  NovoRotulo(b, "rllCanhotoNFe", "NF-e", 603, 5, 137, 17, Arial(15), 0, HAlign::Center);
  NovoRotulo(b, "rllCanhotoNumero", "", 603, 23, 137, 15, Arial(13, true), 0, HAlign::Center);
  NovoRotulo(b, "rllCanhotoSerie", "", 603, 39, 137, 15, Arial(13), 0, HAlign::Center);
  b.beforePrint = [](BandContext& ctx) { return ctx.page == 1; };
}

void TfrlDANFeRLRetrato::CriarCanhotoBarra() {
  ReportBand& b = rlNFe_.AddPageHeader("rlbReciboHeaderBarra", 65);
  // The band stays hidden unless PosicionarCanhoto finds the prlBarra layout. The designed height
  // of 65 is the one without a summary; with a summary the base becomes 85 in MontarCanhotoBarra.
  b.visible = false;
  auto& caixa = Caixa(b, "rlsCanhotoBarra", 0, 0, kLargura, 65);
  caixa.anchor = ReportElement::Anchor::Stretch;
  NovoMemo(b, "rlmRecebemoDeBarra", 3, 1, 417, 18, Arial(7), kTagRecebemos);
  NovoMemo(b, "rlmResumoBarra", 3, 16, 417, 10, Arial(8));
  LinhaH(b, "rldCanhotoBarraLinha", 0, 30, kLargura);
  LinhaV(b, "rldCanhotoBarraDivisor", 102, 30, 35).anchor = ReportElement::Anchor::Stretch;
  NovoRotulo(b, "rllDataRecebimentoBarra", "DATA DE RECEBIMENTO", 3, 31, 96, 8, Arial(7), kTagLegenda);
  NovoRotulo(b, "rllIdentificacaoBarra", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 109, 31, 330, 8,
             Arial(7), kTagLegenda);
  // Only the left edge and width are final here. From top 33 a height of 40 would end at 73, below
  // the band's 65, so MontarCanhotoBarra works out top and height again from the line above the
  // bars.
  b.Add<ReportBarcode>("rlbCodigoBarrasCanhoto", 448, 33, 291, 40).quietZone = kZonaSilencio;
  LinhaV(b, "rldCanhotoBarraNumero", 447, 0, 65);
  NovoRotulo(b, "rllCanhotoBarraNFe", "NF-e", 450, 1, 40, 17, Arial(15));
  NovoRotulo(b, "rllCanhotoBarraNumero", "", 490, 1, 110, 17, Arial(15, true));
  NovoRotulo(b, "rllCanhotoBarraSerie", "", 600, 1, 138, 17, Arial(13));
  b.beforePrint = [](BandContext& ctx) { return ctx.page == 1; };
}

void TfrlDANFeRLRetrato::CriarEmitente() {
  ReportBand& b = rlNFe_.AddPageHeader("rlbEmitente", 180);
  // Neighbouring boxes overlap by one pixel so that they share a border instead of printing a
  // double one: the first ends at 274 and the next begins at 273, and that one ends at 430 where
  // the key box begins at 429.
  Caixa(b, "rlsQuadroEmitente", 0, 0, 274, 117);
  Caixa(b, "rlsQuadroDANFE", 273, 0, 157, 117);
  Caixa(b, "rlsQuadroChave", 429, 0, 311, 117);
  NovoRotulo(b, "rllTituloEmitente", "IDENTIFICAÇAO DO EMITENTE", 3, 3, 200, 8, Arial(7), kTagLegenda);
  logo_ = &b.Add<ReportImage>("rliLogo", 8, 48, 67, 63);
  NovoMemo(b, "rlmEmitente", 8, 18, 258, 32, Arial(11, true), kTagEmitente, HAlign::Center);
  NovoMemo(b, "rlmEndereco", 80, 50, 185, 52, Arial(9, true), kTagValor);

  CriarQuadroDANFE(b, {273, 157, 4, 26, 37, 283, 52, 65, 393, 53, 82, 278, 98, 340, 86, 17, 15});

  // The red status mark lies under the barcode, which is drawn after it.
  auto& xmotivo = NovoRotulo(b, "rllXmotivo", "", 429, 13, 311, 24, Arial(19, true), 0, HAlign::Center);
  xmotivo.color = kVermelho;
  // The key's bars take the key box's whole width (a module near 0.28 mm), their quiet zones
  // inside it, so the code reads at the resolutions of fax machines and office scanners.
  b.Add<ReportBarcode>("rlbCodigoBarras", 430, 5, 309, 40).quietZone = kZonaSilencio;
  LinhaH(b, "rldChaveLinha1", 429, 48, 311);
  NovoRotulo(b, "rllTituloChave", "CHAVE DE ACESSO", 432, 50, 200, 8, Arial(7), kTagLegenda);
  NovoRotulo(b, "rllChave", "", 429, 60, 311, 14, Arial(11, true), 0, HAlign::Center);
  LinhaH(b, "rldChaveLinha2", 429, 78, 311);
  // The second barcode takes the same space as the three portal lines below (81 to 114 against 82
  // to 115), so it starts hidden. Whoever shows it must hide the texts tagged kTagPortal, or they
  // print over each other.
  auto& contingencia = b.Add<ReportBarcode>("rlbCodigoBarrasFS", 430, 81, 309, 33);
  contingencia.quietZone = kZonaSilencio;
  contingencia.visible = false;
  NovoRotulo(b, "rllConsulta1", "Consulta de autenticidade no portal nacional da NF-e", 429, 82, 311, 11,
             Arial(9), kTagPortal, HAlign::Center);
  NovoRotulo(b, "rllConsulta2", kPortal, 429, 93, 311, 11, Arial(9), kTagPortal, HAlign::Center);
  NovoRotulo(b, "rllConsulta3", "ou no site da Sefaz Autorizadora", 429, 104, 311, 11, Arial(9), kTagPortal,
             HAlign::Center);

  Caixa(b, "rlsQuadroNatureza", 0, 117, kLargura, 61);
  LinhaH(b, "rldNaturezaLinha", 0, 147, kLargura);
  LinhaV(b, "rldNaturezaDivisor", 429, 117, 31);
  LinhaV(b, "rldIEDivisor1", 247, 147, 31);
  LinhaV(b, "rldIEDivisor2", 494, 147, 31);
  // These five cells get no position here. AjustarAlturaLinhas passes the divider places 429, 247
  // and 494 to AjustarNatureza, so a divider moved above must be changed in that call as well.
  NovaCelula(b, "rllNatOperacao", "NATUREZA DE OPERAÇÃO");
  NovaCelula(b, "rllProtocolo", "PROTOCOLO DE AUTORIZAÇÃO DE USO");
  NovaCelula(b, "rllInscricaoEstadual", "INSCRIÇÃO ESTADUAL");
  NovaCelula(b, "rllInscrEstSubst", "INSCRIÇÃO ESTADUAL DO SUBST. TRIB.");
  NovaCelula(b, "rllEmitCNPJ", "CNPJ / CPF");
}

void TfrlDANFeRLRetrato::CriarDestinatario() {
  ReportBand& b = rlNFe_.AddTitle("rlbDestinatario", 105);
  NovoRotulo(b, "rllTituloDestinatario", "DESTINATÁRIO / REMETENTE", 0, 0, 400, 12, Arial(8, true), kTagTitulo);
  Caixa(b, "rlsQuadroDestinatario", 0, 13, kLargura, 92);
  LinhaH(b, "rldDestLinha1", 0, 44, kLargura);
  LinhaH(b, "rldDestLinha2", 0, 75, kLargura);
  // The digit after rldDestDivisor is the row, counted from 1, and AjustarAlturaLinhas reads it
  // from the name to find the line's top. The number after the underscore keeps names apart when
  // one x, such as 647, occurs in several rows. The cells below are placed by that same method.
  for (int x : {522, 647}) LinhaV(b, "rldDestDivisor1_" + std::to_string(x), x, 13, 31);
  for (int x : {410, 574, 647}) LinhaV(b, "rldDestDivisor2_" + std::to_string(x), x, 44, 31);
  for (int x : {316, 473, 522, 647}) LinhaV(b, "rldDestDivisor3_" + std::to_string(x), x, 75, 31);
  NovaCelula(b, "rllDestNome", "NOME / RAZÃO SOCIAL");
  NovaCelula(b, "rllDestCNPJ", "CNPJ / CPF");
  NovaCelula(b, "rllEmissao", "DATA DA EMISSÃO", HAlign::Center);
  NovaCelula(b, "rllDestEndereco", "ENDEREÇO");
  NovaCelula(b, "rllDestBairro", "BAIRRO / DISTRITO");
  NovaCelula(b, "rllDestCEP", "CEP");
  NovaCelula(b, "rllDataSaida", "DATA SAÍDA / ENTRADA", HAlign::Center);
  NovaCelula(b, "rllDestCidade", "MUNICÍPIO");
  NovaCelula(b, "rllDestFone", "FONE / FAX");
  NovaCelula(b, "rllDestUF", "UF");
  NovaCelula(b, "rllDestIE", "INSCRIÇÃO ESTADUAL");
  NovaCelula(b, "rllHoraSaida", "HORA DA SAÍDA", HAlign::Center);
}

void TfrlDANFeRLRetrato::CriarLocal(const std::string& banda, const std::string& titulo) {
  ReportBand& b = rlNFe_.AddTitle(banda, 112);
  // Dropping the three letters "rlb" gives the stem for every element name: "rlbRetirada" yields
  // "Retirada", and so "rllRetiradaNome". PrepararRelatorio passes "rllRetirada" and "rllEntrega"
  // to PreencherLocal, so the band names given by the constructor must keep this form.
  const std::string p = banda.substr(3);
  NovoRotulo(b, "rllTitulo" + p, titulo, 0, 0, 400, 12, Arial(8, true), kTagTitulo);
  Caixa(b, "rlsQuadro" + p, 0, 13, kLargura, 99);
  LinhaH(b, "rld" + p + "Linha1", 0, 46, kLargura);
  LinhaH(b, "rld" + p + "Linha2", 0, 79, kLargura);
  // Each row lists its divider positions, and the zeros only pad the array, which is why the loop
  // skips any x that is not above 0. Rows are 33 high from 13, so their tops are 13, 46 and 79 and
  // the last ends at 112, the band's height.
  const double linhas[3][4] = {{522, 647, 0, 0}, {410, 574, 0, 0}, {410, 474, 0, 0}};
  for (int r = 0; r < 3; ++r)
    for (double x : linhas[r])
      if (x > 0) LinhaV(b, "rld" + p + "Divisor" + std::to_string(r) + "_" + std::to_string(int(x)), x, 13 + 33 * r, 33);
  struct C {
    const char* nome;
    const char* legenda;
    double x0, x1;
    int linha;
  };
  const C celulas[] = {{"Nome", "NOME / RAZÃO SOCIAL", 0, 522, 0},   {"CNPJ", "CNPJ / CPF", 522, 647, 0},
                       {"IE", "INSCRIÇÃO ESTADUAL", 647, kLargura, 0}, {"Endereco", "ENDEREÇO", 0, 410, 1},
                       {"Bairro", "BAIRRO / DISTRITO", 410, 574, 1},  {"CEP", "CEP", 574, kLargura, 1},
                       {"Municipio", "MUNICÍPIO", 0, 410, 2},         {"UF", "UF", 410, 474, 2},
                       {"Fone", "TELEFONE / FAX", 474, kLargura, 2}};
  // Unlike the recipient's cells, these are placed for good here: AjustarAlturaLinhas does not
  // touch the two place blocks, so their rows stay 33 high whatever the row height L_ is.
  for (const C& c : celulas) Posicionar(NovaCelula(b, "rll" + p + c.nome, c.legenda), c.x0, c.x1, 13 + 33 * c.linha, 33);
}

void TfrlDANFeRLRetrato::CriarFatura() {
  ReportBand& b = rlNFe_.AddTitle("rlbFaturaReal", 45);
  NovoRotulo(b, "rllTituloFatura", "FATURA", 0, 0, 400, 12, Arial(8, true), kTagTitulo);
  Caixa(b, "rlsQuadroFatura", 0, 13, kLargura, 31);
  Fundo(b, "rlsFaixaFatura", 1, 14, kLargura - 2, 10, kCinzaFaixa);
  struct C {
    const char* nome;
    const char* legenda;
    double x0, x1;
    HAlign alinhamento;
  };
  const C colunas[] = {{"rllFaturaPagamento", "PAGAMENTO", 0, 172, HAlign::Left},
                       {"rllFaturaNumero", "NÚMERO", 172, 320, HAlign::Left},
                       {"rllFaturaOriginal", "VALOR ORIGINAL", 320, 460, HAlign::Right},
                       {"rllFaturaDesconto", "VALOR DESCONTO", 460, 600, HAlign::Right},
                       {"rllFaturaLiquido", "VALOR LÍQUIDO", 600, kLargura, HAlign::Right}};
  for (const C& c : colunas) {
    Celula cel = NovaCelula(b, c.nome, c.legenda, c.alinhamento);
    // The caption takes the alignment of its value, so over a right-aligned amount it stands at
    // the right edge too and the grey strip reads as a table heading.
    cel.legenda->align = cel.valor->align;
    cel.valor->font = Arial(9);
    // The left edge and width set here last. AjustarAlturaLinhas later changes only top and
    // height, and finds the values by kTagValor, so a value with another tag would be left where
    // it is.
    Posicionar(cel, c.x0, c.x1, 14, 30);
  }
}

void TfrlDANFeRLRetrato::CriarDuplicatas() {
  ReportBand& b = rlNFe_.AddTitle("rlbFatura", 44);
  NovoRotulo(b, "rllTituloDuplicatas", "DUPLICATAS", 0, 0, 400, 12, Arial(8, true), kTagTitulo);
  Caixa(b, "rlsQuadroDuplicatas", 0, 14, kLargura, 27).anchor = ReportElement::Anchor::Stretch;
  Fundo(b, "rlsFaixaDuplicatas", 1, 15, kLargura - 2, 9, kCinzaFaixa);
  for (int col = 0; col < 4; ++col) {
    // Four groups, 185 apart, start at 3, 188, 373 and 558, each with its divider 3 to the left.
    // Only captions are made here; the instalments come from PreencherDuplicatas, which is given
    // the same offsets (66, 64, 53, 119, 58), so both places must change together.
    const double x = 3 + 185 * col;
    if (col > 0) LinhaV(b, "rldDupDivisor" + std::to_string(col), x - 3, 14, 27).anchor = ReportElement::Anchor::Stretch;
    NovoRotulo(b, "rllDupLegNum" + std::to_string(col), "Nº DUPLICATA", x, 16, 66, 8, Arial(7), kTagLegenda);
    NovoRotulo(b, "rllDupLegVenc" + std::to_string(col), "VENC.", x + 64, 16, 53, 8, Arial(7), kTagLegenda,
               HAlign::Right);
    NovoRotulo(b, "rllDupLegValor" + std::to_string(col), "VALOR", x + 119, 16, 58, 8, Arial(7), kTagLegenda,
               HAlign::Right);
  }
}

void TfrlDANFeRLRetrato::CriarImposto() {
  ReportBand& b = rlNFe_.AddTitle("rlbImposto", 74);
  NovoRotulo(b, "rllTituloImposto", "CÁLCULO DO IMPOSTO", 0, 0, 400, 12, Arial(8, true), kTagTitulo);
  Caixa(b, "rlsQuadroImposto", 0, 13, kLargura, 61);
  Fundo(b, "rlsTotalNota", 574, 44, 165, 29, kCinzaFaixa);
  LinhaH(b, "rldImpostoLinha", 0, 43, kLargura);
  // These five dividers all start at x 0 and serve as a stock of lines; the positions along the
  // row are in the call to AjustarImposto. Six cells need five dividers, and the shorter list of
  // four in that call fits a row of five cells.
  for (int i = 0; i < 5; ++i) LinhaV(b, "rldImposto1_" + std::to_string(i), 0, 13, 30);
  for (int x : {112, 228, 344, 460, 573}) LinhaV(b, "rldImposto2_" + std::to_string(x), x, 43, 30);
  const char* linha1[][2] = {{"rllBaseICMS", "BASE DE CÁLCULO DO ICMS"},
                             {"rllValorICMS", "VALOR DO ICMS"},
                             {"rllBaseICMSST", "BASE CÁLC. ICMS SUBST."},
                             {"rllValorICMSST", "VALOR DO ICMS SUBST."},
                             {"rllTotalTributos", "VALOR APROX. DOS TRIBUTOS"},
                             {"rllTotalProdutos", "VALOR TOTAL DOS PRODUTOS"}};
  const char* linha2[][2] = {{"rllFrete", "VALOR DO FRETE"},       {"rllSeguro", "VALOR DO SEGURO"},
                             {"rllDesconto", "DESCONTO"},          {"rllAcessorias", "OUTRAS DESP. ACESS."},
                             {"rllValorIPI", "VALOR DO IPI"},      {"rllTotalNF", "VALOR TOTAL DA NOTA"}};
  for (auto& c : linha1) NovaCelula(b, c[0], c[1], HAlign::Right);
  for (auto& c : linha2) NovaCelula(b, c[0], c[1], HAlign::Right);
}

void TfrlDANFeRLRetrato::CriarTransporte() {
  ReportBand& b = rlNFe_.AddTitle("rlbTransp", 104);
  NovoRotulo(b, "rllTituloTransporte", "TRANSPORTADOR / VOLUMES TRANSPORTADOS", 0, 0, 400, 12, Arial(8, true),
             kTagTitulo);
  Caixa(b, "rlsQuadroTransporte", 0, 13, kLargura, 91).anchor = ReportElement::Anchor::Stretch;
  LinhaH(b, "rldTranspLinha1", 0, 43, kLargura);
  LinhaH(b, "rldTranspLinha2", 0, 73, kLargura);
  const int linha1[] = {250, 360, 450, 540, 575};
  const int linha2[] = {360, 540, 575};
  const int linha3[] = {100, 250, 400, 520, 630};
  for (int x : linha1) LinhaV(b, "rldTransp1_" + std::to_string(x), x, 13, 30);
  for (int x : linha2) LinhaV(b, "rldTransp2_" + std::to_string(x), x, 43, 30);
  // Only the third row's dividers stretch with the frame, because only that row holds the volumes
  // and can need more than one line. The name prefix rldTransp3_ is what AjustarAlturaTransporte
  // looks for when it lengthens them.
  for (int x : linha3) LinhaV(b, "rldTransp3_" + std::to_string(x), x, 73, 31).anchor = ReportElement::Anchor::Stretch;
  CriarCelulasTransporte(b);
}

void TfrlDANFeRLRetrato::CriarAvisos() {
  FaixaCinza(rlNFe_.AddColumnHeader("rlbCanceladaDenegada", 30), "rllCanceladaDenegada", 4, kLargura, 22,
             Arial(16, true));
  ReportBand& a = rlNFe_.AddColumnHeader("rlbAvisoContingencia", 36);
  FaixaCinza(a, "rllAvisoContingencia", 1, kLargura, 21, Arial(16, true));
  NovoRotulo(a, "rllDadosContingencia", "", 0, 24, kLargura, 10, Arial(8), 0, HAlign::Center);
}

void TfrlDANFeRLRetrato::CriarCabecalhoItens() {
  ReportBand& b = rlNFe_.AddColumnHeader("rlbCabecalhoItens", 31);
  NovoRotulo(b, "rllTituloItens", "DADOS DO PRODUTO / SERVIÇOS", 0, 0, 500, 12, Arial(8, true), kTagTitulo);
  Fundo(b, "rlsFaixaItens", 0, 12, kLargura, 19, kCinzaFaixa);
  Caixa(b, "rlsQuadroItens", 0, 12, kLargura, 19);
  // Four dividers are named by their column and the others by their x. For the latter, a changed
  // number also changes the name under which the line is found, so check the lookups before
  // editing the list below.
  LinhaV(b, "rldCabCodigo", 54, 12, 19);
  LinhaV(b, "rldCabUnitario", 404, 12, 19);
  LinhaV(b, "rldCabTotal", 455, 12, 19);
  LinhaV(b, "rldCabDesconto", 508, 12, 19);
  for (int x : {243, 282, 307, 330, 359, 554, 609, 650, 690}) LinhaV(b, "rldCab" + std::to_string(x), x, 12, 19);
  // This line covers only the lower half of the heading, from 21, because the caption over it
  // spans both rate columns. The horizontal line from 690 closes that caption off from the two
  // short ones below.
  LinhaV(b, "rldCab714", 714, 21, 10);
  LinhaH(b, "rldCabAliquotas", 690, 21, 50);
  // Captions of two lines are mostly two separate memos at tops 14 and 21, while those of one line
  // stand at 18, midway between. The code column is the exception: a single memo with its height
  // doubled to 14, so that it can wrap as its width changes.
  auto legenda = [&b](const std::string& nome, const std::string& texto, double x, double y, double w) -> ReportMemo& {
    auto& m = NovoMemo(b, nome, x, y, w, 7, Arial(7), 0, HAlign::Center);
    m.text = texto;
    return m;
  };
  legenda("rlmCodProd", "CÓDIGO DO PROD. / SERV.", 1, 14, 53).height = 14;
  legenda("rlmDescricaoProduto", "DESCRIÇÃO DO PRODUTO / SERVIÇO", 58, 18, 182);
  legenda("rllCabNCM", "NCM / SH", 244, 18, 38);
  legenda("rllCabCST", "CST", 283, 18, 24);
  legenda("rllCabCFOP", "CFOP", 308, 18, 22);
  legenda("rllCabUnidade", "UNID.", 331, 18, 28);
  legenda("rllCabQuantidade", "QUANT.", 359, 18, 45);
  legenda("rllCabValorUnit1", "VALOR", 405, 14, 50);
  legenda("rllCabValorUnit2", "UNITÁRIO", 405, 21, 50);
  legenda("rllCabValorTotal1", "VALOR", 455, 14, 53);
  legenda("rllCabValorTotal2", "TOTAL", 455, 21, 53);
  legenda("rllCabDesconto1", "VALOR", 509, 14, 45);
  legenda("rllCabDesconto2", "DESCONTO", 509, 21, 45);
  legenda("rllCabBaseICMS1", "BASE", 555, 14, 54);
  legenda("rllCabBaseICMS2", "CÁLC. ICMS", 555, 21, 54);
  legenda("rllCabValorICMS1", "VALOR", 610, 14, 40);
  legenda("rllCabValorICMS2", "I.C.M.S.", 610, 21, 40);
  legenda("rllCabValorIPI1", "VALOR", 651, 14, 39);
  legenda("rllCabValorIPI2", "I.P.I.", 651, 21, 39);
  legenda("rllCabAliquotas", "ALÍQUOTAS", 691, 14, 49);
  legenda("rllCabAliqICMS", "ICMS", 691, 22, 23);
  legenda("rllCabAliqIPI", "IPI", 715, 22, 25);
  b.beforePrint = [this](BandContext& ctx) { return MostrarCabecalhoItens(ctx); };
}

void TfrlDANFeRLRetrato::CriarItens() {
  ReportBand& b = NovaBandaItens(12);
  // The background goes in first so that the texts and lines added later are drawn over it. It
  // stretches with the band, so an item whose description wraps is coloured down to its last line.
  Fundo(b, "FundoItem", 0, 0, kLargura, 12, fpCorDestaqueProdutos).anchor = ReportElement::Anchor::Stretch;
  const FontSpec f = Arial(8);
  CriarColunasItem(b,
                   {{"txtCodigo", 1, 54, HAlign::Left, true},
                    {"rlmDescricao", 58, 163, HAlign::Left, true},
                    {"txtNCM", 244, 38, HAlign::Center, false},
                    {"txtCST", 284, 22, HAlign::Center, false},
                    {"txtCFOP", 308, 21, HAlign::Left, false},
                    {"txtUnidade", 331, 27, HAlign::Left, true},
                    {"txtQuantidade", 359, 45, HAlign::Right, true},
                    {"txtValorUnitario", 405, 50, HAlign::Right, true},
                    {"txtValorTotal", 455, 52, HAlign::Right, false},
                    {"txtValorDesconto", 509, 44, HAlign::Right, false},
                    {"txtBaseICMS", 556, 52, HAlign::Right, false},
                    {"txtValorICMS", 611, 38, HAlign::Right, false},
                    {"txtValorIPI", 652, 37, HAlign::Right, false},
                    {"txtAliqICMS", 692, 22, HAlign::Right, false},
                    {"txtAliqIPI", 716, 22, HAlign::Right, false}},
                   1, f, kTagItem);
  auto divisor = [&b](const std::string& nome, double x) {
    LinhaV(b, nome, x, 0, 12).anchor = ReportElement::Anchor::Stretch;
  };
  divisor("rldItemCodigo", 54);
  divisor("rldItemUnitario", 404);
  divisor("rldItemTotal", 455);
  divisor("rldItemDesconto", 508);
  // The item rows have no box of their own, so the dividers at 0 and 739 make the outer sides.
  // They stretch like the others, while the line under the row is anchored to the bottom; together
  // they keep the grid closed however tall the row grows.
  for (int x : {0, 243, 282, 307, 330, 359, 554, 609, 650, 690, 714, 739}) divisor("rldItem" + std::to_string(x), x);
  LinhaH(b, "rldItemLinha", 0, 11, kLargura).anchor = ReportElement::Anchor::Bottom;

  ReportBand& inf = NovaBandaInfAd(14);
  // The memo sets its own height from its text. Both side lines stretch with it and the lower line
  // follows the bottom, so the extra text of an item stays inside the table's frame.
  NovoMemo(inf, "RLMemoInfAd", 4, 1, 736, 11, f, kTagItem).autoHeight = true;
  LinhaV(inf, "rldInfAdEsquerda", 0, 0, 14).anchor = ReportElement::Anchor::Stretch;
  LinhaV(inf, "rldInfAdDireita", 739, 0, 14).anchor = ReportElement::Anchor::Stretch;
  LinhaH(inf, "rldInfAdLinha", 0, 13, kLargura).anchor = ReportElement::Anchor::Bottom;
}

void TfrlDANFeRLRetrato::CriarISSQN() {
  ReportBand& b = rlNFe_.AddPageFooter("rlbISSQN", 52);
  NovoRotulo(b, "rllTituloISSQN", "CÁLCULO DO ISSQN", 0, 0, 400, 12, Arial(8, true), kTagTitulo);
  Caixa(b, "rlsQuadroISSQN", 0, 13, kLargura, 31);
  const char* celulas[][2] = {{"rllISSQNInscricao", "INSCRIÇÃO MUNICIPAL"},
                              {"rllISSQNValorServicos", "VALOR TOTAL DOS SERVIÇOS"},
                              {"rllISSQNBaseCalculo", "BASE DE CÁLCULO DO ISSQN"},
                              {"rllISSQNValor", "VALOR DO ISSQN"}};
  for (int i = 0; i < 4; ++i) {
    const double x = 185 * i;
    if (i > 0) LinhaV(b, "rldISSQN" + std::to_string(i), x, 13, 31);
    // The cells start at 0, 185, 370 and 555. The last one ends at kLargura instead of 740 by sum,
    // so it always meets the right side of the box even if the form's width changes.
    Posicionar(NovaCelula(b, celulas[i][0], celulas[i][1], i == 0 ? HAlign::Left : HAlign::Right), x,
               i == 3 ? kLargura : x + 185, 13, 30);
  }
  b.beforePrint = [this](BandContext& ctx) { return MostrarISSQN(ctx); };
}

void TfrlDANFeRLRetrato::CriarDadosAdicionais() {
  ReportBand& b = rlNFe_.AddPageFooter("rlbDadosAdicionais", 169);
  NovoRotulo(b, "rllTituloDadosAdicionais", "DADOS ADICIONAIS", 0, 1, 400, 12, Arial(8, true), kTagTitulo);
  Caixa(b, "rlsQuadroDadosAdicionais", 0, 20, kLargura, 136).anchor = ReportElement::Anchor::Stretch;
  LinhaV(b, "rldDadosAdicionaisDivisor", 468, 20, 136).anchor = ReportElement::Anchor::Stretch;
  NovoRotulo(b, "rllInfComplementares", "INFORMAÇÕES COMPLEMENTARES", 3, 22, 300, 8, Arial(7), kTagLegenda);
  NovoRotulo(b, "rllReservadoFisco", "RESERVADO AO FISCO", 471, 22, 200, 8, Arial(7), kTagLegenda);
  // This large grey text is added before the two memos, so the additional information is drawn
  // over it and stays readable.
  auto& homologacao = NovoRotulo(b, "rllHomologacao", "", 0, 70, kLargura, 22, Arial(19, true), 0, HAlign::Center);
  homologacao.color = 0x999999;
  NovoMemo(b, "rlmDadosAdicionais", 8, 34, 458, 120, FontSpec{"Times New Roman", 9}, kTagComplementar);
  NovoMemo(b, "rlmDadosFisco", 475, 34, 261, 120, FontSpec{"Times New Roman", 9}, kTagComplementar);
  auto& impressao = NovoRotulo(b, "rllDataHoraImpressao", "", 0, 157, 400, 10, Arial(7));
  impressao.anchor = ReportElement::Anchor::Bottom;
  auto& sistema = NovoRotulo(b, "rllSistema", "", 340, 157, 400, 10, Arial(7), 0, HAlign::Right);
  sistema.anchor = ReportElement::Anchor::Bottom;
  // The block prints on the first page only, so text that does not fit has to go on elsewhere,
  // which is why PrepararRelatorio divides it. PosicionarMarcaDagua also relies on this band being
  // present on page 1.
  b.beforePrint = [](BandContext& ctx) { return ctx.page == 1; };
}


// ---------------------------------------------------------------------------------------------
// Preparation: the document fills the form.

std::string TfrlDANFeRLRetrato::TextoNumero() const {
  // The number is padded to nine digits and the series to three: note 1234 of series 1 gives "Nº
  // 000001234" and "SÉRIE 001". MontarCanhotoBarra uses both texts for the stub with the barcode.
  return "Nº " + IntToZeroPadded(fpNFe->Ide.nNF, 9);
}

std::string TfrlDANFeRLRetrato::TextoSerie() const {
  return "SÉRIE " + IntToZeroPadded(fpNFe->Ide.serie, 3);
}

std::string TfrlDANFeRLRetrato::CodigoItem(const TProd& p) const { return fpDANFe.ManterCodigo(p.cEAN, p.cProd); }

// Runs once printing starts, and its order matters. AplicarFontes comes before
// PreencherDuplicatas, which borrows a font it has set, and before PosicionarCanhoto, which
// measures text. AjustarAlturaLinhas comes before PreencherTransporte, because it sets the
// transport frame back to three plain rows and would undo any growth for extra volumes.
void TfrlDANFeRLRetrato::PrepararRelatorio() {
  IniciarPreparacao();

  ReportBand& emitente = Banda("rlbEmitente");
  if (!CarregarLogoEMarca()) {
    // Without a logo the address takes the whole width of the name.
    auto& endereco = emitente.Get<ReportMemo>("rlmEndereco");
    // The designed address starts at 80 to leave room for the logo on its left. Moved to 8 with a
    // width of 258, it has the same left edge and width as the name above it.
    endereco.left = 8;
    endereco.width = 258;
  } else {
    AplicarTamanhoLogo();
  }

  // Receipt stub: the summary line (its place is settled with the sentence, once the fonts
  // are chosen).
  PreencherResumoCanhoto(Banda("rlbReciboHeader").Get<ReportLabel>("rllResumo"));

  PreencherCreditos();
  AplicarStatus();
  AjustarColunasCodigoDescricao();
  // The numbers repeat the quantity, unit price and total columns as drawn in the heading and the
  // item row (359 by 45, 405 by 50, 455 by 52), their dividers 404 and 455, and the caption tops
  // 14, 21 and 18. A column moved in the design must be moved here too.
  AjustarColunasValores({359, 359, 45, 405, 50, 404, 455, 52, 455, 14, 21, 18});
  AplicarFormularioContinuo();
  AplicarExpandeLogoMarca();
  AplicarFontes();
  AjustarAlturaLinhas();
  CarregarInformacoesComplementares();
  PreencherIdentificacao();
  AjustarChave(429 + 311);
  PreencherEmitente(" - ");
  PreencherDestinatario();
  PreencherTotais();
  PreencherISSQN();
  PreencherTransporte();
  PreencherLocal(Banda("rlbEntrega"), "rllEntrega", false);
  PreencherLocal(Banda("rlbRetirada"), "rllRetirada", true);
  PreencherFatura(Banda("rlbFaturaReal"), "PAGAMENTO A VISTA");
  PreencherDuplicatas();
  AjustarCabecalhoItens(6, 7);
  DividirInformacoesComplementares();
  PosicionarCanhoto();
  ConcluirPreparacao();
  // This comes last because it sets fixed bounds for logo, name and address, and must win over the
  // places given to them earlier in this method, such as the wide address used without a logo.
  AplicarLogoEmCima();
}

// Sets the whole height afresh from three rows plus alem, the extra pixels for further volume
// lines, so a second call replaces the first instead of adding to it. With a row height of 30 and
// alem 12, the frame becomes 103, the third row's dividers 43 and the band 116; with alem 0 they
// are the designed 91, 31 and 104.
void TfrlDANFeRLRetrato::AjustarAlturaTransporte(double alem) {
  ReportBand& transporte = Banda("rlbTransp");
  const double L = L_;
  transporte.Find("rlsQuadroTransporte")->height = 3 * L + 1 + alem;
  for (auto& el : transporte.elements)
    if (StartsWith(el->name, "rldTransp3_")) el->height = L + 1 + alem;
  transporte.height = 3 * L + 14 + alem;
}

void TfrlDANFeRLRetrato::PreencherDuplicatas() {
  ReportBand& b = Banda("rlbFatura");
  // Every instalment prints: the block grows by one row of four for each four of them.
  // The values take the block's font, as the recipient's values have it after the font rules.
  TfrlDANFeRLFolha::PreencherDuplicatas(b, {4, 3, 185, 25, 13, 66, 64, 53, 119, 58, 27, 17},
                                        Rotulo("rlbDestinatario", "rllDestNome").font);
}

void TfrlDANFeRLRetrato::AjustarColunasCodigoDescricao() {
  const double divisor = AjustarColunaCodigo();
  ReportBand& cab = Banda("rlbCabecalhoItens");
  auto& codigo = cab.Get<ReportMemo>("rlmCodProd");
  auto& descricao = cab.Get<ReportMemo>("rlmDescricaoProduto");
  // The description starts 2 after the divider and its right edge stays fixed, so a wider code
  // column takes its space from the description alone. With the divider at 54 the heading runs
  // from 56 to 240 and the item text from 56 to 221; at 70 they start at 72 and end at the same
  // places.
  descricao.left = divisor + 2;
  descricao.width = 243 - 3 - descricao.left;
  AjustarLegendasCodigoDescricao(codigo, descricao, {14, 18, 14, 18, 14, 7});
  auto& texto = Banda("rlbItens").Get<ReportMemo>("rlmDescricao");
  texto.left = divisor + 2;
  texto.width = 243 - divisor - 24;
}

void TfrlDANFeRLRetrato::AplicarFormularioContinuo() {
  if (!fpDANFe.FormularioContinuo) return;
  // Pre-printed paper: only what changes from note to note is printed.
  const char* canhoto[] = {"rlsCanhoto", "rllRecebemoDe", "rllResumo", "rldCanhotoLinha", "rldCanhotoDivisor",
                           "rllDataRecebimento", "rllIdentificacao", "rldCanhotoNumero", "rllCanhotoNFe"};
  // Find is used without a check, so each name listed must exist in the band as built by
  // CriarCanhoto. The note's number and series are not in the list, since they change with each
  // note and still have to print.
  for (const char* n : canhoto) Banda("rlbReciboHeader").Find(n)->visible = false;
  Banda("rlbDivisaoRecibo").Find("rldDivisao")->visible = false;
  OcultarEstaticosEmitente();
}

void TfrlDANFeRLRetrato::AplicarExpandeLogoMarca() {
  if (!fpDANFe.ExpandeLogoMarca) return;
  ExpandirLogo(2, 14, 268, 101);
}

void TfrlDANFeRLRetrato::AplicarFontes() {
  const TFonte& fonte = fpDANFe.Fonte();
  const bool courier = fonte.Nome == nfCourierNew;
  const std::string familia = FamiliaDaFonte();
  // One rule for each text of the listed bands, chosen by tag. Values first take the configured
  // size and weight, and then, with Courier New, lose a point, so the size must be set before the
  // reduction. The additional information keeps its Times New Roman under any other font, but does
  // change to Courier New.
  auto regras = [&](ReportElement& e, FontSpec& f, HAlign alinhamento) {
    if (e.tag == kTagValor) {
      f.bold = fonte.Negrito;
      f.size = FontSpec::PointsToPixels(fonte.TamanhoFonteDemaisCampos);
      if (alinhamento == HAlign::Left) EstreitarParaPDF(e);
    }
    if (courier) {
      f.family = "Courier New";
      // Courier New is a wide font, so texts without a tag and those from kTagValor to kTagItem
      // are made one point smaller to fit their boxes. Other tags, unless they lie in that range,
      // change family only.
      if (e.tag == 0 || (e.tag >= kTagValor && e.tag <= kTagItem)) ReduzirPontos(f, 1);
    } else if (e.tag != kTagComplementar) {
      f.family = familia;
    }
  };
  // The item table keeps its own Arial.
  for (const char* nome : {"rlbReciboHeader", "rlbReciboHeaderBarra", "rlbDivisaoRecibo", "rlbEmitente",
                           "rlbDestinatario", "rlbRetirada", "rlbEntrega", "rlbFaturaReal", "rlbFatura",
                           "rlbImposto", "rlbTransp", "rlbCanceladaDenegada", "rlbAvisoContingencia",
                           "rlbContinuacaoInformacoesComplementares", "rlbISSQN", "rlbDadosAdicionais",
                           "rlbHomologacao"})
    ParaCadaTexto(Banda(nome), regras);
  if (courier) {
    auto& numero = Rotulo("rlbEmitente", "rllNumNF");
    // These reductions come on top of the general rule already applied in the loop, so they must
    // stay after it.
    ReduzirPontos(numero.font, 3);
    numero.top += 1;
    ReduzirPontos(Rotulo("rlbEmitente", "rllChave").font, 1);
  }
  // Called after the loop, so that what it sets for the issuer is not overwritten by the general
  // rules, which also cover rlbEmitente.
  AplicarFontesEmitente();
}

void TfrlDANFeRLRetrato::AjustarAlturaLinhas() {
  const double L = L_;
  // Identification: the lower box of two rows under the three boxes.
  AjustarNatureza(117, 429, 247, 494, kLargura);
  // CelulaDe is called through a plain pointer, without an object, which compiles only while it is
  // a static member of the base class.
  auto celula = &TfrlDANFeRLFolha::CelulaDe;

  // Recipient: three rows under its title.
  ReportBand& d = Banda("rlbDestinatario");
  d.height = 3 * L + 15;
  d.Find("rlsQuadroDestinatario")->SetBounds(0, 13, kLargura, 3 * L + 2);
  d.Find("rldDestLinha1")->top = 13 + L + 1;
  d.Find("rldDestLinha2")->top = 13 + 2 * L + 1;
  const double topos[3] = {13, 13 + L + 1, 13 + 2 * L + 1};
  for (auto& el : d.elements) {
    if (StartsWith(el->name, "rldDestDivisor")) {
      // "rldDestDivisor" has 14 letters, so index 14 is the row digit: "rldDestDivisor2_410" gives
      // '2' - '1' = 1, the second row. The digit must stay between 1 and 3, because it indexes
      // topos directly.
      int linha = el->name[14] - '1';
      el->top = topos[linha];
      el->height = L + 1;
    }
  }
  struct C {
    const char* nome;
    double x0, x1;
    int linha;
  };
  const C dest[] = {{"rllDestNome", 0, 522, 0},     {"rllDestCNPJ", 522, 647, 0},   {"rllEmissao", 647, kLargura, 0},
                    {"rllDestEndereco", 0, 410, 1}, {"rllDestBairro", 410, 574, 1}, {"rllDestCEP", 574, 647, 1},
                    {"rllDataSaida", 647, kLargura, 1}, {"rllDestCidade", 0, 316, 2}, {"rllDestFone", 316, 473, 2},
                    {"rllDestUF", 473, 522, 2},     {"rllDestIE", 522, 647, 2},     {"rllHoraSaida", 647, kLargura, 2}};
  // Each value stands on its row's lower line, never on the line itself.
  for (const C& c : dest) Posicionar(celula(d, c.nome), c.x0, c.x1, topos[c.linha], L, c.linha == 0 ? 2 : 1);

  // Invoice: the caption strip and one row of values.
  ReportBand& f = Banda("rlbFaturaReal");
  f.height = L + 15;
  f.Find("rlsQuadroFatura")->SetBounds(0, 13, kLargura, L + 1);
  for (auto& el : f.elements)
    if (el->tag == kTagValor) el->SetBounds(el->left, 24, el->width, std::max(9.0, 13 + L - 24));

  // Taxes: two rows, the grey total cell in the second.
  AjustarImposto({13, 0, kLargura, {112, 228, 344, 460, 573}, {141, 285, 429, 573}, {112, 228, 344, 460, 573}, 574, 165,
                  14});

  // Transport: three rows; the volume lines are added when the document is read.
  ReportBand& tr = Banda("rlbTransp");
  tr.Find("rlsQuadroTransporte")->SetBounds(0, 13, kLargura, 3 * L + 1);
  tr.Find("rldTranspLinha1")->top = 13 + L;
  tr.Find("rldTranspLinha2")->top = 13 + 2 * L;
  for (auto& el : tr.elements) {
    if (StartsWith(el->name, "rldTransp1_")) el->SetBounds(el->left, 13, 1, L);
    if (StartsWith(el->name, "rldTransp2_")) el->SetBounds(el->left, 13 + L, 1, L);
    // The last row's dividers are one pixel longer than the others to reach the frame's lower
    // edge. AjustarAlturaTransporte uses the same L + 1 as its base, so the two must agree.
    if (StartsWith(el->name, "rldTransp3_")) el->SetBounds(el->left, 13 + 2 * L, 1, L + 1);
  }
  const C transp[] = {{"rllTransNome", 0, 250, 0},       {"rllTransModFrete", 250, 360, 0},
                      {"rllTransCodigoANTT", 360, 450, 0}, {"rllTransPlaca", 450, 540, 0},
                      {"rllTransUFPlaca", 540, 575, 0},  {"rllTransCNPJ", 575, kLargura, 0},
                      {"rllTransEndereco", 0, 360, 1},   {"rllTransCidade", 360, 540, 1},
                      {"rllTransUF", 540, 575, 1},       {"rllTransIE", 575, kLargura, 1},
                      {"rllTransQTDE", 0, 100, 2},       {"rllTransEspecie", 100, 250, 2},
                      {"rllTransMarca", 250, 400, 2},    {"rllTransNumeracao", 400, 520, 2},
                      {"rllTransPesoBruto", 520, 630, 2}, {"rllTransPesoLiq", 630, kLargura, 2}};
  for (const C& c : transp) Posicionar(celula(tr, c.nome), c.x0, c.x1, 13 + L * c.linha, L);
}

// Shared by both stubs, whose element names differ only by forma: empty for the standard one,
// "Barra" for the other. The band's height must already be set, because the divider runs from the
// line down to the band's foot.
void TfrlDANFeRLRetrato::PosicionarLinhaCanhoto(ReportBand& b, const std::string& forma,
                                                double linha, double legendas) {
  b.Find("rldCanhoto" + forma + "Linha")->top = linha;
  ReportElement* divisor = b.Find("rldCanhoto" + forma + "Divisor");
  divisor->top = linha;
  divisor->height = b.height - linha;
  b.Find("rllDataRecebimento" + forma)->top = linha + legendas;
  b.Find("rllIdentificacao" + forma)->top = linha + legendas;
}

void TfrlDANFeRLRetrato::AjustarCanhoto() {
  // The stub grows with its sentence and its summary, so both are whole whatever the names:
  // the line under them, the captions, the dividers and the box move down with them, and
  // the cutting line under the band follows.
  // On pre-printed paper the stub is the paper's own: nothing of it moves.
  const bool cresce = !fpDANFe.FormularioContinuo;
  const bool comResumo = fpDANFe.ExibeResumoCanhoto;
  ReportBand& b = Banda("rlbReciboHeader");
  auto& frase = b.Get<ReportMemo>("rllRecebemoDe");
  auto& resumo = b.Get<ReportLabel>("rllResumo");
  // With a sentence of one line (top 2, height 9) the bottom is 11, the summary stands at 14 and
  // the line at 25, which is the design. A sentence 18 high ends at 20, moving the summary to 23,
  // the line to 34 and the band from 57 to 66.
  frase.height = cresce ? std::max(9.0, frase.Fit(fonts_).Height()) : 9;
  double linha = frase.Bottom() + 4;
  if (comResumo) {
    resumo.top = frase.Bottom() + 3;
    const FittedText& fit = resumo.Fit(fonts_);
    // Lines made smaller to fit stand a pixel further from the line under them.
    resumo.height = cresce && fit.lines.size() > 1 ? fit.Height() + 1 : 10;
    linha = resumo.Bottom() + 1;
  }
  // The line's designed place is 25 with a summary and 15 without, so only growth beyond the
  // design is added to 57. Leaving out the summary therefore keeps the band's height and gives the
  // ten pixels to the signature area.
  const double designada = comResumo ? 25 : 15;
  b.height = 57 + (linha - designada);
  b.Find("rlsCanhoto")->height = b.height;
  b.Find("rldCanhotoNumero")->height = b.height;
  PosicionarLinhaCanhoto(b, "", linha, 3);
}

void TfrlDANFeRLRetrato::MontarCanhotoBarra() {
  ReportBand& b = Banda("rlbReciboHeaderBarra");
  const bool resumo = fpDANFe.ExibeResumoCanhoto;
  auto& frase = b.Get<ReportMemo>("rlmRecebemoDeBarra");
  frase.text = Banda("rlbReciboHeader").Get<ReportMemo>("rllRecebemoDe").text;
  frase.top = 1;
  auto& memoResumo = b.Get<ReportMemo>("rlmResumoBarra");
  memoResumo.visible = resumo;
  // The texts are copied from the standard stub even though that one is hidden, so they must be
  // filled in there first; PosicionarCanhoto sees to that order.
  memoResumo.text = Rotulo("rlbReciboHeader", "rllResumo").text;
  // A sentence of two lines ends where the summary begins; longer ones push it down, and the
  // summary's own lines push the line under it, as in the standard stub.
  frase.height = std::max(resumo ? 15.0 : 18.0, frase.Fit(fonts_).Height());
  memoResumo.top = frase.Bottom();
  memoResumo.height = std::max(10.0, memoResumo.Fit(fonts_).Height());
  const double linha = resumo ? memoResumo.Bottom() + 10 : frase.Bottom() + 11;
  // The base heights 85 and 65 belong to a line at 36 with a summary and at 30 without. A sentence
  // of height 18 without a summary ends at 19 and puts the line at 30, so the band is 65; if it
  // needs 27, the line goes to 39 and the band to 74.
  b.height = (resumo ? 85 : 65) + linha - (resumo ? 36 : 30);
  // The box closes the stub at its foot, under the barcode.
  b.Find("rlsCanhotoBarra")->height = b.height;
  const double grupo = resumo ? std::trunc(linha / 2) - 5 : 1;
  PosicionarLinhaCanhoto(b, "Barra", linha, 1);
  auto& barras = b.Get<ReportBarcode>("rlbCodigoBarrasCanhoto");
  barras.data = OnlyNumbers(fpNFe->infNFe.ID);
  barras.top = linha + 3;
  // The bars start 3 under the line and end at least 2 above the band's foot, and are never taller
  // than 40. In a band of 65 with the line at 30 they are 30 high; in one of 85 with the line at
  // 36, the 44 left are cut to 40.
  barras.height = std::min(40.0, b.height - linha - 5);
  b.Find("rldCanhotoBarraNumero")->height = b.height;
  auto& nfe = b.Get<ReportLabel>("rllCanhotoBarraNFe");
  auto& numero = b.Get<ReportLabel>("rllCanhotoBarraNumero");
  auto& serie = b.Get<ReportLabel>("rllCanhotoBarraSerie");
  nfe.top = numero.top = serie.top = grupo;
  // The number takes the font of the "NF-e" label beside it, as left by the font rules, and is
  // then made bold, so the two match in family and size whichever font is configured.
  numero.font = nfe.font;
  numero.font.bold = true;
  numero.text = TextoNumero();
  serie.text = TextoSerie();
}

void TfrlDANFeRLRetrato::PosicionarCanhoto() {
  ReportBand& padrao = Banda("rlbReciboHeader");
  ReportBand& barra = Banda("rlbReciboHeaderBarra");
  ReportBand& divisao = Banda("rlbDivisaoRecibo");
  // The texts must be final before AjustarCanhoto, which derives the stub's height from them. This
  // stub is filled and fitted even when the barcode form is chosen, as that form copies its
  // sentence and summary.
  PreencherTextosCanhoto(padrao.Get<ReportMemo>("rllRecebemoDe").text, padrao.Get<ReportLabel>("rllCanhotoNumero"),
                         padrao.Get<ReportLabel>("rllCanhotoSerie"));
  AjustarCanhoto();
  const bool comBarra = fpDANFe.PosCanhotoLayout == prlBarra;
  padrao.visible = !comBarra;
  barra.visible = comBarra;
  if (comBarra) MontarCanhotoBarra();
  ReportBand& stub = comBarra ? barra : padrao;
  if (fpDANFe.PosCanhoto == prRodape) {
    // At the foot: under the additional data, the cutting line, then the stub.
    rlNFe_.MoveToPageFooters(divisao);
    rlNFe_.MoveToPageFooters(stub);
  }
}

void TfrlDANFeRLRetrato::AplicarLogoEmCima() {
  if (!fpDANFe.LogoemCima) return;
  ReportBand& b = Banda("rlbEmitente");
  logo_->SetBounds(8, 16, 258, 42);
  // The name ends where the address begins, however many lines it needs.
  b.Find("rlmEmitente")->SetBounds(8, 58, 255, 22);
  b.Find("rlmEndereco")->SetBounds(8, 80, 255, 25);
}

// Runs after a page is laid out, so the real places of its bands are known. On page 1 the mark is
// centred between the tops of the item heading and the additional data: with tops at 500 and 900
// the middle is 700, less half of 234, so it starts at 583. If either band is absent, page 1 gets
// no mark.
void TfrlDANFeRLRetrato::PosicionarMarcaDagua(LaidPage& page) {
  if (!marcaDagua_) return;
  const double w = 327, h = 234;
  double topo = 300;
  if (page.number == 1) {
    const LaidBand* itens = page.Band("rlbCabecalhoItens");
    const LaidBand* adicionais = page.Band("rlbDadosAdicionais");
    if (!itens || !adicionais) return;
    topo = (itens->box.top() + adicionais->box.top()) / 2 - h / 2;
  }
  const LaidBand* emitente = page.Band("rlbEmitente");
  // The issuer band supplies the left edge of the content, so the mark is centred on the form and
  // not on the sheet. Without that band the edge is taken as 0.
  const double esquerda = emitente ? emitente->box.left() : 0;
  MarcaDaguaAtras(page, fonts_, marcaDagua_, QRectF(esquerda + (kLargura - w) / 2, topo, w, h));
}

}  // namespace jox
