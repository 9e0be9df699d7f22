/*
 * Appends one rectangle item, sharing the shape's name and pen, unless it has neither fill nor
 * pen.
 */
#include "reports/engine/ReportShape.h"

namespace jox {

void ReportShape::Lay(ReportFonts&, const QRectF& box, std::vector<LaidItem>& out) const {
  if (!fill && !pen) return;
  LaidItem& r = out.emplace_back();
  r.kind = LaidItem::Kind::Rect;
  r.name = name;
  r.box = box;
  r.fill = fill;
  r.pen = pen;
  r.penWidth = penWidth;
}

}  // namespace jox
