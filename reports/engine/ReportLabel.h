#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reports/engine/ReportElement.h"

namespace jox {

// One line of text in its box, clipped to nothing: what does not fit is still drawn, as the
// original engine drew labels. Auto-size fits the box to the text (keeping the side the
// alignment holds); rotation 90 reads from bottom to top.
class ReportLabel : public ReportElement {
 public:
  using ReportElement::ReportElement;

  std::string text;
  FontSpec font;
  std::uint32_t color = 0x000000;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool autoSize = false;
  std::optional<std::uint32_t> fill;
  int rotation = 0;

  double TextWidth(ReportFonts& fonts) const;
  // Fits the box to the text now, as the layout does for auto-size labels.
  void ApplyAutoSize(ReportFonts& fonts);

  void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const override;
};

}  // namespace jox
