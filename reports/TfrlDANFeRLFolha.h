#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/TfrlDANFeRL.h"
#include "reports/engine/LaidDocument.h"

class QImage;

namespace jox {

class ReportBand;
struct BandContext;
struct ReportDetail;
class ReportElement;
class ReportImage;
class ReportLabel;
class ReportMemo;
struct TProd;

// Base of the two full-page DANFE layouts, portrait and landscape. Both print the same blocks
// from the same fields under the same element names; each designs its own bands, places them
// and chooses its fonts, and these steps fill them: status marks, identification, issuer,
// recipient, places, invoice and instalments, taxes, transport and volumes, the item rows
// and their value columns, and the complementary information with its continuation.
class TfrlDANFeRLFolha : public TfrlDANFeRL {
 public:
  ~TfrlDANFeRLFolha() override;

  // Element roles both layouts give alike, used by the font rules (each layout has its own
  // values' role).
  static constexpr int kTagTitulo = 30;
  static constexpr int kTagLegenda = 10;
  static constexpr int kTagComplementar = 20;
  static constexpr int kTagEmitente = 4;

  // A caption and its value in one box of a block.
  struct Celula {
    ReportLabel* legenda = nullptr;
    ReportLabel* valor = nullptr;
  };
  // The cell of that name (its caption is the name followed by "Legenda").
  static Celula CelulaDe(ReportBand& banda, std::string_view nome);
  // The caption at the cell's top (shifted by deslocamentoLegenda), the value on its bottom.
  static void Posicionar(const Celula& c, double x0, double x1, double topo, double altura,
                         double deslocamentoLegenda = 1);

 protected:
  // The cells' values take the layout's font and role.
  TfrlDANFeRLFolha(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts, const FontSpec& fonteValor,
                   int tagValor);

  // A column of the item rows: a value cell (a growing memo or a one-line label).
  struct ColunaItem {
    const char* nome;
    double x;
    double largura;
    HAlign alinhamento;
    bool memo;
  };
  // The designed value columns that share their room when the discount column is hidden, and
  // the tops of their captions (two lines, or one).
  struct ColunasValores {
    double divisorQuantidade;
    double xQuantidade, larguraQuantidade;
    double xUnitario, larguraUnitario, divisorUnitario;
    double xTotal, larguraTotal, divisorTotal;
    double topoLegenda1, topoLegenda2, topoLegendaUnica;
  };
  // The tax block: frame from `inicio` (its first cell) to `fim`, its top, the row-1 dividers
  // with and without the approximate taxes, the row-2 dividers and the grey total cell.
  struct GeometriaImposto {
    double topo, inicio, fim;
    std::vector<double> comTributos, semTributos, linha2;
    double xTotal, larguraTotal;
    // The band's height beyond its two rows.
    double alturaAlem;
  };
  // Where the code and description captions of the item header stand: on two lines or one.
  struct ToposLegendas {
    double codigoDuas, codigoUma, descricaoDuas, descricaoUma, alturaDuas, alturaUma;
  };
  // Where the instalments go: groups of number, due date and value, filled along a row.
  // The frame and its column dividers grow a row at a time from their designed height; the
  // band keeps its room beyond the frame.
  struct GradeDuplicatas {
    int porLinha;
    double x0, passo;
    double topo, entreLinhas;
    double larguraNumero, xData, larguraData, xValor, larguraValor;
    double alturaMoldura, alemMoldura;
  };

  // The DANFE box of the identification: its title lines, entry or exit, number, series and
  // page counter, placed by the layout's measures.
  struct QuadroDANFE {
    double x, largura;
    double topoDANFE, topoAuxiliar, topoNotaFiscal;
    double xEntrada, topoEntrada, topoSaida, xTipo, topoTipo;
    double topoNumero, xSerie, topoSerie, xPagina, larguraPagina, altura, fonteSeriePagina;
  };
  void CriarQuadroDANFE(ReportBand& b, const QuadroDANFE& q);

