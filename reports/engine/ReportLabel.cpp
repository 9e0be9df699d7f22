#include "reports/engine/ReportLabel.h"

#include "reports/engine/ReportFonts.h"

namespace jox {

double ReportLabel::TextWidth(ReportFonts& fonts) const {
  return fonts.TextWidth(font, text);
}

void ReportLabel::ApplyAutoSize(ReportFonts& fonts) {
  double w = TextWidth(fonts);
  double h = fonts.LineHeight(font);
  if (rotation == 90) std::swap(w, h);
  if (align == HAlign::Right) left = Right() - w;
  else if (align == HAlign::Center) left += (width - w) / 2;
  width = w;
  height = h;
}

void ReportLabel::Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const {
  QRectF r = box;
  if (autoSize) {
    double w = TextWidth(fonts);
    double h = fonts.LineHeight(font);
    if (rotation == 90) std::swap(w, h);
    if (align == HAlign::Right) r.setLeft(r.right() - w);
    else if (align == HAlign::Center) r.setLeft(r.left() + (r.width() - w) / 2);
    r.setWidth(w);
    r.setHeight(h);
  }
  if (fill) out.push_back(LaidItem::Fill(name, r, *fill));
  if (text.empty()) return;
  LaidItem t;
  t.kind = LaidItem::Kind::Text;
  t.name = name;
  t.box = r;
  t.lines = {text};
  t.font = font;
  t.color = color;
  t.align = align;
  t.valign = valign;
  t.lineHeight = fonts.LineHeight(font);
  t.rotation = rotation;
  out.push_back(std::move(t));
}

}  // namespace jox
