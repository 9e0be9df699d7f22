/*
 * Checks that ParseInteger gives a number only when the whole text is a decimal integer that fits
 * the requested type and the caller's range, if given, and std::nullopt otherwise. Malformed texts
 * come first, then values at and just past the limits, then accepted forms. The tests share no
 * state.
 */
#include "platform/ParseNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace jox {
namespace {

// Hostile texts as a record, a setting, a folder's name or an answer may hold them: none is a
// number, none throws. The limits are the types' own (2^63 - 1 = 9223372036854775807,
// 2^31 - 1 = 2147483647, 2^32 - 1 = 4294967295).
TEST(ParseNumber, TextsThatAreNoWholeDecimalNumberGiveNone) {
  const std::string naoUtf8("1\xff\xfe", 3);
  // The explicit length keeps the zero byte and the 3 after it; without it the string would end at
  // "12", a valid number.
  const std::string comNulo("12\0003", 4);
  const std::string longo(5000, '7');
  const char* casos[] = {"",    "-",    "+1",  " 12", "12 ", "12x",   "x12", "1e9",  "1.0",
                         "1,0", "0x1F", "--1", "+-1", "\t1", "1\r\n", "١٢",  "1_000"};
  for (const char* c : casos) {
    SCOPED_TRACE(c);
    EXPECT_EQ(ParseInteger<int>(c), std::nullopt);
    EXPECT_EQ(ParseInteger<std::int64_t>(c), std::nullopt);
  }
  for (const std::string& c : {naoUtf8, comNulo, longo}) {
    EXPECT_EQ(ParseInteger<int>(c), std::nullopt);
    EXPECT_EQ(ParseInteger<std::int64_t>(c), std::nullopt);
  }
}

TEST(ParseNumber, ValuesBeyondTheTypeOrTheRangeGiveNone) {
  EXPECT_EQ(ParseInteger<std::int64_t>("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(ParseInteger<std::int64_t>("9223372036854775808"), std::nullopt);
  // As many digits as the largest value, 19, so counting digits would not catch it.
  EXPECT_EQ(ParseInteger<std::int64_t>("9999999999999999999"), std::nullopt);
  EXPECT_EQ(ParseInteger<std::int64_t>("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ParseInteger<int>("2147483647"), 2147483647);
  EXPECT_EQ(ParseInteger<int>("2147483648"), std::nullopt);
  EXPECT_EQ(ParseInteger<unsigned>("4294967295"), 4294967295u);
  EXPECT_EQ(ParseInteger<unsigned>("4294967296"), std::nullopt);
  // An unsigned type takes no sign at all.
  EXPECT_EQ(ParseInteger<unsigned>("-1"), std::nullopt);
  // Zero would fit; the sign alone refuses it, while int reads the same text as 0.
  EXPECT_EQ(ParseInteger<unsigned>("-0"), std::nullopt);
  // The caller's range, both ends included.
  EXPECT_EQ(ParseInteger<int>("1", 1, 65535), 1);
  EXPECT_EQ(ParseInteger<int>("65535", 1, 65535), 65535);
  EXPECT_EQ(ParseInteger<int>("0", 1, 65535), std::nullopt);
  EXPECT_EQ(ParseInteger<int>("65536", 1, 65535), std::nullopt);
  // Fits an int, so only the lower bound refuses it.
  EXPECT_EQ(ParseInteger<int>("-1", 0, 99), std::nullopt);
}

TEST(ParseNumber, WholeDecimalNumbersAreRead) {
  EXPECT_EQ(ParseInteger<int>("0"), 0);
  EXPECT_EQ(ParseInteger<int>("007"), 7);
  EXPECT_EQ(ParseInteger<int>("-12"), -12);
  EXPECT_EQ(ParseInteger<int>("-0"), 0);
  EXPECT_EQ(ParseInteger<std::int64_t>("1715352560123456789"), 1715352560123456789LL);
  // Read as a number, not as the single character '2'.
  EXPECT_EQ(ParseInteger<unsigned char>("255"), 255);
  EXPECT_EQ(ParseInteger<unsigned char>("256"), std::nullopt);
}

}  // namespace
}  // namespace jox
