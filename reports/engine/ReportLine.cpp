#include "reports/engine/ReportLine.h"

namespace jox {

void ReportLine::Lay(ReportFonts&, const QRectF& box, std::vector<LaidItem>& out) const {
  // Made in place: a page holds thousands of lines.
  LaidItem& l = out.emplace_back();
  l.kind = LaidItem::Kind::Line;
  l.name = name;
  l.box = box;
  l.penWidth = penWidth;
  l.dotted = dotted;
  l.color = color;
  // The pen covers the pixels from the box's edge inwards.
  double half = penWidth / 2;
  if (orientation == Orientation::Horizontal) {
    l.p1 = QPointF(box.left(), box.top() + half);
    l.p2 = QPointF(box.right(), box.top() + half);
  } else {
    l.p1 = QPointF(box.left() + half, box.top());
    l.p2 = QPointF(box.left() + half, box.bottom());
  }
}

}  // namespace jox
