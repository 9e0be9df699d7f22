/*
 * Checks fixed-point decimals kept as a 64-bit count of units, ten-thousandths for Decimal4 and
 * ten decimal places for Decimal10. The tests go from text to raw count, from raw count to text,
 * and then through arithmetic, comparison and conversion to double. Rounding is half away from
 * zero in both text directions. Values outside the symmetric range are refused with an exception,
 * while TryParse reports failure by returning false.
 */
#include "model/Decimal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();  // 9223372036854775807

TEST(DecimalTest, ParseGivesTheExactValueInTenThousandths) {
  struct Caso {
    const char* text;
    std::int64_t raw;
  };
  const Caso casos[] = {
      {"0", 0},
      {"1", 10000},
      {"1.5", 15000},
      {"1,5", 15000},  // the TXT layouts write a comma
      {"-1.5", -15000},
      {"+2.25", 22500},
      {" 3.1 ", 31000},
      {".5", 5000},
      {"5.", 50000},
      {"000000000000000000000012.5", 125000},
      {"0.00005", 1},  // half a unit rounds away from zero
      {"-0.00005", -1},
      {"0.00004999", 0},   // only the first dropped digit decides
      {"1.23445", 12345},  // 12344.5 units
      {"1.23444999999", 12344},
      {"-0.00004", 0},
      {"123456789012345.6789", 1234567890123456789},
      {"922337203685477.5807", kMax},    // the largest value
      {"922337203685477.58069", kMax},   // 9223372036854775806.9 units rounds up to the largest
      {"-922337203685477.5807", -kMax},  // the range is symmetric
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Decimal4::Parse(c.text).Raw(), c.raw);
    Decimal4 viaTry;
    EXPECT_TRUE(Decimal4::TryParse(c.text, viaTry));
    EXPECT_EQ(viaTry.Raw(), c.raw);
  }
}

TEST(DecimalTest, ParseRefusesTextThatIsNotANumber) {
  // Dot and comma both act as the decimal separator, so there is no grouping: "1.000,50" has two
  // separators and is refused, as is the space in "1 000".
  const char* casos[] = {"",  "  ",   "abc", "1.2.3", "1,2.3",    "1 000", "1e5",      "-",
                         ".", "1.5x", "--1", "0x10",  "1.000,50", "+-1",   "\xc2\xbd", "1-"};
  for (const char* text : casos) {
    SCOPED_TRACE(text);
    EXPECT_THAT([&] { Decimal4::Parse(text); },
                ThrowsMessage<std::invalid_argument>(
                    StrEq(std::string("Valor decimal inválido: \"") + text + "\"")));
    // The 77 is a marker: a failed TryParse must leave the caller's value as it was.
    Decimal4 untouched = Decimal4::FromRaw(77);
    EXPECT_FALSE(Decimal4::TryParse(text, untouched));
    EXPECT_EQ(untouched.Raw(), 77);
  }
}

TEST(DecimalTest, ParseRefusesValuesBeyondTheRange) {
  // These texts are well-formed numbers, so Parse throws out_of_range rather than
  // invalid_argument. "922337203685477.58075" is 9223372036854775807.5 units and rounds to one
  // above the largest count; "1000000000000000" needs 10^19 units, and the limit is about 9.22 x
  // 10^18.
  const char* casos[] = {
      "922337203685477.5808",   // one unit above the largest
      "922337203685477.58075",  // rounding carries it over
      "-922337203685477.5808",  // the most negative int64 is not a value
      "99999999999999999999",  "1000000000000000",
  };
  for (const char* text : casos) {
    SCOPED_TRACE(text);
    EXPECT_THAT([&] { Decimal4::Parse(text); },
                ThrowsMessage<std::out_of_range>(StrEq(
                    std::string("Valor decimal fora do intervalo permitido: \"") + text + "\"")));
    Decimal4 untouched;
    EXPECT_FALSE(Decimal4::TryParse(text, untouched));
  }
}

TEST(DecimalTest, TenDecimalScaleHoldsTheLayoutsTenDecimalQuantities) {
  EXPECT_EQ(Decimal10::Parse("1.1234567890").Raw(), 11234567890);
  EXPECT_EQ(Decimal10::Parse("0,12345678905").Raw(), 1234567891);  // half away from zero
  EXPECT_EQ(Decimal10::Parse("922337203.6854775807").Raw(), kMax);
  // Ten decimals leave room for only nine whole digits: 922337204 would need 9223372040000000000
  // units, just above kMax.
  EXPECT_THROW(Decimal10::Parse("922337204"), std::out_of_range);
  EXPECT_EQ(Decimal10::Parse("12345.0000000001").ToString(10), "12345.0000000001");
  EXPECT_EQ(Decimal10::Parse("12345.0000000001").ToString(4), "12345.0000");
}

