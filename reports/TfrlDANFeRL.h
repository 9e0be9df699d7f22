#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reports/engine/BandReport.h"
#include "reports/engine/LaidDocument.h"
#include "reports/engine/ReportFonts.h"

namespace jox {

class TNFe;
class TZeltNFeDANFeRL;

// Base of the DANFE layouts: one form per document, owning its band report, with the two
// operations every layout offers: print several documents as one chained job (page numbers
// restart with each document) and save one document as a PDF file.
class TfrlDANFeRL {
 public:
  TfrlDANFeRL(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts);
  virtual ~TfrlDANFeRL();
  TfrlDANFeRL(const TfrlDANFeRL&) = delete;
  TfrlDANFeRL& operator=(const TfrlDANFeRL&) = delete;

  BandReport& RLNFe() { return rlNFe_; }

  // A form kept from document to document: building its hundreds of elements costs as much as
  // laying them out. GuardarDesenho, right after the form is made, keeps its design; each
  // Reaproveitar then puts every band and element back as designed, the form's own state as
  // made, and takes the document, so nothing of the one before can show. False when the form
  // cannot be kept (a layout whose own state is not known here, an element of an unknown
  // kind, or bands added since): such a form is made anew for each document.
  bool GuardarDesenho();
  bool Reaproveitar(const TNFe& ANFe);

  // Makes the form of one layout for one document.
  using Fabrica = std::function<std::unique_ptr<TfrlDANFeRL>(TZeltNFeDANFeRL&, const TNFe&, ReportFonts&)>;

  // The pages of the documents as one job, prepared for printing (pdf false) or for a PDF
  // file (pdf true: the layouts' PDF width correction applies).
  static LaidDocument Preparar(TZeltNFeDANFeRL& ADANFe, const std::vector<const TNFe*>& ANotas,
                               const Fabrica& layout, bool pdf);
  // Prints, or previews with MostraPreview, the documents as one job; nothing for none.
  static void Imprimir(TZeltNFeDANFeRL& ADANFe, const std::vector<const TNFe*>& ANotas,
                       const Fabrica& layout);
  // Writes one document's PDF with its document information.
  static void SalvarPDF(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, const std::string& AFile,
                        const Fabrica& layout);
  // SalvarPDF, giving also the pages a print of the document gives, made from the PDF's where
  // its narrowed value fields changed nothing but their widths (see CopiaImpressa).
  static std::optional<LaidDocument> SalvarPDFComCopia(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe,
                                                       const std::string& AFile,
                                                       const Fabrica& layout);
  // The same two through a form already made (a kept one, see Reaproveitar).
  static void SalvarPDF(TZeltNFeDANFeRL& ADANFe, TfrlDANFeRL& form, const TNFe& ANFe,
                        const std::string& AFile);
  static std::optional<LaidDocument> SalvarPDFComCopia(TZeltNFeDANFeRL& ADANFe, TfrlDANFeRL& form,
                                                       const TNFe& ANFe, const std::string& AFile);
  // Prints, or previews with MostraPreview, one document's pages already laid out.
  static void ImprimirCopia(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, const LaidDocument& copia);

  // The document being printed: a kept form takes each document in turn (Reaproveitar).
  const TNFe* fpNFe;
  TZeltNFeDANFeRL& fpDANFe;
  // Colour of the alternate item rows: a fixed light grey.
  std::uint32_t fpCorDestaqueProdutos = 0xE5E5E5;
  // Narrows the self-sizing value fields while a PDF is written.
  int fpAuxDiferencaPDF = 0;
  int fpQuantItens = 0;

 protected:
  // Puts the layout's own state (what its preparation sets beside the bands) back as the
  // constructor left it; false when the layout does not know it, and so cannot be kept.
  virtual bool ReiniciarEstado() { return false; }

  // Narrows a value field by fpAuxDiferencaPDF, remembering it and its narrowed width.
  void EstreitarParaPDF(ReportElement& e);
  // The pages a print gives, made of the PDF's pages of this form, taken over rather than
  // copied: each field still narrowed laid again in its box as wide as printed, everything
  // else as the PDF has it. Only where no
  // such field needs another height at the printed width (the bands stand where they stood)
  // and each field, laid again narrow, gives exactly what the PDF holds of it: else nullopt,
  // and the print is laid out on its own.
  std::optional<LaidDocument> CopiaImpressa(LaidDocument&& pdf);

  ReportFonts& fonts_;
  BandReport rlNFe_;
  struct Estreitado {
    ReportElement* elemento;
    double largura;  // right after it was narrowed
  };
  std::vector<Estreitado> estreitados_;

 private:
  struct Desenho;
  std::unique_ptr<Desenho> desenho_;
};

}  // namespace jox
