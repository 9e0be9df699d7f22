/*
 * Checks how numbers become text with a decimal comma and grouping points, from doubles and from
 * exact Decimal4 values. ComLocale switches the C locale for its scope and puts the old one back,
 * so that a formatter leaning on the locale would show itself under a comma locale or a point
 * locale.
 */
#include "model/NumeroBR.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace jox {
namespace {

// Numbers keep "," and "." whatever the C locale says; the cases run under one with a decimal
// comma and one with a decimal point.
class ComLocale {
 public:
  // The name is copied because the text setlocale returns may be overwritten by the next call to
  // it.
  explicit ComLocale(const char* nome) : antes_(std::setlocale(LC_ALL, nullptr)) {
    ok = std::setlocale(LC_ALL, nome) != nullptr;
  }
  ~ComLocale() { std::setlocale(LC_ALL, antes_.c_str()); }
  bool ok = false;

 private:
  std::string antes_;
};

TEST(NumeroBR, MasksGiveTheFormsNumbers) {
  struct Caso {
    double valor;
    const char* mascara;
    const char* texto;
  };
  // Rounding follows the decimal as written: the double 2.675 lies just below that half, yet gives
  // 2,68. A value that rounds to zero loses its minus.
  const Caso casos[] = {
      {1234.5, ",0.00", "1.234,50"},
      {1234.5, "", "1.234,50"},
      {1234.5, "0", "1235"},
      {1234567.891, ",0.000", "1.234.567,891"},
      {0.5, ",0.00", "0,50"},
      {-1234.5, ",0.00", "-1.234,50"},
      {1234, "000,000,000", "000.001.234"},
      {1234.5, "+,0.00", "+1.234,50"},
      {10, "-,0.00", "-10,00"},
      {2.675, ",0.00", "2,68"},
      {0.125, ",0.00", "0,13"},
      {-0.001, ",0.00", "0,00"},
      {999.995, ",0.00", "1.000,00"},
      {3, ",0.0000", "3,0000"},
      {1.5, "0.##", "1,5"},
  };
  for (const char* locale : {"de_DE.UTF-8", "C"}) {
    ComLocale l(locale);
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(locale) + " " + c.mascara + " " + std::to_string(c.valor));
      EXPECT_EQ(FormatarNumeroBR(c.valor, c.mascara), c.texto);
    }
  }
}

TEST(NumeroBR, ExactDecimalsRoundHalvesAwayFromZero) {
  EXPECT_EQ(FormatarNumeroBR(Decimal4::Parse("12.345"), ",0.00"), "12,35");
  EXPECT_EQ(FormatarNumeroBR(Decimal4::Parse("-12.345"), ",0.00"), "-12,35");
  EXPECT_EQ(FormatarNumeroBR(Decimal4::Parse("1000000.0001"), ",0.00"), "1.000.000,00");
}

TEST(NumeroBR, ShortestTextWithDecimalComma) {
  ComLocale l("de_DE.UTF-8");
  EXPECT_EQ(FloatToStrBR(3), "3");
  EXPECT_EQ(FloatToStrBR(2.5), "2,5");
  EXPECT_EQ(FloatToStrBR(-2.5), "-2,5");
  // The double sum is 0.30000000000000004, so the text must stop at fewer significant digits.
  EXPECT_EQ(FloatToStrBR(0.1 + 0.2), "0,3");
  EXPECT_EQ(MascaraDecimais(0), "0");
  EXPECT_EQ(MascaraDecimais(2), ",0.00");
  EXPECT_EQ(MascaraDecimais(4), ",0.0000");
}

}  // namespace
}  // namespace jox
