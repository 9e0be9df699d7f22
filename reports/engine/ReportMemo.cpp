/*
 * Wraps a text to the memo's width and emits its lines as one text item, after an optional fill.
 * The fitting to the width is shared through fit_, while the fitting to a height works on a copy.
 * The layouter asks NeededHeight to size the band before calling Lay; for a band split over pages
 * it calls LayLines with consecutive ranges of lines instead.
 */
#include "reports/engine/ReportMemo.h"

#include <algorithm>

#include "reports/engine/ReportFonts.h"

namespace jox {

const FittedText& ReportMemo::Fitted(ReportFonts& fonts) const {
  return fit_.Get(text, font, width, align, [&] {
    FittedText t = TextFit::Block(fonts, font, text, width);
    if (t.font.size < font.size)
      t = TextFit::Block(fonts, font, text, TextFit::ClearedLength(width, align));
    return t;
  });
}

FittedText ReportMemo::Fit(ReportFonts& fonts, double boxHeight) const {
  FittedText fit = Fitted(fonts);
  // Must be the length Fitted ended up using, and is worked out before BlockDepth is given the
  // fitting to change.
  const double w = fit.font.size < font.size ? TextFit::ClearedLength(width, align) : width;
  TextFit::BlockDepth(fonts, fit, text, w, boxHeight);
  return fit;
}

double ReportMemo::TextHeight(ReportFonts& fonts) const {
  const FittedText& fit = Fitted(fonts);
  return static_cast<double>(std::max<std::size_t>(1, fit.lines.size())) * fit.lineHeight;
}

double ReportMemo::NeededHeight(ReportFonts& fonts) const {
  if (!autoHeight) return height;
  const FittedText& fit = Fitted(fonts);
  const std::size_t lines = fit.lines.size();
  // A number's box grows by the lines it wraps to, as a label's does.
  if (lines > 1 && ReportFonts::IsNumber(text)) return height + fit.lineHeight * static_cast<double>(lines - 1);
  // This may be less than height, which ElementBox then keeps as the minimum. With height 20 and
  // three lines of 15, plain text needs 45, but a number 20 + 2 * 15 = 50.
  return static_cast<double>(std::max<std::size_t>(1, lines)) * fit.lineHeight;
}

void ReportMemo::Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const {
  if (fill) out.push_back(LaidItem::Fill(name, box, *fill));
  if (text.empty()) return;
  const FittedText& fit = Fitted(fonts);
  if (autoHeight || fit.Height() <= box.height() + 1e-6) {
    LayFitted(fonts, fit, box, 0, static_cast<std::size_t>(-1), fit.font.size < font.size, out);
  } else {
    // The flag comes from the fitting to the width, so a text reduced only for the height does not
    // count as made smaller.
    LayFitted(fonts, Fit(fonts, box.height()), box, 0, static_cast<std::size_t>(-1),
              fit.font.size < font.size, out);
  }
}

void ReportMemo::LayLines(ReportFonts& fonts, const QRectF& box, std::size_t first, std::size_t count,
                          std::vector<LaidItem>& out) const {
  // Each part of a split memo gets its own fill, as large as that part's box.
  if (fill) out.push_back(LaidItem::Fill(name, box, *fill));
  if (text.empty()) return;
  const FittedText& fit = Fitted(fonts);
  LayFitted(fonts, fit, box, first, count, fit.font.size < font.size, out);
}

void ReportMemo::LayFitted(ReportFonts& fonts, const FittedText& fit, const QRectF& box, std::size_t first,
                           std::size_t count, bool madeSmaller, std::vector<LaidItem>& out) const {
  if (first >= fit.lines.size()) return;
  // The check above keeps this subtraction from wrapping below zero. The count may exceed what is
  // left: of 10 lines, first 8 and count 5 give 2.
  const std::size_t n = std::min(count, fit.lines.size() - first);
  if (n == 0) return;
  LaidItem& t = out.emplace_back();
  t.kind = LaidItem::Kind::Text;
  t.name = name;
  t.box = box;
  t.lines.assign(fit.lines.begin() + static_cast<std::ptrdiff_t>(first),
                 fit.lines.begin() + static_cast<std::ptrdiff_t>(first + n));
  t.font = fit.font;
  t.madeSmallerToFit = madeSmaller;
  t.color = color;
  t.align = align;
  t.valign = valign;
  t.lineHeight = fit.lineHeight;
  if (madeSmaller) TextFit::KeepBaseline(fonts, font, t);
}

}  // namespace jox
