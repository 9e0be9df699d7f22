#pragma once

#include <memory>
#include <string>

#include "reports/engine/ReportElement.h"

namespace jox {

// A Code 128 barcode stretched over its box, less the quiet zones kept white at its ends.
class ReportBarcode : public ReportElement {
 public:
  using ReportElement::ReportElement;

  std::string data;
  // Modules left white at each end inside the box (a reader needs ten beside the bars).
  int quietZone = 0;

  void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const override;

 private:
  // The last encoding, kept while the data stays the same (headers repeat on every page).
  mutable std::string encodedData_;
  mutable std::shared_ptr<const BarcodeModules> encoded_;
};

}  // namespace jox