TEST(DecimalTest, ToStringWritesTheGivenDecimalsRoundingHalfAwayFromZero) {
  struct Caso {
    std::int64_t raw;
    int decimals;
    char separator;
    const char* text;
  };
  // Rounding goes by magnitude: -49 units is 0.49 of a cent and becomes zero, while -50 is exactly
  // half a cent and becomes -0.01. For -kMax with no decimals, the dropped .5807 is above half, so
  // the last digits go from 477 to 478. Asking for more decimals than the scale holds pads with
  // zeros.
  const Caso casos[] = {
      {12345, 4, '.', "1.2345"},
      {12345, 2, '.', "1.23"},  // 1.2345: the dropped 0.45 cent is below half
      {12350, 2, '.', "1.24"},  // 1.235: exactly half goes up
      {-12350, 2, '.', "-1.24"},
      {12349, 3, '.', "1.235"},
      {12345, 10, '.', "1.2345000000"},
      {12345, 0, '.', "1"},
      {15000, 0, '.', "2"},
      {-15000, 0, '.', "-2"},
      {-49, 2, '.', "0.00"},  // rounds to zero: no sign
      {-50, 2, '.', "-0.01"},
      {0, 2, '.', "0.00"},
      {12345, 2, ',', "1,23"},
      {10000000, 4, '.', "1000.0000"},  // no grouping
      {-5, 4, '.', "-0.0005"},
      {kMax, 4, '.', "922337203685477.5807"},
      {kMax, 2, '.', "922337203685477.58"},
      {-kMax, 0, '.', "-922337203685478"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Decimal4::FromRaw(c.raw).ToString(c.decimals, c.separator), c.text);
  }
  // With no arguments the text has four decimals and a dot, even when the value was read with a
  // comma.
  EXPECT_EQ(Decimal4::Parse("7,1").ToString(), "7.1000");
}

TEST(DecimalTest, ArithmeticIsExact) {
  // 0.1 + 0.2 is 0.30000000000000004 in binary floating point.
  EXPECT_EQ(Decimal4::Parse("0.1") + Decimal4::Parse("0.2"), Decimal4::Parse("0.3"));
  EXPECT_EQ(Decimal4::Parse("1.10") * 3, Decimal4::Parse("3.3"));
  EXPECT_EQ(4 * Decimal4::Parse("0.0125"), Decimal4::Parse("0.05"));
  EXPECT_EQ(Decimal4::Parse("5") - Decimal4::Parse("7.25"), Decimal4::Parse("-2.25"));
  EXPECT_EQ(-Decimal4::Parse("2.5"), Decimal4::Parse("-2.5"));
  // The constructor takes whole numbers, unlike FromRaw: Decimal4(5) is 50000 units, while
  // FromRaw(5) would be 0.0005.
  EXPECT_EQ(Decimal4(5), Decimal4::Parse("5.0000"));
  Decimal4 total;
  // Each step adds 100 units, giving exactly 1000000; binary floating point would gather rounding
  // error along the way.
  for (int i = 0; i < 10000; ++i) total += Decimal4::Parse("0.01");  // 10000 x 0.01 = 100
  EXPECT_EQ(total.ToString(2), "100.00");
  EXPECT_TRUE(Decimal4().IsZero());
}

TEST(DecimalTest, ComparisonsFollowTheValue) {
  EXPECT_EQ(Decimal4::Parse("2.50"), Decimal4::Parse("2,5"));
  EXPECT_LT(Decimal4::Parse("-1"), Decimal4::Parse("0.0001"));
  EXPECT_GT(Decimal4::Parse("10"), Decimal4::Parse("9.9999"));
  EXPECT_LE(Decimal4::Parse("3"), Decimal4(3));
  EXPECT_NE(Decimal4::Parse("0.0001"), Decimal4());
}

TEST(DecimalTest, OverflowIsRefused) {
  const std::string message = "Resultado fora do intervalo permitido para valor decimal";
  const Decimal4 largest = Decimal4::FromRaw(kMax);
  EXPECT_THAT([&] { largest + Decimal4::FromRaw(1); },
              ThrowsMessage<std::overflow_error>(StrEq(message)));
  // -largest is valid, but one unit less is the smallest int64. It fits the integer type, so
  // detecting integer overflow alone would not refuse it.
  EXPECT_THAT([&] { -largest - Decimal4::FromRaw(1); },
              ThrowsMessage<std::overflow_error>(StrEq(message)));
  // The operand is valid at 5 x 10^18 units; doubling it gives 10^19, which does not fit.
  EXPECT_THAT([&] { Decimal4::Parse("500000000000000") * 2; },
              ThrowsMessage<std::overflow_error>(StrEq(message)));
  EXPECT_THAT([&] { Decimal4(1'000'000'000'000'000); },
              ThrowsMessage<std::overflow_error>(StrEq(message)));
  EXPECT_THAT([&] { Decimal4::FromRaw(std::numeric_limits<std::int64_t>::min()); },
              ThrowsMessage<std::overflow_error>(StrEq(message)));
  Decimal4 unchanged = largest;
  // A refused += must leave its left operand unchanged, so a running total keeps its last valid
  // value.
  EXPECT_THROW(unchanged += Decimal4::FromRaw(1), std::overflow_error);
  EXPECT_EQ(unchanged, largest);
}

// The comparisons are exact, with no tolerance, so the conversion must give the same double as the
// literal.
TEST(DecimalTest, ToDoubleGivesTheNearestDouble) {
  EXPECT_EQ(Decimal4::Parse("0.1").ToDouble(), 0.1);
  EXPECT_EQ(Decimal4::Parse("-2.5").ToDouble(), -2.5);
  EXPECT_EQ(Decimal10::Parse("1.0000000001").ToDouble(), 1.0000000001);
}

}  // namespace
}  // namespace jox
