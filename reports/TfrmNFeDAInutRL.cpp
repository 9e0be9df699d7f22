/*
 * Turns one inutilização into printed pages or a PDF file. Each operation builds a form through
 * the layout factory it is given, lays out the form's band report, and hands the laid pages on, to
 * the component's printer or preview or to the PDF writer. The form lives only for that one call
 * and keeps references to the component, the message and the fonts, which must outlive it.
 */
#include "reports/TfrmNFeDAInutRL.h"

#include "component/messages/TinutNFe.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/detail/SaidaFormulario.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportLayouter.h"
#include "reports/engine/ReportShape.h"

namespace jox {

TfrmNFeDAInutRL::TfrmNFeDAInutRL(TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe, const TNFe* ANFe,
                                 ReportFonts& fonts)
    : fpInutNFe(AInutNFe), fpNFe(ANFe), fpDANFe(ADANFe), fonts_(fonts) {
  // A4 at 96 pixels per inch: 210 mm / 25.4 * 96 = 793.7 and 297 mm gives 1122.5, both rounded up.
  rlNFeInut_.pageWidth = 794;
  rlNFeInut_.pageHeight = 1123;
  rlNFeInut_.creator = "joxPlau";
  rlNFeInut_.author = "joxPlau";
}

LaidDocument TfrmNFeDAInutRL::Preparar(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe,
                                       const TNFe* ANFe) {
  std::unique_ptr<TfrmNFeDAInutRL> form = layout(ADANFe, AInutNFe, ANFe, ADANFe.Fontes());
  return ReportLayouter(ADANFe.FontesCompartilhadas()).Prepare(form->RLNFeInut());
}

void TfrmNFeDAInutRL::Imprimir(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe,
                               const TNFe* ANFe) {
  LaidDocument doc = Preparar(layout, ADANFe, AInutNFe, ANFe);
  detail::ImprimirPaginas(ADANFe, doc, doc.title, doc.title, OnlyNumbers(AInutNFe.ID) + "-procInutNFe.pdf");
}

void TfrmNFeDAInutRL::SalvarPDF(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe,
                                const TNFe* ANFe, const std::string& AFile) {
  // Preparar is not used here because the frames' pens must change between the form's creation and
  // its layout.
  std::unique_ptr<TfrmNFeDAInutRL> form = layout(ADANFe, AInutNFe, ANFe, ADANFe.Fontes());
  // A missing printer is no error for a file, while Imprimir raises without one.
  if (IPrintSink* sink = ADANFe.ImpressoraDestino()) TDFeReportBandas::AjustarReport(*sink, ADANFe, "Inutilização");
  const std::filesystem::path arquivo = TDFeReportBandas::AjustarFiltroPDF(ADANFe, AFile);
  // Every frame with a pen of one pixel in the file.
  for (ReportBand* b : detail::TodasAsBandas(form->RLNFeInut()))
    for (auto& e : b->elements)
      if (auto* s = dynamic_cast<ReportShape*>(e.get())) s->penWidth = 1;
  LaidDocument doc = ReportLayouter(ADANFe.FontesCompartilhadas()).Prepare(form->RLNFeInut());
  // The report's title names the print job, not the file.
  doc.title.clear();
  PdfDocumentWriter::Write(doc, arquivo);
}

}  // namespace jox
