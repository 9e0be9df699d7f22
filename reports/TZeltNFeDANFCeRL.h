#pragma once

#include <memory>
#include <string>

#include "reports/TZeltNFeDANFCEClass.h"
#include "reports/engine/FontSpec.h"
#include "reports/engine/IPrintSink.h"
#include "reports/engine/LaidDocument.h"
#include "reports/engine/ReportFonts.h"

namespace jox {

class TNFe;

// Output of one receipt run: print or preview, or a PDF file.
enum TZeltNFeDANFCeFiltro { fiNenhum, fiPDF, fiHTML };

// The NFC-e receipt component: prints, previews or saves as PDF the sale receipt of an NFC-e
// on a paper roll, or its cancellation receipt, as one page as tall as its content.
class TZeltNFeDANFCeRL : public TZeltNFeDANFCEClass {
 public:
  // Without fonts, the distribution's font folders are used.
  explicit TZeltNFeDANFCeRL(std::shared_ptr<ReportFonts> fonts = nullptr);
  ~TZeltNFeDANFCeRL() override;

  std::string ClassName() const override { return "TZeltNFeDANFCeRL"; }

  void SetImpressora(IPrintSink* sink) { sink_ = sink; }
  IPrintSink* ImpressoraDestino() const { return sink_; }
  ReportFonts& Fontes() { return *fonts_; }

  // Font of the item lines; a monospaced one keeps the columns of the legend.
  FontSpec FonteLinhaItem{"Lucida Console", FontSpec::PointsToPixels(7)};
  int TamanhoLogoHeight = 50;
  int TamanhoLogoWidth = 77;
  // The document of the last run.
  const TNFe* FpNFe() const { return fpNFe_; }

  void ImprimirDANFE(const TNFe* NFE = nullptr) override;
  // The cancellation receipt (summary); it prints "NFC-e CANCELADA" only when the caller has
  // set Cancelada.
  void ImprimirDANFECancelado(const TNFe* NFE = nullptr) override;
  void ImprimirDANFEResumido(const TNFe* NFE = nullptr) override;
  void ImprimirDANFEPDF(const TNFe* NFE = nullptr) override;
  void ImprimirDANFEResumidoPDF(const TNFe* NFE = nullptr) override;
  void ImprimirEVENTO(const TNFe* NFE = nullptr) override;
  void ImprimirEVENTOPDF(const TNFe* NFE = nullptr) override;

  // The roll's width in millimetres, from LarguraBobina pixels at 96 per inch, halves to even.
  int LarguraPapelMM() const;
  // The page a run would print, for the preview and for checks.
  LaidDocument Preparar(const TNFe* NFE, bool cancelamento, bool resumido);

 private:
  void SelecionarDocumento(const TNFe* NFE);
  void ExecutarRelatorio(bool cancelamento, bool resumido, TZeltNFeDANFCeFiltro filtro);
  std::string TituloTrabalho(bool cancelamento) const;

  std::shared_ptr<ReportFonts> fonts_;
  IPrintSink* sink_ = nullptr;
  const TNFe* fpNFe_ = nullptr;
};

}  // namespace jox
