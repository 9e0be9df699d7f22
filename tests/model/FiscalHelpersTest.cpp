#include "model/FiscalHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include "model/TTimeZoneConf.h"
#include "model/TextUtils.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

// Published example of the NF-e taxpayer manual: cUF 52, 2006-04, CNPJ 33009911002506, model 55,
// series 012, number 780, emission type 0, code 26730161, check digit 5.
const std::string kChaveManual = "52060433009911002506550120000007800267301615";

// Keys below were completed with an independent check digit, computed in python3 as
//   s = sum(int(c) * w for c, w in zip(reversed(k), itertools.cycle(range(2, 10))))
//   dv = 0 if s % 11 < 2 else 11 - s % 11
// CNPJ 11222333000181 and CPF 52998224725 are valid numbers.
const std::string kChaveCnpj = "35191211222333000181550010000001231876543211";
const std::string kChaveCpfSerie920 = "35191200052998224725559200000001231876543219";
const std::string kChaveModelo59 = "35191211222333000181599000012340001234567893";

TEST(FiscalHelpers, StateCodesAndLetters) {
  struct Caso {
    int cUF;
    std::string uf;
  };
  // IBGE table, both directions.
  const Caso casos[] = {{12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"},
                        {53, "DF"}, {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"},
                        {31, "MG"}, {15, "PA"}, {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"},
                        {33, "RJ"}, {24, "RN"}, {43, "RS"}, {11, "RO"}, {14, "RR"}, {42, "SC"},
                        {35, "SP"}, {28, "SE"}, {17, "TO"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.uf);
    EXPECT_EQ(CUFToUF(c.cUF), c.uf);
    EXPECT_EQ(UFToCUF(c.uf), c.cUF);
    EXPECT_TRUE(IsValidCUF(c.cUF));
    EXPECT_TRUE(IsValidUF(c.uf));
  }
  EXPECT_EQ(CUFToUF(90), "DF");
  EXPECT_EQ(CUFToUF(91), "DF");
  EXPECT_TRUE(IsValidCUF(90));
  EXPECT_TRUE(IsValidCUF(91));
  EXPECT_EQ(CUFToUF(99), "");
  EXPECT_EQ(CUFToUF(0), "");
  EXPECT_FALSE(IsValidCUF(99));
  EXPECT_EQ(UFToCUF("EX"), 0);
  EXPECT_EQ(UFToCUF("sp"), 0);
  EXPECT_TRUE(IsValidUF("EX"));
  EXPECT_FALSE(IsValidUF("sp"));
  EXPECT_FALSE(IsValidUF("XX"));
}

TEST(FiscalHelpers, AccessKeyCheckDigit) {
  struct Caso {
    std::string text;
    bool ok;
    int digit;
  };
  const Caso casos[] = {
      {kChaveManual.substr(0, 43), true, 5},
      {kChaveCnpj.substr(0, 43), true, 1},
      // python3: remainders 0 and 1 of the weighted sum both give digit 0.
      {"3519121122233300018155001000000106187654321", true, 0},
      {"3519121122233300018155001000000115187654321", true, 0},
      {"5206-0433.0099 1100 2506 5501 2000 0007 8002 6730 161", true, 5},  // digits only count
      {kChaveManual, false, 0},                                            // 44 digits
      {kChaveManual.substr(0, 42), false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.text);
    int digit = -1;
    EXPECT_EQ(AccessKeyCheckDigit(c.text, digit), c.ok);
    if (c.ok) {
      EXPECT_EQ(digit, c.digit);
    }
  }
}

TEST(FiscalHelpers, IsValidAccessKey) {
  struct Caso {
    std::string key;
    bool valid;
  };
  const Caso casos[] = {
      {kChaveManual, true},
      {kChaveCnpj, true},
      {"3519 1211 2223 3300 0181 5500 1000 0001 2318 7654 3211", true},
      {kChaveManual.substr(0, 43) + "4", false},  // wrong check digit
      {kChaveManual.substr(0, 43), false},
      // Month 13 with a right check digit (python3 as above).
      {"35191311222333000181550010000001231876543215", false},
      // State code 99 with a right check digit.
      {"99191211222333000181550010000001231876543219", false},
      // CNPJ 11222333000182 is not valid.
      {"35191211222333000182550010000001231876543213", false},
      // Series 920: the issuer is the CPF in digits 10-20.
      {kChaveCpfSerie920, true},
      // The same digits with series 001 are judged as CNPJ 00052998224725, which is not valid
      // (python3 check digit 3 for the changed key).
      {"35191200052998224725550010000001231876543213", false},
      // Series 920 with a valid CNPJ in digits 7-20: digits 10-20 (22333000181) are no CPF.
      {"35191211222333000181559200000001231876543217", false},
      {"", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(IsValidAccessKey(c.key), c.valid);
  }
}

TEST(FiscalHelpers, AccessKeyFields) {
  EXPECT_EQ(AccessKeyModel(kChaveManual), "55");
  EXPECT_EQ(AccessKeyModel(kChaveManual.substr(0, 43) + "4"), "");
  EXPECT_EQ(AccessKeyCUF(kChaveManual), 52);
  EXPECT_EQ(AccessKeyCNPJ(kChaveManual), "33009911002506");
  EXPECT_EQ(AccessKeySeries(kChaveManual), 12);
  EXPECT_EQ(AccessKeyCode(kChaveManual), 26730161);
  EXPECT_EQ(AccessKeyEmissionType(kChaveManual), 0);
  EXPECT_EQ(AccessKeyEmissionType(kChaveCnpj), 1);
  EXPECT_EQ(AccessKeyDigit(kChaveManual), 5);
  // Model 59: series in digits 23-31, code in digits 38-43, no emission type.
  EXPECT_EQ(AccessKeySeries(kChaveModelo59), 900001234);
  EXPECT_EQ(AccessKeyCode(kChaveModelo59), 456789);
  EXPECT_EQ(AccessKeyEmissionType(kChaveModelo59), 0);
  // The cutters do not check the key and survive short texts.
  EXPECT_EQ(AccessKeyCUF("NFe35"), 35);
  EXPECT_EQ(AccessKeyCUF(""), 0);
  EXPECT_EQ(AccessKeyCNPJ("123"), "");
  EXPECT_EQ(AccessKeySeries("123"), 0);
  EXPECT_EQ(AccessKeyDigit(""), 0);
}

TEST(FiscalHelpers, IsValidAAMM) {
  EXPECT_TRUE(IsValidAAMM("1901"));
  EXPECT_TRUE(IsValidAAMM("1912"));
  EXPECT_FALSE(IsValidAAMM("1900"));
  EXPECT_FALSE(IsValidAAMM("1913"));
  EXPECT_FALSE(IsValidAAMM("191"));
  EXPECT_FALSE(IsValidAAMM("19-1"));
}

TEST(FiscalHelpers, CheckCountryCodeAcceptsTheWholeCentralBankTable) {
  std::ifstream in(test::ReferenceDir() / "paises-bacen.txt");
  ASSERT_TRUE(in);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    int code = std::stoi(line.substr(0, 4));
    SCOPED_TRACE(line);
    EXPECT_EQ(CheckCountryCode(code), 1);
    ++count;
  }
  EXPECT_GT(count, 250);
}

TEST(FiscalHelpers, CheckCountryCode) {
  struct Caso {
    int code;
    int expected;
  };
  const Caso casos[] = {
      {132, 1},
      {1058, 1},
      {1600, 1},
      {2496, 1},
      {5860, 1},
      {8907, 1},
      // Listed although the last digit breaks the rule.
      {1504, 1},
      {1508, 1},
      {3595, 1},
      {4525, 1},
      {4985, 1},
      {6781, 1},
      {7370, 1},
      {11058, 1},  // only the last four digits count
      // Unlisted; 0019: 0*4 + 0*3 + 1*2 = 2, 11 - 2 = 9 fits.
      {19, 0},
      // 0018 does not fit; 0580 (from 10580): 5*3 + 8*2 = 31, 31 mod 11 = 9, 11 - 9 = 2 != 0.
      {18, -1},
      {10580, -1},
      {-1058, -1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CheckCountryCode(c.code), c.expected);
  }
}

TEST(FiscalHelpers, IsValidServiceListItem) {
  for (int code : {101, 108, 201, 302, 423, 713, 716, 1708, 1724, 2504, 4001}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(IsValidServiceListItem(code));
  }
  for (int code : {0, 100, 109, 202, 301, 714, 715, 1301, 1707, 4002, 10101}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(IsValidServiceListItem(code));
  }
}

TEST(FiscalHelpers, IsValidRefNFModel) {
  EXPECT_TRUE(IsValidRefNFModel(1, 2.0));
  EXPECT_TRUE(IsValidRefNFModel(1, 4.0));
  EXPECT_FALSE(IsValidRefNFModel(2, 3.10));
  EXPECT_TRUE(IsValidRefNFModel(2, 4.00));
  EXPECT_FALSE(IsValidRefNFModel(55, 4.00));
}

TEST(FiscalHelpers, IsValidMunicipalityCode) {
  struct Caso {
    int code;
    bool valid;
  };
  // Real IBGE codes (São Paulo, Rio de Janeiro, Brasília, Curitiba) and, checked by hand with
  // weights 1 2 1 2 1 2 0 (3550308: 3+1+5+0+3+0 = 12, 10 - 2 = 8), their neighbours.
  const Caso casos[] = {
      {3550308, true},  {3304557, true},  {5300108, true},   {4106902, true},
      {3550307, false}, {9999999, true},  {2201919, true},   {2201988, true},
      {5203962, true},  {2201910, false},                     // shares 220191 with a listed code
      {3500006, false},                                       // digits 3-6 are 0000
      {9950308, false},                                       // state code 99
      {355030, false},  {0, false},       {35503080, false},  // eight digits, the first seven a
                                                              // valid code
      {-3550308, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsValidMunicipalityCode(c.code), c.valid);
  }
}

TEST(FiscalHelpers, SmallChecks) {
  EXPECT_TRUE(IsDigitsOnly("0123"));
  EXPECT_FALSE(IsDigitsOnly(""));
  EXPECT_FALSE(IsDigitsOnly("12a"));
  // SUFRAMA: 20000100 weighs 2*9 + 1*4 = 22, 22 mod 11 = 0, 11 - 0 = 11 -> 0; 10012345 weighs
  // 9+1*6+2*5+3*4+4*3+5*2 = 59, 59 mod 11 = 4, 11 - 4 = 7.
  EXPECT_TRUE(IsValidSuframa("200001000"));
  EXPECT_TRUE(IsValidSuframa("10.0123.457"));
  EXPECT_FALSE(IsValidSuframa("100123458"));
  EXPECT_FALSE(IsValidSuframa("10012345"));
  EXPECT_EQ(PadAddressNumber(true, " 7 "), "007");
  EXPECT_EQ(PadAddressNumber(true, "12"), "012");
  EXPECT_EQ(PadAddressNumber(true, "123"), "123");
  EXPECT_EQ(PadAddressNumber(true, "S/N"), "S/N");
  EXPECT_EQ(PadAddressNumber(false, " 7"), "7");
  EXPECT_EQ(IfThenVariant(true, std::string("a"), std::string("b")), "a");
  EXPECT_EQ(IfThenVariant(false, 1, 2), 2);
}

TEST(FiscalHelpers, IntToZeroPaddedKeepsTheRightmostDigits) {
  EXPECT_EQ(IntToZeroPadded(7, 3), "007");
  EXPECT_EQ(IntToZeroPadded(12345, 3), "345");
  EXPECT_EQ(IntToZeroPadded(0, 2), "00");
}

TEST(FiscalHelpers, DateTimeToISO) {
  EXPECT_EQ(DateTimeToISO(EncodeDateTime(2019, 12, 5, 8, 3, 9, 987)), "2019-12-05T08:03:09");
  EXPECT_EQ(DateTimeToISO(EncodeDate(2020, 2, 29)), "2020-02-29T00:00:00");
}

TEST(FiscalHelpers, DateTimeToISOAtTheEndsOfTheYears) {
  // Four digits of the year whatever its size, and the last millisecond of a day still in it.
  EXPECT_EQ(DateTimeToISO(EncodeDateTime(999, 1, 2, 3, 4, 5)), "0999-01-02T03:04:05");
  EXPECT_EQ(DateTimeToISO(EncodeDateTime(1000, 1, 1, 0, 0, 0)), "1000-01-01T00:00:00");
  EXPECT_EQ(DateTimeToISO(EncodeDateTime(9999, 12, 31, 23, 59, 59, 999)), "9999-12-31T23:59:59");
  EXPECT_EQ(DateTimeToISO(EncodeDateTime(1, 1, 1, 12, 0, 0)), "0001-01-01T12:00:00");
}

TEST(FiscalHelpers, EasterAndCarnival) {
  struct Caso {
    int year, month, day;
  };
  // Easter Sundays from python3 dateutil.easter.easter(year) (Gregorian); 1954, 1981, 2049 and
  // 2076 are the years where Gauss's rule needs its two exceptions.
  const Caso casos[] = {{1954, 4, 18}, {1981, 4, 19}, {2000, 4, 23}, {2008, 3, 23},
                        {2011, 4, 24}, {2012, 4, 8},  {2015, 4, 5},  {2018, 4, 1},
                        {2019, 4, 21}, {2024, 3, 31}, {2049, 4, 18}, {2076, 4, 19}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(EasterSunday(c.year), EncodeDate(c.year, c.month, c.day));
  }
  // python3: easter(2018) - timedelta(47) = 2018-02-13; easter(2012) - 47 = 2012-02-21.
  EXPECT_EQ(CarnivalTuesday(2018), EncodeDate(2018, 2, 13));
  EXPECT_EQ(CarnivalTuesday(2012), EncodeDate(2012, 2, 21));
}

TEST(FiscalHelpers, Sundays) {
  EXPECT_EQ(FirstSundayOfMonth(2019, 2), EncodeDate(2019, 2, 3));
  EXPECT_EQ(FirstSundayOfMonth(2019, 9), EncodeDate(2019, 9, 1));  // the 1st is a Sunday
  EXPECT_EQ(FirstSundayOfMonth(2018, 11), EncodeDate(2018, 11, 4));
  EXPECT_EQ(ThirdSundayOfMonth(2017, 10), EncodeDate(2017, 10, 15));
  EXPECT_EQ(ThirdSundayOfMonth(2018, 2), EncodeDate(2018, 2, 18));
}

TEST(FiscalHelpers, SummerTimeSeasonsMatchTheTimeZoneDatabase) {
  struct Season {
    int startYear, startMonth, startDay, endMonth, endDay;
  };
  // Transitions of America/Sao_Paulo in python3 zoneinfo (clocks moved at local midnight):
  // start on the day shown, end at the midnight that begins the day shown. 2012 and 2015 end a
  // week late because the third Sunday of February was Carnival Sunday.
  const Season seasons[] = {{2008, 10, 19, 2, 15}, {2009, 10, 18, 2, 21}, {2010, 10, 17, 2, 20},
                            {2011, 10, 16, 2, 26}, {2012, 10, 21, 2, 17}, {2013, 10, 20, 2, 16},
                            {2014, 10, 19, 2, 22}, {2015, 10, 18, 2, 21}, {2016, 10, 16, 2, 19},
                            {2017, 10, 15, 2, 18}, {2018, 11, 4, 2, 17}};
  for (const auto& s : seasons) {
    SCOPED_TRACE(s.startYear);
    TDateTime start = EncodeDate(s.startYear, s.startMonth, s.startDay);
    TDateTime end = EncodeDate(s.startYear + 1, s.endMonth, s.endDay);
    EXPECT_EQ(SummerTimeStart(s.startYear), start);
    EXPECT_EQ(SummerTimeEnd(s.startYear + 1), end);
    EXPECT_FALSE(IsSummerTime("SP", IncMinute(start, -1)));
    EXPECT_TRUE(IsSummerTime("SP", start));
    EXPECT_TRUE(IsSummerTime("SP", end));
    EXPECT_FALSE(IsSummerTime("SP", IncMinute(end, 1)));
  }
  EXPECT_EQ(SummerTimeStart(2019), 0);
  EXPECT_EQ(SummerTimeEnd(2020), 0);
  EXPECT_FALSE(IsSummerTime("SP", EncodeDate(2019, 12, 1)));
  EXPECT_FALSE(IsSummerTime("SP", EncodeDate(2020, 1, 1)));
}

TEST(FiscalHelpers, SummerTimeOnlyInTheSouthernStates) {
  const TDateTime verao = EncodeDateTime(2019, 1, 1, 10, 0, 0);
  for (const char* uf : {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"}) {
    SCOPED_TRACE(uf);
    EXPECT_TRUE(IsSummerTime(uf, verao));
  }
  for (const char* uf : {"AC", "AM", "RR", "RO", "BA", "PE", "TO", "sp", "", "XX"}) {
    SCOPED_TRACE(uf);
    EXPECT_FALSE(IsSummerTime(uf, verao));
  }
}

// Sets the TZ variable for one test and puts the old value back.
class ScopedTZ {
 public:
  explicit ScopedTZ(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTZ() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

class FiscalHelpersOffset : public ::testing::Test {
 protected:
  void SetUp() override { ResetTimeZoneConf(); }
  void TearDown() override { ResetTimeZoneConf(); }
};

TEST_F(FiscalHelpersOffset, StateTableAndSummerTime) {
  GetTimeZoneConf().SetModoDeteccao(tzKDW);
  struct Caso {
    std::string uf;
    TDateTime when;
    std::string offset;
  };
  const Caso casos[] = {
      {"SP", EncodeDateTime(2019, 1, 1, 10, 0, 0), "-02:00"},
      {"SP", EncodeDateTime(2019, 2, 17, 0, 0, 0), "-02:00"},
      {"SP", EncodeDateTime(2019, 2, 17, 0, 1, 0), "-03:00"},
      {"SP", EncodeDateTime(2018, 11, 3, 23, 59, 0), "-03:00"},
      {"SP", EncodeDateTime(2018, 11, 4, 0, 0, 0), "-02:00"},
      {"SP", EncodeDate(2020, 1, 1), "-03:00"},
      // AM has no summer time: its standard offset all year.
      {"AM", EncodeDateTime(2019, 1, 1, 10, 0, 0), "-04:00"},
      {"RR", EncodeDate(2019, 1, 1), "-04:00"},
      {"RO", EncodeDate(2019, 1, 1), "-04:00"},
      {"MT", EncodeDate(2019, 1, 1), "-03:00"},
      {"MS", EncodeDate(2019, 7, 1), "-04:00"},
      {"AC", EncodeDate(2019, 1, 1), "-05:00"},
      {"AC", EncodeDate(2019, 7, 1), "-05:00"},
      {"BA", EncodeDate(2019, 1, 1), "-03:00"},
      {"", EncodeDate(2019, 1, 1), "-02:00"},  // counts as DF
      {"90", EncodeDate(2019, 1, 1), "-02:00"},
      {"91", EncodeDate(2019, 7, 1), "-03:00"},
      {"XX", EncodeDate(2019, 1, 1), "-03:00"},
      {"sp", EncodeDate(2019, 1, 1), "-03:00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.uf + " " + DateTimeToISO(c.when));
    EXPECT_EQ(UtcOffsetForState(c.uf, c.when), c.offset);
  }
}

TEST_F(FiscalHelpersOffset, SystemAndManualModes) {
  ScopedTZ tz("<+0530>-5:30");  // POSIX: five and a half hours east of UTC
  EXPECT_EQ(SystemUtcOffset(), "+05:30");
  EXPECT_EQ(UtcOffsetForState("SP", EncodeDate(2019, 1, 1)), "+05:30");
  {
    ScopedTZ utc("UTC0");
    EXPECT_EQ(SystemUtcOffset(), "+00:00");
  }
  {
    ScopedTZ west("<-03>3");
    EXPECT_EQ(UtcOffsetForState("AC", EncodeDate(2019, 1, 1)), "-03:00");
  }
  GetTimeZoneConf().SetModoDeteccao(tzManual);
  GetTimeZoneConf().SetTimeZoneStr("-01:00");
  EXPECT_EQ(UtcOffsetForState("SP", EncodeDate(2019, 1, 1)), "-01:00");
}

}  // namespace
}  // namespace jox
