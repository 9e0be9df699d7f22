#include "reports/TfrlDANFeRL.h"

#include "model/DateTime.h"
#include "model/EZeltNFeException.h"
#include "model/NumeroBR.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/detail/SaidaFormulario.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportLayouter.h"

namespace jox {

TfrlDANFeRL::TfrlDANFeRL(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts)
    : fpNFe(ANFe), fpDANFe(ADANFe), fonts_(fonts) {
  rlNFe_.pageWidth = 794;
  rlNFe_.pageHeight = 1123;
  rlNFe_.creator = "joxPlau";
  rlNFe_.author = "joxPlau";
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

void TfrlDANFeRL::SalvarPDF(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, const std::string& AFile,
                            const Fabrica& layout) {
  std::unique_ptr<TfrlDANFeRL> form = layout(ADANFe, ANFe, ADANFe.Fontes());
  if (IPrintSink* sink = ADANFe.ImpressoraDestino())
    TDFeReportBandas::AjustarReport(*sink, ADANFe, OnlyNumbers(ANFe.infNFe.ID));
  std::filesystem::path arquivo = TDFeReportBandas::AjustarFiltroPDF(ADANFe, AFile);
  BandReport& r = form->RLNFe();
  r.subject = "";
  r.keywords = detail::PalavrasChaveNFe(ANFe);
  form->fpAuxDiferencaPDF = 10;
  LaidDocument doc = ReportLayouter(ADANFe.FontesCompartilhadas()).Prepare(r);
  // The layout names the report by the key; the file's information names the note.
  doc.title = "DANFE - Nota fiscal nº " + detail::NumeroNotaAgrupado(ANFe);
  PdfDocumentWriter::Write(doc, arquivo);
}

}  // namespace jox
