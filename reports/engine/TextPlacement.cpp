/*
 * Turns a laid text item into drawing positions: LineFrame reduces box, alignment and rotation to
 * an origin and a first-line offset, and PlaceLines measures each line and asks the frame for its
 * x and baseline. The placed texts are views, so the characters behind the item's lines must
 * outlive them.
 */
#include "reports/engine/TextPlacement.h"

#include "reports/engine/ReportFonts.h"

namespace jox {

std::vector<PlacedLine> PlaceLines(const LaidItem& item, ReportFonts& fonts) {
  std::vector<PlacedLine> out;
  PlaceLines(item, fonts, out);
  return out;
}

LineFrame::LineFrame(const LaidItem& item, ReportFonts& fonts)
    : LineFrame(item, item.lineHeight > 0 ? item.lineHeight : fonts.LineHeight(item.font),
                fonts.Ascent(item.font)) {}

LineFrame::LineFrame(const LaidItem& item, double lineHeight, double ascent)
    : align_(item.align), lh_(lineHeight), ascent_(ascent) {
  const bool rotated = item.rotation == 90;
  // Along the text and across it.
  along_ = rotated ? item.box.height() : item.box.width();
  const double across = rotated ? item.box.width() : item.box.height();
  originAlong_ = rotated ? 0 : item.box.left();
  originAcross_ = rotated ? 0 : item.box.top();
  const double block = lh_ * static_cast<double>(item.lines.size());
  // A block deeper than its box gets a negative offset: 30 deep in 20 starts at -5 when centred
  // and at -10 when set against the bottom.
  if (item.valign == VAlign::Center) first_ = (across - block) / 2;
  else if (item.valign == VAlign::Bottom)
    first_ = across - block;
}

double LineFrame::X(double width) const {
  double x = 0;
  if (align_ == HAlign::Right) x = along_ - width;
  else if (align_ == HAlign::Center) x = (along_ - width) / 2;
  return originAlong_ + x;
}

void PlaceLines(const LaidItem& item, ReportFonts& fonts, std::vector<PlacedLine>& out) {
  out.clear();
  const LineFrame frame(item, fonts);
  for (std::size_t i = 0; i < item.lines.size(); ++i) {
    PlacedLine p;
    p.text = item.lines[i];
    p.width = fonts.TextWidth(item.font, p.text);
    p.x = frame.X(p.width);
    p.baseline = frame.Baseline(i);
    out.push_back(p);
  }
}

}  // namespace jox
