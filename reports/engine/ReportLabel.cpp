/*
 * Fits a text to the length of its box and emits it as one text item, after a background fill when
 * one is set. NeededHeight and Lay share the fitting held in fit_, asked for by text, font, length
 * and alignment. An auto-size text skips the fitting and gets its rectangle from the font's
 * measures.
 */
#include "reports/engine/ReportLabel.h"

#include <algorithm>

#include "reports/engine/ReportFonts.h"

namespace jox {

double ReportLabel::TextWidth(ReportFonts& fonts) const {
  return fonts.TextWidth(font, text);
}

const FittedText& ReportLabel::Fitted(ReportFonts& fonts, double along) const {
  return fit_.Get(text, font, along, align, [&] {
    FittedText t = TextFit::Line(fonts, font, text, along);
    // Only a text that came out smaller is fitted again to the cleared length, so one that fits at
    // its own size may use the whole box.
    if (t.font.size < font.size)
      t = TextFit::Line(fonts, font, text, TextFit::ClearedLength(along, align));
    return t;
  });
}

const FittedText& ReportLabel::Fit(ReportFonts& fonts) const {
  return Fitted(fonts, rotation == 90 ? height : width);
}

double ReportLabel::NeededHeight(ReportFonts& fonts) const {
  // Only a number grows its row: any other text wraps inside its own box, so it never runs
  // over what stands under it. Its box grows by the lines it wraps to, so that its last line
  // keeps the room the box leaves under one line.
  if (text.empty() || autoSize || rotation == 90 || !ReportFonts::IsNumber(text)) return height;
  const FittedText& fit = Fitted(fonts, width);
  // A height of 20 with three lines of 12 gives 20 + 2 * 12 = 44.
  if (fit.lines.size() > 1) return height + fit.lineHeight * static_cast<double>(fit.lines.size() - 1);
  return std::max(height, fit.Height());
}

void ReportLabel::Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const {
  QRectF r = box;
  if (autoSize) {
    double w = TextWidth(fonts);
    double h = fonts.LineHeight(font);
    if (rotation == 90) std::swap(w, h);
    // setLeft keeps the right edge, so the width must be set afterwards: a text 40 wide centred in
    // 0..100 gets left 30, then right 70.
    if (align == HAlign::Right) r.setLeft(r.right() - w);
    else if (align == HAlign::Center) r.setLeft(r.left() + (r.width() - w) / 2);
    r.setWidth(w);
    r.setHeight(h);
  }
  if (fill) out.push_back(LaidItem::Fill(name, r, *fill));
  if (text.empty()) return;
  // A reference into out: nothing may be added to out while t is in use, hence the fill goes in
  // first.
  LaidItem& t = out.emplace_back();
  t.kind = LaidItem::Kind::Text;
  t.name = name;
  t.box = r;
  if (autoSize) {
    t.lines.push_back(text);
    t.font = font;
    t.lineHeight = fonts.LineHeight(font);
  } else {
    const bool turned = rotation == 90;
    const double along = turned ? r.height() : r.width();
    const double across = turned ? r.width() : r.height();
    const FittedText& fit = Fitted(fonts, along);
    t.madeSmallerToFit = fit.font.size < font.size;
    if (fit.Height() > across + 1e-6) {
      // The shared fitting stays untouched; a copy is confined to the depth, with the same length
      // it was fitted to.
      FittedText confined = fit;
      TextFit::LineDepth(fonts, confined, text,
                         t.madeSmallerToFit ? TextFit::ClearedLength(along, align) : along, across);
      t.lines = std::move(confined.lines);
      t.font = confined.font;
      t.lineHeight = confined.lineHeight;
    } else {
      t.lines = fit.lines;
      t.font = fit.font;
      t.lineHeight = fit.lineHeight;
    }
  }
  t.color = color;
  t.align = align;
  t.valign = valign;
  t.rotation = rotation;
  if (t.madeSmallerToFit && rotation == 0) TextFit::KeepBaseline(fonts, font, t);
}

}  // namespace jox
