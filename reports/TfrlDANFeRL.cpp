#include "reports/TfrlDANFeRL.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <typeinfo>

#include "model/DateTime.h"
#include "model/EZeltNFeException.h"
#include "model/NumeroBR.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/detail/SaidaFormulario.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportBarcode.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLayouter.h"
#include "reports/engine/ReportLine.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportShape.h"

namespace jox {

TfrlDANFeRL::TfrlDANFeRL(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts)
    : fpNFe(&ANFe), fpDANFe(ADANFe), fonts_(fonts) {
  rlNFe_.pageWidth = 794;
  rlNFe_.pageHeight = 1123;
  rlNFe_.creator = "joxPlau";
  rlNFe_.author = "joxPlau";
}

TfrlDANFeRL::~TfrlDANFeRL() = default;

namespace {

// Puts a design's copy back into its element.
using Reposicao = void (*)(ReportElement&, const ReportElement&);

}  // namespace

// The form as designed: the report's settings and order, and each band's fields with a copy of
// each of its elements.
struct TfrlDANFeRL::Desenho {
  struct Banda {
    ReportBand* banda;
    std::string name;
    double height;
    bool visible, autoExpand, canSplit;
    double left, width;
    std::function<bool(BandContext&)> beforePrint;
    std::function<void(BandContext&)> afterPrint;
    std::vector<ReportElement*> elementos;
    std::vector<std::unique_ptr<ReportElement>> copias;
    // Puts each copy back into its element, as the kind both share.
    std::vector<Reposicao> reposicoes;
  };
  struct Detalhe {
    ReportDetail* detalhe;
    ReportDetail copia;
  };
  double pageWidth, pageHeight, marginTop, marginBottom, marginLeft, marginRight;
  std::string title, keywords, subject, author, creator;
  std::function<void()> beforePrint;
  std::function<void(LaidPage&)> afterPage;
  BandReport::Order ordem;
  std::vector<Banda> bandas;
  std::vector<Detalhe> detalhes;
};

namespace {

template <class E>
void ReporComo(ReportElement& e, const ReportElement& desenho) {
  static_cast<E&>(e) = static_cast<const E&>(desenho);
}

template <class E>
bool CopiarSe(const ReportElement& e, std::unique_ptr<ReportElement>& copia, Reposicao& repor) {
  if (typeid(e) != typeid(E)) return false;
  copia = std::make_unique<E>(static_cast<const E&>(e));
  repor = &ReporComo<E>;
  return true;
}

// A copy of an element of a known kind, with how to put it back (its kind is found once, not
// for every document); nullptr for any other.
std::unique_ptr<ReportElement> CopiaDoDesenho(const ReportElement& e, Reposicao& repor) {
  std::unique_ptr<ReportElement> c;
  CopiarSe<ReportLabel>(e, c, repor) || CopiarSe<ReportMemo>(e, c, repor) ||
      CopiarSe<ReportLine>(e, c, repor) || CopiarSe<ReportShape>(e, c, repor) ||
      CopiarSe<ReportImage>(e, c, repor) || CopiarSe<ReportBarcode>(e, c, repor);
  return c;
}

// The report's own settings, kept and put back by the same list: the design and the report
// name them alike.
template <class De, class Para>
void CopiarAjustesDoRelatorio(const De& de, Para& para) {
  para.pageWidth = de.pageWidth;
  para.pageHeight = de.pageHeight;
  para.marginTop = de.marginTop;
  para.marginBottom = de.marginBottom;
  para.marginLeft = de.marginLeft;
  para.marginRight = de.marginRight;
  para.title = de.title;
  para.keywords = de.keywords;
  para.subject = de.subject;
  para.author = de.author;
  para.creator = de.creator;
  para.beforePrint = de.beforePrint;
  para.afterPage = de.afterPage;
}

// A band's own settings, likewise.
template <class De, class Para>
void CopiarAjustesDaBanda(const De& de, Para& para) {
  para.name = de.name;
  para.height = de.height;
  para.visible = de.visible;
  para.autoExpand = de.autoExpand;
  para.canSplit = de.canSplit;
  para.left = de.left;
  para.width = de.width;
  para.beforePrint = de.beforePrint;
  para.afterPrint = de.afterPrint;
}

}  // namespace

bool TfrlDANFeRL::GuardarDesenho() {
  desenho_.reset();
  if (!ReiniciarEstado()) return false;
  auto d = std::make_unique<Desenho>();
  const BandReport& r = rlNFe_;
  CopiarAjustesDoRelatorio(r, *d);
  d->ordem = r.SaveOrder();
  for (const std::unique_ptr<ReportBand>& b : r.AllBands()) {
    Desenho::Banda& g = d->bandas.emplace_back();
    g.banda = b.get();
    CopiarAjustesDaBanda(*b, g);
    for (const std::unique_ptr<ReportElement>& e : b->elements) {
      Reposicao repor = nullptr;
      std::unique_ptr<ReportElement> copia = CopiaDoDesenho(*e, repor);
      if (!copia) return false;
      g.elementos.push_back(e.get());
      g.copias.push_back(std::move(copia));
      g.reposicoes.push_back(repor);
    }
  }
  for (const std::unique_ptr<ReportDetail>& det : r.AllDetails())
    d->detalhes.push_back({det.get(), *det});
  desenho_ = std::move(d);
  return true;
}

bool TfrlDANFeRL::Reaproveitar(const TNFe& ANFe) {
  if (!desenho_ || !ReiniciarEstado()) return false;
  const Desenho& d = *desenho_;
  BandReport& r = rlNFe_;
  if (!r.RestoreOrder(d.ordem)) return false;
  // The designed elements first, still where they were made: what a preparation added after
  // them goes.
  for (const Desenho::Banda& g : d.bandas) {
    std::vector<std::unique_ptr<ReportElement>>& elementos = g.banda->elements;
    if (elementos.size() < g.elementos.size()) return false;
    for (std::size_t i = 0; i < g.elementos.size(); ++i)
      if (elementos[i].get() != g.elementos[i]) return false;
  }
  CopiarAjustesDoRelatorio(d, r);
  for (const Desenho::Banda& g : d.bandas) {
    ReportBand& b = *g.banda;
    CopiarAjustesDaBanda(g, b);
    b.elements.resize(g.elementos.size());
    for (std::size_t i = 0; i < g.elementos.size(); ++i) g.reposicoes[i](*b.elements[i], *g.copias[i]);
  }
  for (const Desenho::Detalhe& det : d.detalhes) *det.detalhe = det.copia;
  fpAuxDiferencaPDF = 0;
  fpQuantItens = 0;
  estreitados_.clear();
  fpNFe = &ANFe;
  return true;
}

LaidDocument TfrlDANFeRL::Preparar(TZeltNFeDANFeRL& ADANFe, const std::vector<const TNFe*>& ANotas,
                                   const Fabrica& layout, bool pdf) {
  std::vector<std::unique_ptr<TfrlDANFeRL>> forms;
  std::vector<BandReport*> reports;
  for (const TNFe* nfe : ANotas) {
    forms.push_back(layout(ADANFe, *nfe, ADANFe.Fontes()));
    forms.back()->fpAuxDiferencaPDF = pdf ? 10 : 0;
    reports.push_back(&forms.back()->RLNFe());
  }
  return ReportLayouter(ADANFe.FontesCompartilhadas()).Prepare(reports);
}

void TfrlDANFeRL::Imprimir(TZeltNFeDANFeRL& ADANFe, const std::vector<const TNFe*>& ANotas,
                           const Fabrica& layout) {
  if (ANotas.empty()) return;
  if (!ADANFe.ImpressoraDestino()) throw EZeltNFeException("Nenhuma impressora associada ao DANFE");
  LaidDocument doc = Preparar(ADANFe, ANotas, layout, false);
  const std::string chave = OnlyNumbers(ANotas.front()->infNFe.ID);
  detail::ImprimirPaginas(ADANFe, doc, chave, "DANFe", chave + "-nfe.pdf");
}

namespace {

// The form laid out for its PDF and the PDF written.
LaidDocument EscreverPDF(TZeltNFeDANFeRL& ADANFe, TfrlDANFeRL& form, const TNFe& ANFe,
                         const std::string& AFile) {
  if (IPrintSink* sink = ADANFe.ImpressoraDestino())
    TDFeReportBandas::AjustarReport(*sink, ADANFe, OnlyNumbers(ANFe.infNFe.ID));
  std::filesystem::path arquivo = TDFeReportBandas::AjustarFiltroPDF(ADANFe, AFile);
  BandReport& r = form.RLNFe();
  r.subject = "";
  r.keywords = detail::PalavrasChaveNFe(ANFe);
  form.fpAuxDiferencaPDF = 10;
  LaidDocument doc = ReportLayouter(ADANFe.FontesCompartilhadas()).Prepare(r);
  // The layout names the report by the key; the file's information names the note.
  doc.title = "DANFE - Nota fiscal nº " + detail::NumeroNotaAgrupado(ANFe);
  PdfDocumentWriter::Write(doc, arquivo);
  return doc;
}

}  // namespace

void TfrlDANFeRL::SalvarPDF(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, const std::string& AFile,
                            const Fabrica& layout) {
  std::unique_ptr<TfrlDANFeRL> form = layout(ADANFe, ANFe, ADANFe.Fontes());
  EscreverPDF(ADANFe, *form, ANFe, AFile);
}

void TfrlDANFeRL::SalvarPDF(TZeltNFeDANFeRL& ADANFe, TfrlDANFeRL& form, const TNFe& ANFe,
                            const std::string& AFile) {
  EscreverPDF(ADANFe, form, ANFe, AFile);
}

std::optional<LaidDocument> TfrlDANFeRL::SalvarPDFComCopia(TZeltNFeDANFeRL& ADANFe,
                                                           const TNFe& ANFe,
                                                           const std::string& AFile,
                                                           const Fabrica& layout) {
  std::unique_ptr<TfrlDANFeRL> form = layout(ADANFe, ANFe, ADANFe.Fontes());
  return SalvarPDFComCopia(ADANFe, *form, ANFe, AFile);
}

std::optional<LaidDocument> TfrlDANFeRL::SalvarPDFComCopia(TZeltNFeDANFeRL& ADANFe,
                                                           TfrlDANFeRL& form, const TNFe& ANFe,
                                                           const std::string& AFile) {
  // The document's information as a print has it: the PDF gives it its own.
  BandReport& r = form.RLNFe();
  const std::string palavras = r.keywords;
  const std::string assunto = r.subject;
  std::optional<LaidDocument> impressa = form.CopiaImpressa(EscreverPDF(ADANFe, form, ANFe, AFile));
  if (impressa) {
    impressa->title = r.title;
    impressa->keywords = palavras;
    impressa->subject = assunto;
  }
  return impressa;
}

void TfrlDANFeRL::ImprimirCopia(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe,
                                const LaidDocument& copia) {
  if (!ADANFe.ImpressoraDestino()) throw EZeltNFeException("Nenhuma impressora associada ao DANFE");
  const std::string chave = OnlyNumbers(ANFe.infNFe.ID);
  detail::ImprimirPaginas(ADANFe, copia, chave, "DANFe", chave + "-nfe.pdf");
}

void TfrlDANFeRL::EstreitarParaPDF(ReportElement& e) {
  if (fpAuxDiferencaPDF == 0) return;
  e.width -= fpAuxDiferencaPDF;
  estreitados_.push_back({&e, e.width});
}

namespace {

bool MesmoItem(const LaidItem& a, const LaidItem& b) {
  return a.kind == b.kind && a.name == b.name && a.box == b.box && a.lines == b.lines &&
         a.font == b.font && a.color == b.color && a.align == b.align && a.valign == b.valign &&
         a.lineHeight == b.lineHeight && a.rotation == b.rotation && a.p1 == b.p1 && a.p2 == b.p2 &&
         a.penWidth == b.penWidth && a.dotted == b.dotted && a.fill == b.fill && a.pen == b.pen &&
         a.image == b.image && a.bars == b.bars;
}

}  // namespace

std::optional<LaidDocument> TfrlDANFeRL::CopiaImpressa(LaidDocument&& pdf) {
  const double diferenca = fpAuxDiferencaPDF;
  // The fields still as narrowed: one whose width was set again after it stands as set, in the
  // print as in the PDF.
  std::vector<ReportElement*> campos;
  // Their names' lengths with their last letters, bit by bit: most of a page's items are
  // passed over by these alone, whose names share their first letters with the fields'.
  std::bitset<1024> marcas;
  const auto marca = [](const std::string& nome) -> std::size_t {
    const std::size_t ultima = nome.empty() ? 0 : static_cast<unsigned char>(nome.back()) & 31u;
    return std::min<std::size_t>(nome.size(), 31) << 5 | ultima;
  };
  for (const Estreitado& e : estreitados_) {
    ReportElement& campo = *e.elemento;
    if (campo.width != e.largura) continue;
    const std::type_info& tipo = typeid(campo);
    if (tipo != typeid(ReportLabel) && tipo != typeid(ReportMemo)) return std::nullopt;
    if (tipo == typeid(ReportLabel) && static_cast<ReportLabel&>(campo).rotation != 0)
      return std::nullopt;
    const double estreita = campo.NeededHeight(fonts_);
    campo.width += diferenca;
    const double larga = campo.NeededHeight(fonts_);
    campo.width -= diferenca;
    if (estreita != larga) return std::nullopt;
    // A name given twice: what each one laid cannot be told apart.
    for (const ReportElement* outro : campos)
      if (outro->name == campo.name) return std::nullopt;
    campos.push_back(&campo);
    marcas.set(marca(campo.name));
  }
  const auto campoDe = [&](const std::string& nome) -> ReportElement* {
    if (!marcas.test(marca(nome))) return nullptr;
    for (ReportElement* campo : campos)
      if (campo->name == nome) return campo;
    return nullptr;
  };
  // The PDF's pages become the print's: only the widened fields' items change.
  LaidDocument impressa = std::move(pdf);
  std::vector<LaidItem> refeitos;
  std::vector<LaidItem> largos;
  for (LaidPage& pagina : impressa.pages) {
    std::vector<LaidItem>& itens = pagina.items;
    for (std::size_t i = 0; i < itens.size();) {
      ReportElement* campo = campoDe(itens[i].name);
      if (!campo) {
        ++i;
        continue;
      }
      // The box it was laid in: its fill's and its text's, for a field of a fixed size.
      QRectF caixa = itens[i].box;
      refeitos.clear();
      campo->Lay(fonts_, caixa, refeitos);
      if (refeitos.empty() || i + refeitos.size() > itens.size()) return std::nullopt;
      for (std::size_t k = 0; k < refeitos.size(); ++k)
        if (!MesmoItem(refeitos[k], itens[i + k])) return std::nullopt;
      caixa.setWidth(caixa.width() + diferenca);
      campo->width += diferenca;
      largos.clear();
      campo->Lay(fonts_, caixa, largos);
      campo->width -= diferenca;
      const auto primeiro = itens.begin() + static_cast<std::ptrdiff_t>(i);
      if (largos.size() == refeitos.size()) {
        std::move(largos.begin(), largos.end(), primeiro);
      } else {
        itens.erase(primeiro, primeiro + static_cast<std::ptrdiff_t>(refeitos.size()));
        itens.insert(itens.begin() + static_cast<std::ptrdiff_t>(i),
                     std::make_move_iterator(largos.begin()),
                     std::make_move_iterator(largos.end()));
      }
      i += largos.size();
    }
  }
  return impressa;
}

}  // namespace jox
