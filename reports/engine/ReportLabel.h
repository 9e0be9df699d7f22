#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reports/engine/ReportElement.h"
#include "reports/engine/TextFit.h"

namespace jox {

// One line of text in its box. A text too long for the box is fitted to it (TextFit::Line):
// made smaller, then wrapped, and only an unfitting text other than a number ends with "…"; in
// a growing band a number's box grows by the lines it wraps to. Made smaller, it keeps
// TextFit::kClearance free at the end of its box it is not set against. Auto-size fits the box to
// the text instead (keeping the side the alignment holds); rotation 90 reads from bottom to top.
// Made smaller, it keeps the baseline it has at its own size on the side it is set against.
class ReportLabel final : public ReportElement {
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

  // The text fitted to its box's length, as it is laid there when the box is deep enough.
  const FittedText& Fit(ReportFonts& fonts) const;

  double NeededHeight(ReportFonts& fonts) const override;

  void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const override;

 private:
  const FittedText& Fitted(ReportFonts& fonts, double along) const;

  mutable FitCache fit_;
};

}  // namespace jox
