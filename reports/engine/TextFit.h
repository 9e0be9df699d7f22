#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "reports/engine/FontSpec.h"
#include "reports/engine/LaidDocument.h"

namespace jox {

class ReportFonts;

// A text as it goes into its box: the font it takes there and its lines.
struct FittedText {
  FontSpec font;
  std::vector<std::string> lines;
  double lineHeight = 0;
  double Height() const { return lineHeight * static_cast<double>(lines.size()); }
};

// How every text of the forms fits its box, so that nothing is drawn outside it or over its
// neighbour and nothing is lost without a sign. A text too wide for its box is made smaller,
// down to 5 points; one that is still too wide wraps inside its box. A number is never cut or
// shortened: it wraps only after a thousands separator, and where its box cannot grow it is
// made smaller still. A mail address wraps only after its "@" or a dot, and one alone in its
// box is never cut. A piece of either that breaks nowhere else is made smaller, below 5 points
// if need be, until it fits. Any other text that still does not fit ends with "…", never
// inside a mail address's name.
class TextFit {
 public:
  // The size a text is made smaller to before it wraps: 5 points.
  static constexpr double kMinimumSize = 5 * 96.0 / 72.0;
  // What a text made smaller to fit keeps free at the ends of its box it is not set against
  // (both for a centred one), which it would otherwise reach: 0.4 mm, as far as the forms'
  // values stand from their column's rule.
  static constexpr double kClearance = 0.4 * 96.0 / 25.4;
  // The length a text set by `align` fits into once it is known to be made smaller.
  static double ClearedLength(double length, HAlign align) {
    return length - (align == HAlign::Center ? 2 : 1) * kClearance;
  }
  static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

  // A one-line text (its own line breaks kept) along a box `along` long and `across` deep.
  static FittedText Line(ReportFonts& fonts, const FontSpec& font, std::string_view text, double along,
                         double across = kUnlimited);
  // A text that wraps to `width`; a box of `height` takes whole lines only.
  static FittedText Block(ReportFonts& fonts, const FontSpec& font, std::string_view text, double width,
                          double height = kUnlimited);

  // The two steps of each, for callers that keep the first (it depends on the width alone):
  // the fit to the box's length, then to its depth.
  static void LineDepth(ReportFonts& fonts, FittedText& fit, std::string_view text, double along, double across);
  static void BlockDepth(ReportFonts& fonts, FittedText& fit, std::string_view text, double width, double height);

  // A laid text made smaller than its own font `own` keeps the baseline its line nearest the
  // side it is set against has at that size: set against the bottom, its smaller letters, with
  // their shorter descent, stand no nearer the rule under its box than its neighbours' at their
  // own size; set against the top, with their shorter rise, no nearer the rule over it. Its box
  // ends that much higher, or begins that much lower, as far as its lines leave room.
  static void KeepBaseline(ReportFonts& fonts, const FontSpec& own, LaidItem& text);
};

// An element's text fitted to its box's length, kept while text, font, length and alignment
// stay the same: a growing row measures its texts for its height and then lays them, and a
// kept form's captions are fitted once for every document.
class FitCache {
 public:
  FitCache() = default;
  FitCache(const FitCache&) = default;
  // An element set equal to another keeps what it fitted: Get checks that it still holds.
  FitCache& operator=(const FitCache&) { return *this; }

  template <class Make>
  const FittedText& Get(std::string_view text, const FontSpec& font, double length, HAlign align,
                        Make make) {
    if (!valid_ || length != length_ || align != align_ || !(font == font_) || text != text_) {
      fit_ = make();
      text_.assign(text);
      font_ = font;
      length_ = length;
      align_ = align;
      valid_ = true;
    }
    return fit_;
  }

 private:
  bool valid_ = false;
  std::string text_;
  FontSpec font_;
  double length_ = 0;
  HAlign align_ = HAlign::Left;
  FittedText fit_;
};

}  // namespace jox
