#pragma once

#include <cstdint>

#include "reports/engine/ReportElement.h"

namespace jox {

// A horizontal line along the top of its box or a vertical one along its left side, one pen
// wide (the box's other side is the line's length).
class ReportLine : public ReportElement {
 public:
  enum class Orientation { Horizontal, Vertical };

  using ReportElement::ReportElement;

  Orientation orientation = Orientation::Horizontal;
  double penWidth = 1;
  bool dotted = false;
  std::uint32_t color = 0x000000;

  void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const override;
};

}  // namespace jox
