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

  // The symbol comes from the fonts' store of encodings (headers repeat on every page, and a
  // document's PDF and print draw the same key).
  void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const override;
};

}  // namespace jox
