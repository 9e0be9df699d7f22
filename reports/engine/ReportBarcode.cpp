/*
 * Lays a barcode as one item that pairs the cached symbol with the box its bars fill.
 */
#include "reports/engine/ReportBarcode.h"

#include "reports/engine/ReportFonts.h"

namespace jox {

void ReportBarcode::Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const {
  if (data.empty()) return;
  std::shared_ptr<const BarcodeModules> bars = fonts.Code128(data);
  LaidItem b;
  b.kind = LaidItem::Kind::Barcode;
  b.name = name;
  b.box = box;
  if (quietZone > 0) {
    // With 90 columns, a quiet zone of 10 and width 220, a module is 2 wide and the bars take 180.
    const double module = box.width() / (bars->columns + 2.0 * quietZone);
    b.box = QRectF(box.left() + module * quietZone, box.top(), module * bars->columns, box.height());
  }
  b.bars = std::move(bars);
  out.push_back(std::move(b));
}

}  // namespace jox
