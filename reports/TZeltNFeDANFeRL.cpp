/*
 * Prints NF-e documents, their events and the inutilização, or writes each as a PDF file, by
 * picking a form class and handing it to the static operations of the report classes. When the
 * caller gives no document, the DANFE operations take the notes listed by the linked component,
 * which must then be assigned. Writing DANFE PDFs keeps one form between documents, so a run with
 * the same layout can reuse it, while a print starts from the layout's factory. The PDF methods
 * leave the names of their files in ArquivoPDF.
 */
#include "reports/TZeltNFeDANFeRL.h"

#include <algorithm>

#include "component/TZeltNFe.h"
#include "component/messages/TEventoNFe.h"
#include "component/messages/TinutNFe.h"
#include "model/EZeltNFeException.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "reports/TfrlDANFeEventoRLRetrato.h"
#include "reports/TfrlDANFeRLPaisagem.h"
#include "reports/TfrlDANFeRLRetrato.h"
#include "reports/TfrlDANFeRLSimplificado.h"
#include "reports/TfrmNFeDAInutRLRetrato.h"

namespace jox {

TZeltNFeDANFeRL::TZeltNFeDANFeRL(std::shared_ptr<ReportFonts> fonts)
    : fonts_(fonts ? std::move(fonts) : std::make_shared<ReportFonts>()) {}

TZeltNFeDANFeRL::~TZeltNFeDANFeRL() = default;

void TZeltNFeDANFeRL::SetTipoDANFE(TkdwTipoImpressao value) {
  TZeltNFeDANFEClass::SetTipoDANFE(value);
  // Only the portrait clears the flag; moving on to another layout does not bring an earlier true
  // back, so the caller sets ExibeEAN after the type.
  if (value == tiRetrato) exibeEAN_ = false;
}

void TZeltNFeDANFeRL::SetExibeEAN(bool value) {
  exibeEAN_ = TipoDANFE() == tiRetrato ? false : value;
}

int TZeltNFeDANFeRL::LarguraCodProdDesenhada() const {
  // The zero test comes before the clamp, or 0 would be drawn as 47 instead of the form's 54. A
  // width of 30 gives 47, 100 stays 100 and 300 gives 189.
  if (LarguraCodProd <= 0) return kLarguraCodProdDoFormulario;
  return std::clamp(LarguraCodProd, kLarguraCodProdMinima, kLarguraCodProdMaxima);
}

TfrlDANFeRL::Fabrica TZeltNFeDANFeRL::Layout() const {
  // Chosen at each call, for printing and PDF alike; every other kind prints the portrait.
  switch (TipoDANFE()) {
    case tiPaisagem:
      return [](TZeltNFeDANFeRL& danfe, const TNFe& nfe, ReportFonts& fonts) -> std::unique_ptr<TfrlDANFeRL> {
        return std::make_unique<TfrlDANFeRLPaisagem>(danfe, nfe, fonts);
      };
    case tiSimplificado:
      return [](TZeltNFeDANFeRL& danfe, const TNFe& nfe, ReportFonts& fonts) -> std::unique_ptr<TfrlDANFeRL> {
        return std::make_unique<TfrlDANFeRLSimplificado>(danfe, nfe, fonts);
      };
    default:
      return [](TZeltNFeDANFeRL& danfe, const TNFe& nfe, ReportFonts& fonts) -> std::unique_ptr<TfrlDANFeRL> {
        return std::make_unique<TfrlDANFeRLRetrato>(danfe, nfe, fonts);
      };
  }
}

TZeltNFe& TZeltNFeDANFeRL::ComponenteVinculado() const {
  if (!ZeltNFe()) throw EZeltNFeException("Componente ZeltNFe não atribuído");
  return *ZeltNFe();
}

// A given document needs no linked component. Otherwise the result points into the component's own
// list, in list order, so it holds only while that list stays unchanged; an empty list gives an
// empty vector.
std::vector<const TNFe*> TZeltNFeDANFeRL::Documentos(const TNFe* NFE) {
  if (NFE) return {NFE};
  std::vector<const TNFe*> docs;
  TNotasFiscais& notas = ComponenteVinculado().NotasFiscais();
  for (std::size_t i = 0; i < notas.Count(); ++i) docs.push_back(&notas.Items(i).NFe());
  return docs;
}

LaidDocument TZeltNFeDANFeRL::Preparar(const TNFe* NFE, bool pdf) {
  return TfrlDANFeRL::Preparar(*this, Documentos(NFE), Layout(), pdf);
}

TfrlDANFeRL& TZeltNFeDANFeRL::FormaDoPDF(const TNFe& nfe, std::unique_ptr<TfrlDANFeRL>& avulsa) {
  // The kept form is taken over only when it was built for the current type and accepts the new
  // document; the type is tested first because a form of another layout would draw the wrong page.
  if (forma_ && tipoForma_ == TipoDANFE() && forma_->Reaproveitar(nfe)) return *forma_;
  forma_.reset();
  std::unique_ptr<TfrlDANFeRL> nova = Layout()(*this, nfe, *fonts_);
  // A form that cannot keep its drawing passes to the caller's pointer, so the returned reference
  // lives as long as avulsa does and forma_ stays empty for the next call.
  if (!nova->GuardarDesenho()) {
    avulsa = std::move(nova);
    return *avulsa;
  }
  forma_ = std::move(nova);
  tipoForma_ = TipoDANFE();
  return *forma_;
}

void TZeltNFeDANFeRL::ImprimirDANFE(const TNFe* NFE) {
  TfrlDANFeRL::Imprimir(*this, Documentos(NFE), Layout());
}

void TZeltNFeDANFeRL::ImprimirDANFEPDF(const TNFe* NFE) {
  SetArquivoPDF("");
  std::string nomes;
  for (const TNFe* nfe : Documentos(NFE)) {
    std::string arquivo = PathPDF() + OnlyNumbers(nfe->infNFe.ID) + "-nfe.pdf";
    std::unique_ptr<TfrlDANFeRL> avulsa;
    TfrlDANFeRL::SalvarPDF(*this, FormaDoPDF(*nfe, avulsa), *nfe, arquivo);
    nomes += (nomes.empty() ? "" : "\r\n") + arquivo;
    // Names gathered so far stay readable when a later document fails.
    SetArquivoPDF(nomes);
  }
}

void TZeltNFeDANFeRL::ImprimirDANFEPDFEImprimir(const TNFe* NFE,
                                                const std::function<bool()>& antesDeImprimir) {
  const std::vector<const TNFe*> documentos = Documentos(NFE);
  // Both an empty list and several documents go to the base class; the shared layout below serves
  // exactly one.
  if (documentos.size() != 1) {
    TZeltDFeDANFeReport::ImprimirDANFEPDFEImprimir(NFE, antesDeImprimir);
    return;
  }
  const TNFe& nfe = *documentos.front();
  SetArquivoPDF("");
  const std::string arquivo = PathPDF() + OnlyNumbers(nfe.infNFe.ID) + "-nfe.pdf";
  std::unique_ptr<TfrlDANFeRL> avulsa;
  const std::optional<LaidDocument> copia =
      TfrlDANFeRL::SalvarPDFComCopia(*this, FormaDoPDF(nfe, avulsa), nfe, arquivo);
  // Set before the callback runs, so the callback can already read the name of the written file.
  // When it returns false the print is skipped and the PDF stays.
  SetArquivoPDF(arquivo);
  if (antesDeImprimir && !antesDeImprimir()) return;
  if (copia)
    TfrlDANFeRL::ImprimirCopia(*this, nfe, *copia);
  else
    ImprimirDANFE(&nfe);
}

namespace {

std::unique_ptr<TfrlDANFeEventoRL> LayoutEvento(TZeltNFeDANFeRL& danfe, const TInfEventoCollectionItem& evento,
                                                const TNFe* nfe, ReportFonts& fonts) {
  return std::make_unique<TfrlDANFeEventoRLRetrato>(danfe, evento, nfe, fonts);
}

std::unique_ptr<TfrmNFeDAInutRL> LayoutInutilizacao(TZeltNFeDANFeRL& danfe, const TinutNFe& inut, const TNFe* nfe,
                                                    ReportFonts& fonts) {
  return std::make_unique<TfrmNFeDAInutRLRetrato>(danfe, inut, nfe, fonts);
}

}  // namespace

const TNFe* TZeltNFeDANFeRL::DocumentoDoEvento(const TInfEvento& AEvento, const TNFe* NFE) const {
  TNotasFiscais& notas = ComponenteVinculado().NotasFiscais();
  if (NFE || notas.Count() == 0) return NFE;
  // Both sides are cut to digits because the document's ID carries the "NFe" prefix before its
  // key, while the event holds the key alone.
  const std::string chave = OnlyNumbers(AEvento.chNFe);
  for (std::size_t i = 0; i < notas.Count(); ++i)
    if (OnlyNumbers(notas.Items(i).NFe().infNFe.ID) == chave) return &notas.Items(i).NFe();
  return nullptr;
}

// NFE goes on as given, with no search by key; ImprimirEVENTO and ImprimirEVENTOPDF do that search
// through DocumentoDoEvento.
LaidDocument TZeltNFeDANFeRL::PrepararEvento(const TInfEventoCollectionItem& AEvento, const TNFe* NFE) {
  return TfrlDANFeEventoRL::Preparar(LayoutEvento, *this, AEvento, NFE);
}

LaidDocument TZeltNFeDANFeRL::PrepararInutilizacao(const TinutNFe& AInutNFe, const TNFe* NFE) {
  return TfrmNFeDAInutRL::Preparar(LayoutInutilizacao, *this, AInutNFe, NFE);
}

void TZeltNFeDANFeRL::ImprimirEVENTO(const TNFe* NFE) {
  TEventoNFe& eventos = ComponenteVinculado().EventoNFe();
  for (int i = 0; i < eventos.Evento.Count(); ++i) {
    const TInfEventoCollectionItem& evento = eventos.Evento.Items(i);
    TfrlDANFeEventoRL::Imprimir(LayoutEvento, *this, evento, DocumentoDoEvento(evento.InfEvento, NFE));
  }
}

void TZeltNFeDANFeRL::ImprimirEVENTOPDF(const TNFe* NFE) {
  SetArquivoPDF("");
  TEventoNFe& eventos = ComponenteVinculado().EventoNFe();
  std::string nomes;
  for (int i = 0; i < eventos.Evento.Count(); ++i) {
    const TInfEventoCollectionItem& evento = eventos.Evento.Items(i);
    const std::string arquivo = PathPDF() + OnlyNumbers(evento.InfEvento.id) + "-procEventoNFe.pdf";
    TfrlDANFeEventoRL::SalvarPDF(LayoutEvento, *this, evento, DocumentoDoEvento(evento.InfEvento, NFE), arquivo);
    nomes += (nomes.empty() ? "" : "\r\n") + arquivo;
    // Names gathered so far stay readable when a later event fails.
    SetArquivoPDF(nomes);
  }
}

void TZeltNFeDANFeRL::ImprimirINUTILIZACAO(const TNFe* NFE) {
  TfrmNFeDAInutRL::Imprimir(LayoutInutilizacao, *this, ComponenteVinculado().InutNFe(), NFE);
}

void TZeltNFeDANFeRL::ImprimirINUTILIZACAOPDF(const TNFe* NFE) {
  const TinutNFe& inut = ComponenteVinculado().InutNFe();
  // An answer without an Id gives "-procInutNFe.pdf" alone; its caller renames that file.
  SetArquivoPDF(PathPDF() + OnlyNumbers(inut.ID) + "-procInutNFe.pdf");
  // The name was stored before this save, so unlike the other PDF methods ArquivoPDF holds it even
  // if the save raises.
  TfrmNFeDAInutRL::SalvarPDF(LayoutInutilizacao, *this, inut, NFE, ArquivoPDF());
}

}  // namespace jox
