/*
 * Pins how text fields become decimals, doubles, integers and dates, and how amounts and local
 * dates are written back. Text that does not convert raises EImportacaoTxt with a message quoting
 * it, and the tests compare that message in full. The quoting differs by converter: decimal fields
 * show points as commas, while plain integers and dates are quoted as given. The last test repeats
 * a few conversions under other process locales, which must not alter the results.
 */
#include "txt/ConversaoTxt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "txt/EImportacaoTxt.h"
#include "txt/LocalidadeDeTeste.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Raw() counts ten-thousandths, so digits past the fourth decimal are rounded, and an exact half
// goes to the even neighbour: 0.00015 is 1.5 units and gives 2, 0.00025 is 2.5 and also gives 2,
// but 0.000251 lies above the half and gives 3. Going through a double would lose such ties, since
// these fractions have no exact binary form. The largest row is the 64-bit maximum.
TEST(ConversaoTxt, DecimalsReadExactlyAndRoundHalfToEven) {
  struct Caso {
    const char* texto;
    std::int64_t raw;  // value x 10^4, by hand
  };
  const Caso casos[] = {{"1.5", 15000},
                        {"1,5", 15000},
                        {"12", 120000},
                        {".5", 5000},
                        {"5.", 50000},
                        {"+3", 30000},
                        {"-2.25", -22500},
                        {"0.00005", 0},
                        {"0.00015", 2},
                        {"0.00025", 2},
                        {"0.000251", 3},
                        {"-0.00015", -2},
                        {"0.12345", 1234},
                        {"0.12355", 1236},
                        {"1e3", 10000000},
                        {"1E-2", 100},
                        {"007.10", 71000},
                        {"922337203685477.5807", 9223372036854775807},
                        {"0.0000000000000000000000000001", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(TxtDecimal(c.texto).Raw(), c.raw);
  }
}

TEST(ConversaoTxt, BadDecimalsQuoteTheTextWithItsCommas) {
  // Point and comma both count as the decimal separator, so "1.234,56" has two of them and is
  // refused; thousands separators are not accepted. 922337203685477.5808 is one ten-thousandth
  // above the largest value that fits, and must fail instead of wrapping.
  const std::pair<const char*, const char*> casos[] = {
      {"1.5x", "'1,5x' não é um valor de ponto flutuante válido"},
      {"1.234,56", "'1,234,56' não é um valor de ponto flutuante válido"},
      {"", "'' não é um valor de ponto flutuante válido"},
      {"-", "'-' não é um valor de ponto flutuante válido"},
      {"1 000", "'1 000' não é um valor de ponto flutuante válido"},
      {"1e", "'1e' não é um valor de ponto flutuante válido"},
      {"922337203685477.5808", "'922337203685477,5808' não é um valor de ponto flutuante válido"},
      {"1e400", "'1e400' não é um valor de ponto flutuante válido"}};
  for (const auto& [texto, mensagem] : casos) {
    SCOPED_TRACE(texto);
    // Captured by name: clang 14 cannot capture a structured binding.
    EXPECT_THAT([texto = texto] { TxtDecimal(texto); },
                ThrowsMessage<EImportacaoTxt>(StrEq(mensagem)));
  }
}

TEST(ConversaoTxt, UnitPricesAreDoubles) {
  // Ten decimals would not survive the four-place decimal type. Exact equality is intended: the
  // parser must land on the same double as the compiler does for the literal.
  EXPECT_EQ(TxtDouble("12.3456789012"), 12.3456789012);
  EXPECT_EQ(TxtDouble("1,5"), 1.5);
  EXPECT_EQ(TxtDouble("-0.1"), -0.1);
  EXPECT_THAT(
      [] { TxtDouble("1.2.3"); },
      ThrowsMessage<EImportacaoTxt>(StrEq("'1,2,3' não é um valor de ponto flutuante válido")));
}

TEST(ConversaoTxt, Integers) {
  EXPECT_EQ(TxtInteiro("42"), 42);
  EXPECT_EQ(TxtInteiro("-7"), -7);
  EXPECT_EQ(TxtInteiro("+7"), 7);
  // The lowest 32-bit value must be read, while 2147483648, one above the highest, is among the
  // failures below.
  EXPECT_EQ(TxtInteiro("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(TxtInteiroDecimal("1000"), 1000);
  // Here '1.5' keeps its point in the message, unlike the text quoted by TxtInteiroDecimal further
  // down.
  const std::pair<const char*, const char*> falhas[] = {
      {"1.5", "'1.5' não é um valor inteiro válido"},
      {"", "'' não é um valor inteiro válido"},
      {"2147483648", "'2147483648' não é um valor inteiro válido"},
      {"99999999999999999999999", "'99999999999999999999999' não é um valor inteiro válido"},
      {"12a", "'12a' não é um valor inteiro válido"}};
  for (const auto& [texto, mensagem] : falhas) {
    SCOPED_TRACE(texto);
    EXPECT_THAT([texto = texto] { TxtInteiro(texto); },
                ThrowsMessage<EImportacaoTxt>(StrEq(mensagem)));
  }
  // A seal quantity written with a thousands point fails like a decimal field would.
  EXPECT_THAT([] { TxtInteiroDecimal("1.000"); },
              ThrowsMessage<EImportacaoTxt>(StrEq("'1,000' não é um valor inteiro válido")));
  // The counts of 12 and 15 digits (seals, volumes) within 64 bits, never wrapped.
  EXPECT_EQ(TxtInteiroDecimal("999999999999"), 999999999999LL);
  EXPECT_EQ(TxtInteiro64("999999999999999"), 999999999999999LL);
  EXPECT_EQ(TxtInteiro64("9223372036854775807"), 9223372036854775807LL);
  EXPECT_EQ(TxtInteiro64("-9223372036854775808"), -9223372036854775807LL - 1);
  // One past each end of the 64-bit range, then a 20-digit number; the message must still carry
  // the complete text.
  for (const char* texto :
       {"9223372036854775808", "-9223372036854775809", "99999999999999999999"}) {
    SCOPED_TRACE(texto);
    EXPECT_THAT([&] { TxtInteiro64(texto); },
                ThrowsMessage<EImportacaoTxt>(
                    StrEq(std::string("'") + texto + "' não é um valor inteiro válido")));
  }
}

TEST(ConversaoTxt, DatesIgnoreTheUtcOffset) {
  // The offset is dropped, not applied: -03:00 and +05:00 both give 14:30:15, the clock time as
  // written. Missing seconds count as zero, and a missing time as midnight.
  EXPECT_EQ(TxtDataHora("2024-05-10T14:30:15-03:00"), EncodeDateTime(2024, 5, 10, 14, 30, 15));
  EXPECT_EQ(TxtDataHora("2024-05-10T14:30:15+05:00"), EncodeDateTime(2024, 5, 10, 14, 30, 15));
  EXPECT_EQ(TxtDataHora("2024-05-10T14:30"), EncodeDateTime(2024, 5, 10, 14, 30, 0));
  EXPECT_EQ(TxtDataHora("2024-05-10"), EncodeDate(2024, 5, 10));
  EXPECT_EQ(TxtData("2024-02-29"), EncodeDate(2024, 2, 29));
  // The local form puts the day first, so this is 1 June and not 6 January.
  EXPECT_EQ(LerDataHoraLocal("01/06/2024 00:00:59"), EncodeDateTime(2024, 6, 1, 0, 0, 59));
  EXPECT_EQ(FormatarDataHoraLocal(EncodeDateTime(2024, 6, 1, 7, 5, 9)), "01/06/2024 07:05:09");

  // A date that does not convert is quoted as the file has it, so that the editor's search finds
  // it there.
  struct Caso {
    const char* campo;
    bool comHora;
    const char* mensagem;
  };
  // Covers days and months that do not exist, such as 29 February outside a leap year, and
  // day-first dates, which these two converters refuse even when the date itself is real.
  const Caso casos[] = {
      {"2024-02-30T10:00:00-03:00", true, "'2024-02-30T10:00:00-03:00' não é uma data e hora válida"},
      {"15/12/2026 08:00", true, "'15/12/2026 08:00' não é uma data e hora válida"},
      {"10/05/2024", false, "'10/05/2024' não é uma data válida"},
      {"2023-02-29", false, "'2023-02-29' não é uma data válida"},
      {"2024-13-01", false, "'2024-13-01' não é uma data válida"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    // comHora selects the converter, and with it the wording: "data e hora" from TxtDataHora,
    // "data" from TxtData.
    EXPECT_THAT([&] { c.comHora ? TxtDataHora(c.campo) : TxtData(c.campo); },
                ThrowsMessage<EImportacaoTxt>(StrEq(c.mensagem)));
  }
  // An all-zero date is an error here, not an empty value: there is no day 0 or month 0.
  EXPECT_THAT(
      [] { LerDataHoraLocal("00/00/0000 00:00:00"); },
      ThrowsMessage<EImportacaoTxt>(StrEq("'00/00/0000 00:00:00' não é uma data e hora válida")));
}

TEST(ConversaoTxt, CurrencyAmounts) {
  // Half a cent rounds up here: 0.005 becomes 0,01, where the half-to-even rule of TxtDecimal
  // would give 0,00. The minus sign goes before the currency symbol.
  const std::pair<const char*, const char*> casos[] = {
      {"1234.5", "R$ 1.234,50"},          {"12.3", "R$ 12,30"}, {"0.005", "R$ 0,01"},
      {"1234567.891", "R$ 1.234.567,89"}, {"100", "R$ 100,00"}, {"-1500", "-R$ 1.500,00"}};
  for (const auto& [valor, texto] : casos) EXPECT_EQ(FormatarMoeda(Decimal4::Parse(valor)), texto);
}

TEST(ConversaoTxt, TheProcessLocaleChangesNothing) {
  // German and Brazilian locales use a comma for decimals, so a locale-dependent parser such as
  // strtod would stop at the point and read "0.25" as 0.
  for (const char* nome : {"de_DE.UTF-8", "pt_BR.UTF-8", "C"}) {
    test::LocalidadeDeTeste localidade(nome);
    // A locale that did not become active is skipped, not failed, so the test can pass on a system
    // where it is not installed.
    if (!localidade.ativa()) continue;
    SCOPED_TRACE(nome);
    EXPECT_EQ(TxtDecimal("1234.5678").Raw(), 12345678);
    EXPECT_EQ(TxtDouble("0.25"), 0.25);
    EXPECT_EQ(FormatarMoeda(Decimal4::Parse("1234.5")), "R$ 1.234,50");
    EXPECT_EQ(TxtDataHora("2024-05-10T14:30:15-03:00"), EncodeDateTime(2024, 5, 10, 14, 30, 15));
  }
}

}  // namespace
}  // namespace jox
