#include "reports/engine/ReportMemo.h"

#include <algorithm>
#include <cmath>

#include "reports/engine/ReportFonts.h"

namespace jox {

std::vector<std::string> ReportMemo::Lines(ReportFonts& fonts) const {
  if (text.empty()) return {};
  return fonts.Wrap(font, text, width);
}

double ReportMemo::TextHeight(ReportFonts& fonts) const {
  auto n = std::max<std::size_t>(1, Lines(fonts).size());
  return static_cast<double>(n) * fonts.LineHeight(font);
}

double ReportMemo::NeededHeight(ReportFonts& fonts) const {
  return autoHeight ? TextHeight(fonts) : height;
}

void ReportMemo::Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const {
  LayLines(fonts, box, 0, static_cast<std::size_t>(-1), out);
}

void ReportMemo::LayLines(ReportFonts& fonts, const QRectF& box, std::size_t first,
                          std::size_t count, std::vector<LaidItem>& out) const {
  if (fill) out.push_back(LaidItem::Fill(name, box, *fill));
  std::vector<std::string> lines = Lines(fonts);
  if (first >= lines.size()) return;
  double lh = fonts.LineHeight(font);
  std::size_t n = std::min(count, lines.size() - first);
  // Only whole lines are drawn.
  if (!autoHeight) n = std::min(n, static_cast<std::size_t>(std::floor(box.height() / lh + 1e-9)));
  if (n == 0) return;
  LaidItem t;
  t.kind = LaidItem::Kind::Text;
  t.name = name;
  t.box = box;
  t.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(first),
                 lines.begin() + static_cast<std::ptrdiff_t>(first + n));
  t.font = font;
  t.color = color;
  t.align = align;
  t.valign = valign;
  t.lineHeight = lh;
  out.push_back(std::move(t));
}

}  // namespace jox
