#pragma once

#include <functional>
#include <memory>
#include <string>

#include "reports/engine/BandReport.h"
#include "reports/engine/LaidDocument.h"
#include "reports/engine/ReportFonts.h"

namespace jox {

class TNFe;
class TZeltNFeDANFeRL;
struct TInfEventoCollectionItem;

// Base of the event document: one form per event, owning its band report, with the two
// operations its layout offers: print (or preview) one event, and save it as a PDF file. The
// NF-e the event refers to is optional; without it the issuer and recipient are left out.
class TfrlDANFeEventoRL {
 public:
  TfrlDANFeEventoRL(TZeltNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento, const TNFe* ANFe,
                    ReportFonts& fonts);
  virtual ~TfrlDANFeEventoRL() = default;
  TfrlDANFeEventoRL(const TfrlDANFeEventoRL&) = delete;
  TfrlDANFeEventoRL& operator=(const TfrlDANFeEventoRL&) = delete;

  BandReport& RLEvento() { return rlEvento_; }

  using Fabrica = std::function<std::unique_ptr<TfrlDANFeEventoRL>(TZeltNFeDANFeRL&, const TInfEventoCollectionItem&,
                                                                    const TNFe*, ReportFonts&)>;

  // The pages of one event.
  static LaidDocument Preparar(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento,
                               const TNFe* ANFe);
  // Prints, or previews with MostraPreview.
  static void Imprimir(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento,
                       const TNFe* ANFe);
  // With the NF-e, the file's information names it: "Evento - Nota fiscal nº " and its number,
  // and the keywords of the DANFE's file.
  static void SalvarPDF(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento,
                        const TNFe* ANFe, const std::string& AFile);

  const TNFe* fpNFe;
  TZeltNFeDANFeRL& fpDANFe;
  const TInfEventoCollectionItem& fpEventoNFe;

 protected:
  ReportFonts& fonts_;
  BandReport rlEvento_;
};

}  // namespace jox
