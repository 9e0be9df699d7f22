/*
 * Turns one NFC-e into a receipt that is previewed, printed or written as PDF. Every run first
 * selects the document, whose stored pointer the title and the form then read, and passes flags
 * for cancellation, summary and output. ExecutarRelatorio builds a fresh form, takes its sale or
 * cancellation report and lays it out. Preparar follows the same path but returns the laid page,
 * so it needs no sink.
 */
#include "reports/TZeltNFeDANFCeRL.h"

#include <cmath>

#include "component/TZeltNFe.h"
#include "model/EZeltNFeException.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "reports/TDFeReportBandas.h"
#include "reports/TZeltNFeDANFCeRLFr.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportLayouter.h"

namespace jox {

TZeltNFeDANFCeRL::TZeltNFeDANFCeRL(std::shared_ptr<ReportFonts> fonts)
    : fonts_(fonts ? std::move(fonts) : std::make_shared<ReportFonts>()) {}

TZeltNFeDANFCeRL::~TZeltNFeDANFCeRL() = default;

int TZeltNFeDANFCeRL::LarguraPapelMM() const {
  // Pixels at 96 per inch in millimetres, halves to even (302 px give 80 mm).
  return static_cast<int>(std::nearbyint(LarguraBobina / 3.7795275590551181103));
}

// Only the address is kept, so the document must outlive later reads through FpNFe. Without an
// argument the component's first document is taken.
void TZeltNFeDANFCeRL::SelecionarDocumento(const TNFe* NFE) {
  if (NFE) {
    fpNFe_ = NFE;
    return;
  }
  if (!ZeltNFe()) throw EZeltNFeException("Componente ZeltNFe não atribuído");
  fpNFe_ = &ZeltNFe()->NotasFiscais().Items(0).NFe();
}

// Needs a selected document unless NomeDocumento is set, which wins. Otherwise the digits of the
// ID are used, as in "123-cancelado-nfe.xml" for a cancellation.
std::string TZeltNFeDANFCeRL::TituloTrabalho(bool cancelamento) const {
  if (!NomeDocumento().empty()) return NomeDocumento();
  return OnlyNumbers(fpNFe_->infNFe.ID) + (cancelamento ? "-cancelado" : "") + "-nfe.xml";
}

LaidDocument TZeltNFeDANFCeRL::Preparar(const TNFe* NFE, bool cancelamento, bool resumido) {
  SelecionarDocumento(NFE);
  TZeltNFeDANFCeRLFr form(*this, *fpNFe_, *fonts_);
  // Turning ImprimeItens off makes a summary even when the caller did not ask for one.
  form.fResumido = resumido || !ImprimeItens;
  BandReport& report = cancelamento ? form.rlCancelamento() : form.rlVenda();
  return ReportLayouter(fonts_).Prepare(report);
}

void TZeltNFeDANFCeRL::ExecutarRelatorio(bool cancelamento, bool resumido, TZeltNFeDANFCeFiltro filtro) {
  TZeltNFeDANFCeRLFr form(*this, *fpNFe_, *fonts_);
  form.fFiltro = filtro;
  form.fResumido = resumido || !ImprimeItens;
  BandReport& report = cancelamento ? form.rlCancelamento() : form.rlVenda();
  const std::string titulo = TituloTrabalho(cancelamento);
  report.title = titulo;
  if (filtro == fiPDF) {
    LaidDocument doc = ReportLayouter(fonts_).Prepare(report);
    // A title of "123-nfe.xml" and a folder of "/tmp/out" give "/tmp/out/123-nfe.pdf"; filename()
    // drops any folder in the title. An empty PathPDF leaves a relative name.
    std::string pasta = Trim(PathPDF());
    if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    const std::filesystem::path arquivo =
        pasta + std::filesystem::path(titulo).replace_extension(".pdf").filename().string();
    PdfDocumentWriter::Write(doc, arquivo);
    // Set after the write, so an exception there leaves the earlier path in place.
    SetArquivoPDF(arquivo.string());
    return;
  }
  // Checked only here because the PDF branch has already returned and works without a sink.
  if (!sink_) throw EZeltNFeException("Nenhuma impressora associada ao DANFE");
  // Copies and printer belong to the shared printer: only what differs is changed.
  if (NumCopias() > 0 && sink_->Copies() != NumCopias()) sink_->SetCopies(NumCopias());
  if (!Impressora.empty()) sink_->SetPrinterName(Impressora);
  LaidDocument doc = ReportLayouter(fonts_).Prepare(report);
  if (MostraPreview) {
    sink_->Preview(doc, {"DANFC-e", std::filesystem::path(titulo).replace_extension(".pdf").string()});
  } else {
    IPrintSink::Job job;
    job.title = titulo;
    job.showProgress = MostraStatus;
    // Without a printer name the job goes to the system's default printer; the operator is
    // asked only when the caller wants it (MostraSetup), as on the DANFE.
    job.showDialog = Impressora.empty() && MostraSetup;
    sink_->Print(doc, job);
  }
}

void TZeltNFeDANFCeRL::ImprimirDANFE(const TNFe* NFE) {
  SelecionarDocumento(NFE);
  ExecutarRelatorio(false, false, fiNenhum);
}

void TZeltNFeDANFCeRL::ImprimirDANFECancelado(const TNFe* NFE) {
  SelecionarDocumento(NFE);
  // A cancellation passes the summary flag too, whatever ImprimeItens says.
  ExecutarRelatorio(true, true, fiNenhum);
}

void TZeltNFeDANFCeRL::ImprimirDANFEResumido(const TNFe* NFE) {
  SelecionarDocumento(NFE);
  ExecutarRelatorio(false, true, fiNenhum);
}

void TZeltNFeDANFCeRL::ImprimirDANFEPDF(const TNFe* NFE) {
  SelecionarDocumento(NFE);
  ExecutarRelatorio(false, false, fiPDF);
}

void TZeltNFeDANFCeRL::ImprimirDANFEResumidoPDF(const TNFe* NFE) {
  SelecionarDocumento(NFE);
  ExecutarRelatorio(false, true, fiPDF);
}

void TZeltNFeDANFCeRL::ImprimirEVENTO(const TNFe* NFE) {
  ImprimirDANFECancelado(NFE);
}

void TZeltNFeDANFCeRL::ImprimirEVENTOPDF(const TNFe* NFE) {
  SelecionarDocumento(NFE);
  ExecutarRelatorio(true, true, fiPDF);
}

}  // namespace jox