  Celula NovaCelula(ReportBand& banda, std::string nome, std::string legenda,
                    HAlign alinhamento = HAlign::Left);
  // The transport block's cells, in the order of its rows; the last row's are the volumes'.
  void CriarCelulasTransporte(ReportBand& b);
  // A grey bar with its text white and centred (the cancelled and contingency notices).
  static ReportLabel& FaixaCinza(ReportBand& b, const std::string& nome, double topo, double largura, double altura,
                                 const FontSpec& fonte);
  // The band that continues the complementary information after the items: its frame's sides
  // and bottom grow with the text; the right side stands at xDireita.
  ReportBand& CriarContinuacao(double altura, double largura, double xDireita, double larguraMemo);
  // The homologation notice at the foot of every page after the first (the first has it in
  // its additional data), so that no page of such a document passes for a valid one.
  ReportBand& CriarAvisoHomologacao(double largura);
  // Printing conditions and page texts the layouts' bands share.
  // The item header over item rows only (a page the continuation of the additional data
  // takes alone has none), its title telling whether rows went before; a document without
  // items has its empty table on page 1.
  bool MostrarCabecalhoItens(const BandContext& ctx);
  // The ISSQN block on page 1, when asked for or when the issuer has services to show.
  bool MostrarISSQN(const BandContext& ctx) const;
  // The item rows: one record per item; the row fills itself from its item, and the line of
  // its own additional information follows it when shown.
  ReportBand& NovaBandaItens(double altura);
  ReportBand& NovaBandaInfAd(double altura);
  // One row of item values and the dividers that run over its whole height.
  void CriarColunasItem(ReportBand& b, const std::vector<ColunaItem>& colunas, double topo, const FontSpec& fonte,
                        int tag);

  ReportBand& Banda(std::string_view nome) const;
  ReportLabel& Rotulo(const std::string& banda, const std::string& nome) const;

  // Steps of the preparation shared by both layouts.
  // The logo (false: none loaded) and the watermark picture.
  bool CarregarLogoEMarca();
  // The operator's logo box (TamanhoLogoWidth, TamanhoLogoHeight, RecuoLogo; 0 keeps the form's
  // own), kept inside the issuer's box; the texts beside the logo keep their distance from it.
  void AplicarTamanhoLogo();
  void PreencherCreditos();
  void AplicarStatus();
  void PreencherIdentificacao();
  // Shrinks the key a point at a time until its right edge stands 10 px inside the box.
  void AjustarChave(double direitaCaixa);
  void PreencherEmitente(const std::string& antesDoCEP);
  void PreencherDestinatario();
  void PreencherTotais();
  void PreencherISSQN();
  // The volumes' values; every further volume group adds a line of six under the first. A
  // group starts under everything the one before printed, a gap further when either wraps; a
  // line of one-line values is as tall as its font's line, never less than the form's 14 px.
  void PreencherTransporte();
  // The volume lines the block shows in `espaco` px (its band with them): the first groups, each
  // whole, and, when the document has more, a last line that counts them with their total
  // quantity. Before each print the block takes the room its page leaves it.
  void MostrarVolumes(double espaco);
  // The transport block's band, frame and volume dividers, `alem` px deeper than with its
  // designed first volume line alone.
  virtual void AjustarAlturaTransporte(double alem) = 0;
  void PreencherLocal(ReportBand& b, const std::string& prefixo, bool retirada);
  void PreencherFatura(ReportBand& b, const std::string& pagamentoAVista);
  // Every instalment prints, in the font given (the values are made after the font rules
  // ran), and the frame grows to hold their rows.
  void PreencherDuplicatas(ReportBand& b, const GradeDuplicatas& grade, const FontSpec& fonte);
  // Start and end of the preparation: margins and row height; items count, the growing
  // additional data and the job's title.
  // The state above the bands as the constructor leaves it, for a layout that keeps its form.
  void ReiniciarFolha();
  void IniciarPreparacao();
  void ConcluirPreparacao();
  // The stub's receipt sentence with the issuer's name, number and series; and its summary.
  void PreencherTextosCanhoto(std::string& frase, ReportLabel& numero, ReportLabel& serie);
  void PreencherResumoCanhoto(ReportLabel& resumo) const;
  // The identification's lower box: nature and protocol over the registrations, rows of L_.
  void AjustarNatureza(double topo, double xProtocolo, double xIE1, double xIE2, double direita);
  // The code column of the item header and rows takes its set width (0: the form's own); gives
  // the divider's x.
  double AjustarColunaCodigo();
  // The family of the setting's font, and the font sizes of the issuer's name and address.
  std::string FamiliaDaFonte() const;
  void AplicarFontesEmitente();
  // A font smaller by whole points, as the Courier New rules shrink it.
  static void ReduzirPontos(FontSpec& f, double pontos);
  // The rule for each text element of the band (labels and memos).
  static void ParaCadaTexto(ReportBand& b, const std::function<void(ReportElement&, FontSpec&, HAlign)>& regra);
  void AjustarColunasValores(const ColunasValores& designado);
  // The code caption narrows to two lines and shortens its text by its width, and so does the
  // description caption.
  static void AjustarLegendasCodigoDescricao(ReportMemo& codigo, ReportMemo& descricao, const ToposLegendas& t);
  // Pre-printed paper: the static parts of the identification are not printed.
  void OcultarEstaticosEmitente();
  // The logo takes the issuer's box, stretched, in place of name and address.
  void ExpandirLogo(double x, double y, double largura, double altura);
  // Rows of L px; row 1 re-flowed from its right end by the approximate taxes.
  void AjustarImposto(const GeometriaImposto& g);
  // The additional-data footer and its page-1 box grow with the text (ExpandirDadosAdicionaisAuto).
  void ExpandirDadosAdicionais();
  void AjustarCabecalhoItens(double fonteCSOSN, double fonteCST);
  void CarregarInformacoesComplementares();
  void DividirInformacoesComplementares();
  // The receipt sentence with the issuer's name, and the summary line of the stub.
  std::string TextoRecebemoDe(const std::string& modelo) const;
  std::string TextoResumoCanhoto() const;

