/*
 * Serves the forms once their elements exist: it gathers a report's bands, sets the font family on
 * their texts, and sends the laid pages to the printer or the preview. It also builds the number
 * and keyword texts for the files of an NF-e. AplicarFamilia changes the report's own elements, so
 * it has to run before their layout.
 */
#include "reports/detail/SaidaFormulario.h"

#include <cmath>

#include "model/DateTime.h"
#include "model/EZeltNFeException.h"
#include "model/NumeroBR.h"
#include "model/TNFe.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportMemo.h"

namespace jox::detail {

std::vector<ReportBand*> TodasAsBandas(const BandReport& r) {
  std::vector<ReportBand*> bandas;
  for (const auto* lista : {&r.PageHeaders(), &r.Titles(), &r.ColumnHeaders(), &r.PageFooters()})
    bandas.insert(bandas.end(), lista->begin(), lista->end());
  for (const BandReport::Section& s : r.Body()) {
    // A body section is either a single band or a detail, whose headers, bands and footers are
    // added group by group.
    if (auto* const* b = std::get_if<ReportBand*>(&s)) {
      bandas.push_back(*b);
      continue;
    }
    const ReportDetail& d = *std::get<ReportDetail*>(s);
    for (const auto* lista : {&d.headers, &d.bands, &d.footers}) bandas.insert(bandas.end(), lista->begin(), lista->end());
  }
  return bandas;
}

void AplicarFamilia(const BandReport& r, TNomeFonte nome) {
  const bool courier = nome == nfCourierNew;
  const std::string familia = nome == nfArial ? "Arial" : courier ? "Courier New" : "Times New Roman";
  auto regra = [&](FontSpec& f) {
    f.family = familia;
    // Reduced in whole points: 9.75 points round to 10 and become 9. A second run on the same
    // report would take off another point.
    if (courier) f.size = FontSpec::PointsToPixels(std::round(FontSpec::PixelsToPoints(f.size)) - 1);
  };
  for (ReportBand* b : TodasAsBandas(r)) {
    for (auto& e : b->elements) {
      if (auto* l = dynamic_cast<ReportLabel*>(e.get())) regra(l->font);
      else if (auto* m = dynamic_cast<ReportMemo*>(e.get())) regra(m->font);
    }
  }
}

void ImprimirPaginas(TZeltNFeDANFeRL& ADANFe, const LaidDocument& doc, const std::string& trabalho,
                     const std::string& legendaPreview, const std::string& nomePDF) {
  IPrintSink* sink = ADANFe.ImpressoraDestino();
  if (!sink) throw EZeltNFeException("Nenhuma impressora associada ao DANFE");
  // Runs for the preview as well, though only Print uses the job.
  IPrintSink::Job job = TDFeReportBandas::AjustarReport(*sink, ADANFe, trabalho);
  if (ADANFe.MostraPreview) sink->Preview(doc, {legendaPreview, nomePDF});
  else sink->Print(doc, job);
}

std::string NumeroNotaAgrupado(const TNFe& nfe) {
  return FormatarNumeroBR(static_cast<double>(nfe.Ide.nNF), "000,000,000");
}

std::string PalavrasChaveNFe(const TNFe& nfe) {
  return "Número:" + NumeroNotaAgrupado(nfe) + "; Data de emissão: " + FormatDateTime("dd/mm/yyyy", nfe.Ide.dEmi) +
         "; Destinatário: " + nfe.Dest.xNome + "; CNPJ: " + nfe.Dest.CNPJCPF +
         "; Valor total: " + FormatarNumeroBR(nfe.Total.ICMSTot.vNF, ",0.00");
}

}  // namespace jox::detail
