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
class TinutNFe;

// Base of the inutilização document: one form per print, owning its band report, with the
// two operations its layout offers: print (or preview), and save as a PDF file.
class TfrmNFeDAInutRL {
 public:
  TfrmNFeDAInutRL(TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe, const TNFe* ANFe, ReportFonts& fonts);
  virtual ~TfrmNFeDAInutRL() = default;
  TfrmNFeDAInutRL(const TfrmNFeDAInutRL&) = delete;
  TfrmNFeDAInutRL& operator=(const TfrmNFeDAInutRL&) = delete;

  BandReport& RLNFeInut() { return rlNFeInut_; }

  using Fabrica =
      std::function<std::unique_ptr<TfrmNFeDAInutRL>(TZeltNFeDANFeRL&, const TinutNFe&, const TNFe*, ReportFonts&)>;

  static LaidDocument Preparar(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe,
                               const TNFe* ANFe);
  // Prints, or previews with MostraPreview.
  static void Imprimir(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe, const TNFe* ANFe);
  static void SalvarPDF(const Fabrica& layout, TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe, const TNFe* ANFe,
                        const std::string& AFile);

  const TinutNFe& fpInutNFe;
  // Kept when given; the layout does not print it.
  const TNFe* fpNFe;
  TZeltNFeDANFeRL& fpDANFe;

 protected:
  ReportFonts& fonts_;
  BandReport rlNFeInut_;
};

}  // namespace jox
