#include "model/TextUtils.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

TEST(TextUtils, RemoveAccentsFoldsLatin1AndBlanksTheRest) {
  EXPECT_EQ(RemoveAccents("AÇÃO árvore ÊXITO"), "ACAO arvore EXITO");
  EXPECT_EQ(RemoveAccents("ß Ø ø × ÷ Þ þ"), "B 0 0 x / b b");
  // Characters outside Latin-1 become one blank each; CR, LF and BS stay; TAB does not.
  EXPECT_EQ(RemoveAccents("a€b\tc\r\nd\b"), "a b c\r\nd\b");
}

TEST(TextUtils, XmlEscapeCoversTheFiveCharacters) {
  EXPECT_EQ(XmlEscape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
}

TEST(TextUtils, PadLeftKeepsTheFirstCharactersOfALongerText) {
  EXPECT_EQ(PadLeft("12", 5), "00012");
  EXPECT_EQ(PadLeft("123456", 4), "1234");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadLeft("ção", 4, ' '), " ção");
  EXPECT_EQ(IntToZeroPadded(7, 3), "007");
}

TEST(TextUtils, SameTextIgnoresCaseOfAsciiAndLatin1Only) {
  EXPECT_TRUE(SameText("2b", "2B"));
  EXPECT_TRUE(SameText("ação", "AÇÃO"));
  EXPECT_FALSE(SameText(" 1", "1"));
  EXPECT_FALSE(SameText("1", "11"));
  EXPECT_EQ(UpperCase("çé"), "ÇÉ");
}

TEST(TextUtils, Utf8Helpers) {
  EXPECT_EQ(Utf8Length("ação"), 4u);
  EXPECT_EQ(Utf8Mid("ação", 1, 2), "çã");
  EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
  EXPECT_EQ(OnlyNumbers("12.345/0001-x9"), "1234500019");
  EXPECT_EQ(ReplaceAll("a&&b&&", "&&", "&"), "a&b&");
  std::size_t pos = 0;
  EXPECT_EQ(Utf8Next("\xC3", pos), U'\uFFFD');  // truncated sequence
}

}  // namespace
}  // namespace jox
