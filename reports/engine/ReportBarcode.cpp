#include "reports/engine/ReportBarcode.h"

#include "reports/engine/BarcodeEncoder.h"

namespace jox {

void ReportBarcode::Lay(ReportFonts&, const QRectF& box, std::vector<LaidItem>& out) const {
  if (data.empty()) return;
  if (!encoded_ || encodedData_ != data) {
    encoded_ = std::make_shared<BarcodeModules>(BarcodeEncoder::Code128(data));
    encodedData_ = data;
  }
  LaidItem b;
  b.kind = LaidItem::Kind::Barcode;
  b.name = name;
  b.box = box;
  if (quietZone > 0) {
    const double module = box.width() / (encoded_->columns + 2.0 * quietZone);
    b.box = QRectF(box.left() + module * quietZone, box.top(), module * encoded_->columns, box.height());
  }
  b.bars = encoded_;
  out.push_back(std::move(b));
}

}  // namespace jox
