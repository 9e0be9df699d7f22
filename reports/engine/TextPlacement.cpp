#include "reports/engine/TextPlacement.h"

#include "reports/engine/ReportFonts.h"

namespace jox {

std::vector<PlacedLine> PlaceLines(const LaidItem& item, ReportFonts& fonts) {
  std::vector<PlacedLine> out;
  PlaceLines(item, fonts, out);
  return out;
}

void PlaceLines(const LaidItem& item, ReportFonts& fonts, std::vector<PlacedLine>& out) {
  out.clear();
  const bool rotated = item.rotation == 90;
  // Along the text and across it.
  const double along = rotated ? item.box.height() : item.box.width();
  const double across = rotated ? item.box.width() : item.box.height();
  const double originAlong = rotated ? 0 : item.box.left();
  const double originAcross = rotated ? 0 : item.box.top();
  const double lh = item.lineHeight > 0 ? item.lineHeight : fonts.LineHeight(item.font);
  const double block = lh * static_cast<double>(item.lines.size());
  double first = 0;
  if (item.valign == VAlign::Center) first = (across - block) / 2;
  else if (item.valign == VAlign::Bottom) first = across - block;
  const double ascent = fonts.Ascent(item.font);
  for (std::size_t i = 0; i < item.lines.size(); ++i) {
    PlacedLine p;
    p.text = item.lines[i];
    p.width = fonts.TextWidth(item.font, p.text);
    double x = 0;
    if (item.align == HAlign::Right) x = along - p.width;
    else if (item.align == HAlign::Center) x = (along - p.width) / 2;
    p.x = originAlong + x;
    p.baseline = originAcross + first + lh * static_cast<double>(i) + ascent;
    out.push_back(p);
  }
}

}  // namespace jox
