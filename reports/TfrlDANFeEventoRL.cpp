/*
 * Takes one event document from data to output: a layout factory builds the form, the layouter
 * turns the form's band report into pages, and the pages go to the printer or preview, or to a PDF
 * file. Each operation builds its own form and drops it at the end, so no form is carried from one
 * event to the next. The form holds references to the component and the event, which must outlive
 * it.
 */
#include "reports/TfrlDANFeEventoRL.h"

#include "component/messages/TEventoNFe.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/detail/SaidaFormulario.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportLayouter.h"

namespace jox {

TfrlDANFeEventoRL::TfrlDANFeEventoRL(TZeltNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento,
                                     const TNFe* ANFe, ReportFonts& fonts)
    : fpNFe(ANFe), fpDANFe(ADANFe), fpEventoNFe(AEvento), fonts_(fonts) {
  rlEvento_.pageWidth = 794;
  rlEvento_.pageHeight = 1123;
  // Names the print job.
  rlEvento_.title = "Danfe Retrato ";
  rlEvento_.creator = "joxPlau";
  rlEvento_.author = "joxPlau";
}

LaidDocument TfrlDANFeEventoRL::Preparar(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe,
                                         const TInfEventoCollectionItem& AEvento, const TNFe* ANFe) {
  std::unique_ptr<TfrlDANFeEventoRL> form = layout(ADANFe, AEvento, ANFe, ADANFe.Fontes());
  return ReportLayouter(ADANFe.FontesCompartilhadas()).Prepare(form->RLEvento());
}

void TfrlDANFeEventoRL::Imprimir(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe,
                                 const TInfEventoCollectionItem& AEvento, const TNFe* ANFe) {
  LaidDocument doc = Preparar(layout, ADANFe, AEvento, ANFe);
  detail::ImprimirPaginas(ADANFe, doc, doc.title, "DANFe", OnlyNumbers(AEvento.InfEvento.id) + "-procEventoNFe.pdf");
}

void TfrlDANFeEventoRL::SalvarPDF(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe,
                                  const TInfEventoCollectionItem& AEvento, const TNFe* ANFe,
                                  const std::string& AFile) {
  std::unique_ptr<TfrlDANFeEventoRL> form = layout(ADANFe, AEvento, ANFe, ADANFe.Fontes());
  // A printer is optional when saving a file. When there is one, it is adjusted before the layout,
  // under the title of the form, which Preparar would not hand back.
  if (IPrintSink* sink = ADANFe.ImpressoraDestino()) TDFeReportBandas::AjustarReport(*sink, ADANFe, form->RLEvento().title);
  // The file is written to the path this returns, not to AFile itself.
  const std::filesystem::path arquivo = TDFeReportBandas::AjustarFiltroPDF(ADANFe, AFile);
  LaidDocument doc = ReportLayouter(ADANFe.FontesCompartilhadas()).Prepare(form->RLEvento());
  // The job's name is not the file's title: only the NF-e, when at hand, gives one.
  doc.title.clear();
  if (ANFe) {
    doc.title = "Evento - Nota fiscal nº " + detail::NumeroNotaAgrupado(*ANFe);
    doc.keywords = detail::PalavrasChaveNFe(*ANFe);
  }
  PdfDocumentWriter::Write(doc, arquivo);
}

}  // namespace jox
