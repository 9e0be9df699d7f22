#include <gtest/gtest.h>

#include "ReportsTestSupport.h"
#include "reports/engine/ReportFonts.h"

namespace jox {
namespace {

// Arial's published metrics, which the Liberation fonts copy (2048 units per em): H 1479,
// space 569, A 1366, i 455; ascent 1854 and descent 434 (Windows values).
TEST(ReportFonts, MeasuresWithTheMetricsOfTheOriginalFamilies) {
  auto fonts = test::Fonts();
  FontSpec arial{"Arial", 2048};
  EXPECT_DOUBLE_EQ(fonts->TextWidth(arial, "H H"), 1479 + 569 + 1479);
  EXPECT_DOUBLE_EQ(fonts->TextWidth({"Arial", 8}, "AAAA"), 4 * 1366 * 8 / 2048.0);
  // Arial 9 px: 1854 × 9 / 2048 = 8.15 and 434 × 9 / 2048 = 1.91 give 8 + 2.
  EXPECT_DOUBLE_EQ(fonts->LineHeight({"Arial", 9}), 10);
  // Times New Roman 9 px: 1825 and 443 of 2048 give 8 + 2.
  EXPECT_DOUBLE_EQ(fonts->LineHeight({"Times New Roman", 9}), 10);
  // Courier New and Lucida Console are monospaced: every character is as wide as another.
  EXPECT_DOUBLE_EQ(fonts->TextWidth({"Courier New", 10}, "iiii"), fonts->TextWidth({"Courier New", 10}, "WWWW"));
  EXPECT_DOUBLE_EQ(fonts->TextWidth({"Lucida Console", 10}, "iiii"), fonts->TextWidth({"Lucida Console", 10}, "WWWW"));
  // Bold is its own file with its own widths.
  EXPECT_GT(fonts->TextWidth({"Arial", 10, true}, "DANFE"), fonts->TextWidth({"Arial", 10}, "DANFE"));
}

TEST(ReportFonts, WrapsAtBlanksAndLineBreaks) {
  auto fonts = test::Fonts();
  FontSpec f{"Arial", 8};
  // "AAAA" is 21.3 px wide, "AAAA BBBB" 44.9 px: a 30 px line holds one word.
  struct Caso {
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  const Caso casos[] = {
      {"AAAA BBBB CCCC", 30, {"AAAA", "BBBB", "CCCC"}},
      {"AAAA BBBB CCCC", 50, {"AAAA BBBB", "CCCC"}},
      {"AAAA\r\nBBBB\rCCCC\nDDDD", 500, {"AAAA", "BBBB", "CCCC", "DDDD"}},
      {"AAAA\r\n\r\nBBBB", 500, {"AAAA", "", "BBBB"}},
      // A word wider than the line is cut where the line is full (5 A's are 26.7 px).
      {"AAAAAAAAAA", 30, {"AAAAA", "AAAAA"}},
      // Blanks where the line breaks are dropped.
      {"AAAA     BBBB", 30, {"AAAA", "BBBB"}},
      {"", 30, {""}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fonts->Wrap(f, c.text, c.width), c.lines);
  }
}

TEST(ReportFonts, MissingFontFileNamesTheFile) {
  ReportFonts fonts({"/nonexistent"});
  try {
    fonts.TextWidth({"Times New Roman", 9}, "x");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Fonte não encontrada: LiberationSerif-Regular.ttf");
  }
}

}  // namespace
}  // namespace jox