  // The cells of the item rows, found once per document.
  struct CelulasItem {
    ReportMemo* codigo = nullptr;
    ReportLabel* ean = nullptr;
    ReportMemo* descricao = nullptr;
    ReportLabel *ncm = nullptr, *cfop = nullptr, *cst = nullptr;
    ReportMemo *unidade = nullptr, *quantidade = nullptr, *unitario = nullptr;
    ReportLabel *total = nullptr, *desconto = nullptr, *baseICMS = nullptr, *valorICMS = nullptr;
    ReportLabel *baseICMSST = nullptr, *valorICMSST = nullptr, *valorIPI = nullptr;
    ReportLabel *aliqICMS = nullptr, *aliqIPI = nullptr;
    std::vector<ReportElement*> fundos;
    ReportMemo* infAd = nullptr;
  };
  const CelulasItem& Celulas();

  // One item row from the item at FNumItem.
  bool PreencherItem();
  // The item's own line of additional information; false hides it.
  bool PreencherInfAdItem();

  // What differs between the layouts in the shared steps.
  virtual std::string TextoNumero() const = 0;
  virtual std::string TextoSerie() const = 0;
  // The code cell of a row (the portrait shows the GTIN by the setting).
  virtual std::string CodigoItem(const TProd& p) const = 0;

  int FNumItem = 0;
  ReportDetail* subItens_ = nullptr;
  std::string FRecebemoDe;
  std::string textoComplementar_;
  bool colunaDesconto_ = true;
  int L_ = 30;
  std::vector<Celula> volumes_;
  std::shared_ptr<const QImage> marcaDagua_;
  ReportImage* logo_ = nullptr;
  CelulasItem celulas_;

 private:
  // One volume group's line: its values and where their boxes stand in the band.
  struct LinhaVolumes {
    double topo = 0, base = 0;
    bool quebra = false;
    std::vector<ReportLabel*> valores;
  };
  // What must follow the transport block on its page: the column headers, and a row of items
  // when there are any.
  double AbaixoDoTransporte() const;

  FontSpec fonteValor_;
  int tagValor_;
  // The groups measured (those that could fit a page), the first one the designed line; the
  // bottom of that line as designed; the count line's height; the block's band with its first
  // line alone.
  std::vector<LinhaVolumes> linhasVolumes_;
  double baseVolumes_ = 0;
  double alturaContagem_ = 0;
  double bandaTransporte_ = 0;
};

}  // namespace jox
