#pragma once

#include <string_view>
#include <vector>

#include "reports/engine/LaidDocument.h"

namespace jox {

class ReportFonts;

// Where each line of a text item is drawn. For unrotated text x and baseline are page
// pixels; for text rotated by 90 degrees they are measured from the box's bottom left corner,
// x upwards along the text and baseline to the right across it.
struct PlacedLine {
  std::string_view text;
  double x = 0;
  double baseline = 0;
  double width = 0;
};

// The frame the lines of a text item are placed in: where a line of a given width starts and
// where each line's baseline lies (the same coordinates as PlacedLine).
class LineFrame {
 public:
  LineFrame(const LaidItem& item, ReportFonts& fonts);
  // With the font's line height (or the item's own) and ascent already measured.
  LineFrame(const LaidItem& item, double lineHeight, double ascent);
  double X(double width) const;
  double Baseline(std::size_t line) const { return originAcross_ + first_ + lh_ * static_cast<double>(line) + ascent_; }

 private:
  HAlign align_;
  double along_, originAlong_, originAcross_, first_ = 0, lh_, ascent_;
};

std::vector<PlacedLine> PlaceLines(const LaidItem& item, ReportFonts& fonts);
// The same into a list kept by the caller (one per page rather than one per text).
void PlaceLines(const LaidItem& item, ReportFonts& fonts, std::vector<PlacedLine>& out);

}  // namespace jox
