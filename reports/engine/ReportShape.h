#pragma once

#include <cstdint>
#include <optional>

#include "reports/engine/ReportElement.h"

namespace jox {

// A rectangle: a frame (pen only), a filled area (fill only) or both.
class ReportShape : public ReportElement {
 public:
  using ReportElement::ReportElement;

  std::optional<std::uint32_t> fill;
  std::optional<std::uint32_t> pen = 0x000000;
  double penWidth = 1;

  void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const override;
};

}  // namespace jox
