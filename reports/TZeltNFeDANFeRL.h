#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <string>

#include "reports/TFonte.h"
#include "reports/TZeltNFeDANFEClass.h"
#include "reports/TfrlDANFeRL.h"
#include "reports/engine/IPrintSink.h"
#include "reports/engine/ReportFonts.h"

namespace jox {

class TInfEvento;
class TinutNFe;
struct TInfEventoCollectionItem;

// The NF-e DANFE component: prints the documents of the linked component (or one given
// document) as a job through the printer, or writes each as "<key>-nfe.pdf" in the PDF
// folder. Its layout follows TipoDANFE.
class TZeltNFeDANFeRL : public TZeltNFeDANFEClass {
 public:
  // Without fonts, the distribution's font folders are used.
  explicit TZeltNFeDANFeRL(std::shared_ptr<ReportFonts> fonts = nullptr);
  ~TZeltNFeDANFeRL() override;

  std::string ClassName() const override { return "TZeltNFeDANFeRL"; }

  // The printer the prints and previews go to; printing without one raises.
  void SetImpressora(IPrintSink* sink) { sink_ = sink; }
  IPrintSink* ImpressoraDestino() const { return sink_; }
  ReportFonts& Fontes() { return *fonts_; }
  const std::shared_ptr<ReportFonts>& FontesCompartilhadas() const { return fonts_; }

  // tiRetrato also clears ExibeEAN (the portrait has no GTIN column).
  void SetTipoDANFE(TkdwTipoImpressao value) override;
  bool ExibeEAN() const { return exibeEAN_; }
  // Kept False while TipoDANFE is tiRetrato.
  void SetExibeEAN(bool value);

  std::string MarcadAgua;
  // The item code column's width in pixels; 0 or less gives the form's own. The forms draw it
  // from 47 to 189 px: narrower, the code's caption no longer fits its two lines; wider, the
  // description's caption no longer fits what is left of its column (in the portrait, and in the
  // landscape with its GTIN column). A width outside is drawn as the nearest of the two.
  static constexpr int kLarguraCodProdDoFormulario = 54;
  static constexpr int kLarguraCodProdMinima = 47;
  static constexpr int kLarguraCodProdMaxima = 189;
  int LarguraCodProd = kLarguraCodProdDoFormulario;
  // The width the forms draw for LarguraCodProd.
  int LarguraCodProdDesenhada() const;
  TFonte& Fonte() { return fonte_; }
  const TFonte& Fonte() const { return fonte_; }
  int AltLinhaComun = 30;
  int EspacoEntreProdutos = 7;
  bool AlternaCoresProdutos = false;
  std::uint32_t CorDestaqueProdutos = 0xFFFFFF;
  int TamanhoLogoHeight = 0;
  int TamanhoLogoWidth = 0;
  int RecuoEndereco = 0;
  int RecuoEmpresa = 0;
  int RecuoLogo = 0;
  bool LogoemCima = false;
  bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

  void ImprimirDANFE(const TNFe* NFE = nullptr) override;
  void ImprimirDANFEPDF(const TNFe* NFE = nullptr) override;
  // One document's PDF and print laid out once where they differ only in the widths of the
  // PDF's narrowed value fields; several documents as the two calls do.
  void ImprimirDANFEPDFEImprimir(const TNFe* NFE = nullptr,
                                 const std::function<bool()>& antesDeImprimir = {}) override;
  // The event document of every event of the linked component's EventoNFe, one job (or one
  // "<event Id digits>-procEventoNFe.pdf" in the PDF folder) per event. With NFE every event
  // goes with it; else each goes with the listed document of its key, or with none.
  void ImprimirEVENTO(const TNFe* NFE = nullptr) override;
  void ImprimirEVENTOPDF(const TNFe* NFE = nullptr) override;
  // The inutilização document of the linked component's InutNFe; its PDF is
  // "<Id digits>-procInutNFe.pdf" in the PDF folder.
  void ImprimirINUTILIZACAO(const TNFe* NFE = nullptr) override;
  void ImprimirINUTILIZACAOPDF(const TNFe* NFE = nullptr) override;

  // The form of the layout TipoDANFE selects.
  TfrlDANFeRL::Fabrica Layout() const;
  // The pages a print would send, for the preview and for checks.
  LaidDocument Preparar(const TNFe* NFE = nullptr, bool pdf = false);
  LaidDocument PrepararEvento(const TInfEventoCollectionItem& AEvento, const TNFe* NFE = nullptr);
  LaidDocument PrepararInutilizacao(const TinutNFe& AInutNFe, const TNFe* NFE = nullptr);
  // The document an event prints with: NFE when given or when the linked component holds
  // none, else the first listed one whose key is the event's, else none.
  const TNFe* DocumentoDoEvento(const TInfEvento& AEvento, const TNFe* NFE) const;

 private:
  std::vector<const TNFe*> Documentos(const TNFe* NFE);
  // The form for one document's PDF: the kept one of the layout, taken over for the document,
  // or a new one (kept when its layout can be kept; else in `avulsa`, for this document only).
  TfrlDANFeRL& FormaDoPDF(const TNFe& nfe, std::unique_ptr<TfrlDANFeRL>& avulsa);
  TZeltNFe& ComponenteVinculado() const;

  std::shared_ptr<ReportFonts> fonts_;
  IPrintSink* sink_ = nullptr;
  TFonte fonte_;
  bool exibeEAN_ = false;
  std::unique_ptr<TfrlDANFeRL> forma_;
  TkdwTipoImpressao tipoForma_ = tiRetrato;
};

}  // namespace jox
