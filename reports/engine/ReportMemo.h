#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/engine/ReportElement.h"
#include "reports/engine/TextFit.h"

namespace jox {

// Text that wraps to its width (TextFit::Block); a number made smaller to fit the width keeps
// TextFit::kClearance free at the end it is not set against. A fixed memo takes the whole lines
// that fit its height, made smaller to hold them all, and ends with "…" when even that is not
// enough; an auto-height memo is as tall as its lines and makes its band grow. Made smaller, it
// keeps the baseline it has at its own size on the side it is set against.
class ReportMemo final : public ReportElement {
 public:
  using ReportElement::ReportElement;

  std::string text;
  FontSpec font;
  std::uint32_t color = 0x000000;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool autoHeight = false;
  std::optional<std::uint32_t> fill;

  // The text fitted to the width and, for a fixed memo, to a box that tall.
  FittedText Fit(ReportFonts& fonts, double boxHeight = TextFit::kUnlimited) const;
  // The height of all its lines (at least one line).
  double TextHeight(ReportFonts& fonts) const;
  double NeededHeight(ReportFonts& fonts) const override;
  void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const override;
  // Lays only lines first .. first + count - 1 of the growing text (a band split over pages).
  void LayLines(ReportFonts& fonts, const QRectF& box, std::size_t first, std::size_t count,
                std::vector<LaidItem>& out) const;

 private:
  const FittedText& Fitted(ReportFonts& fonts) const;
  // madeSmaller: the text was made smaller to fit the width (it then keeps its baseline,
  // TextFit::KeepBaseline).
  void LayFitted(ReportFonts& fonts, const FittedText& fit, const QRectF& box, std::size_t first, std::size_t count,
                 bool madeSmaller, std::vector<LaidItem>& out) const;

  mutable FitCache fit_;
};

}  // namespace jox
