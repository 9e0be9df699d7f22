/*
 * Checks the time zone setting: which texts manual mode accepts, what a change of mode does to the
 * stored text, and that each thread has its own setting. The fixture pins TZ and resets the
 * current thread's setting before each test, so the machine offset reads -03:00 wherever the tests
 * run. Some tests work on the instance from GetTimeZoneConf, the others on a local TTimeZoneConf.
 * tzManual has to be set before the text, because a text given under the default mode is dropped.
 */
#include "model/TTimeZoneConf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

#include "model/EZeltDFeException.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The machine's offset is pinned with a POSIX TZ text: "<-03>3" is three hours west of UTC.
class TTimeZoneConfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // getenv returns a pointer into the environment, which setenv may overwrite, so the text is
    // copied before the change. hadTz_ keeps an unset TZ apart from an empty one.
    if (const char* old = std::getenv("TZ")) oldTz_ = old, hadTz_ = true;
    setenv("TZ", "<-03>3", 1);
    // Makes the C library read TZ again; without it a conversion to local time could go on using
    // the earlier zone.
    tzset();
    ResetTimeZoneConf();
  }
  void TearDown() override {
    ResetTimeZoneConf();
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string oldTz_;
  bool hadTz_ = false;
};

TEST_F(TTimeZoneConfTest, ProcessWideInstanceStartsWithTheDefaults) {
  TTimeZoneConf& conf = GetTimeZoneConf();
  EXPECT_EQ(&conf, &GetTimeZoneConf());
  EXPECT_EQ(conf.ModoDeteccao(), tzSistema);
  EXPECT_EQ(conf.TimeZoneStr(), "");
  conf.SetModoDeteccao(tzManual);
  ResetTimeZoneConf();
  EXPECT_EQ(GetTimeZoneConf().ModoDeteccao(), tzSistema);
  EXPECT_EQ(GetTimeZoneConf().TimeZoneStr(), "");
}

// Another thread sets and reads its own setting: the one of this thread is left as it was.
TEST_F(TTimeZoneConfTest, EachThreadKeepsItsOwnSetting) {
  GetTimeZoneConf().SetModoDeteccao(tzManual);
  GetTimeZoneConf().SetTimeZoneStr("-03:00");
  std::string lidoNaOutra;
  std::thread outra([&lidoNaOutra] {
    // Read before this thread sets anything: with a shared instance the "-03:00" of the other
    // thread would show up here.
    lidoNaOutra = GetTimeZoneConf().TimeZoneStr();
    GetTimeZoneConf().SetModoDeteccao(tzManual);
    GetTimeZoneConf().SetTimeZoneStr("+04:00");
  });
  // The join comes before lidoNaOutra is read, so the thread's write is complete and visible by
  // then.
  outra.join();
  EXPECT_EQ(lidoNaOutra, "");
  EXPECT_EQ(GetTimeZoneConf().TimeZoneStr(), "-03:00");
  ResetTimeZoneConf();
}

TEST_F(TTimeZoneConfTest, ManualTextChecks) {
  struct Caso {
    std::string text;
    std::string error;  // empty: stored
  };
  // The checks run in the order length, sign, colon, hour, minute, and the first failure gives the
  // message. "-12:00" passes the first three and stops at the hour, whose range is not symmetric:
  // -11 to +14.
  const Caso casos[] = {
      {"-03:00", ""},
      {"+14:00", ""},
      {"-11:00", ""},
      {"+05:45", ""},
      {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"-03:000", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"003:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
      {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
      {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-0a:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
      {"-03:x0", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.text);
    TTimeZoneConf conf;
    conf.SetModoDeteccao(tzManual);
    // A good text is stored first to show that a refused one leaves it in place. It differs from
    // the pinned -03:00, so a fall back to the machine offset would be noticed.
    conf.SetTimeZoneStr("+01:00");
    if (c.error.empty()) {
      conf.SetTimeZoneStr(c.text);
      EXPECT_EQ(conf.TimeZoneStr(), c.text);
    } else {
      EXPECT_THAT([&] { conf.SetTimeZoneStr(c.text); },
                  ThrowsMessage<std::runtime_error>(StrEq(c.error)));
      EXPECT_EQ(conf.TimeZoneStr(), "+01:00");
    }
  }
}

TEST_F(TTimeZoneConfTest, ManualErrorsAreNotDocumentExceptions) {
  TTimeZoneConf conf;
  conf.SetModoDeteccao(tzManual);
  try {
    // Handlers are tried in order, so the narrower one comes first; otherwise the
    // std::runtime_error handler would also take an EZeltDFeException derived from it.
    conf.SetTimeZoneStr("-3:00");
    FAIL() << "no exception";
  } catch (const EZeltDFeException&) {
    FAIL() << "EZeltDFeException";
  } catch (const std::runtime_error&) {
  }
}

TEST_F(TTimeZoneConfTest, BlankManualTextTakesTheMachineOffset) {
  TTimeZoneConf conf;
  conf.SetModoDeteccao(tzManual);
  conf.SetTimeZoneStr("+01:00");
  conf.SetTimeZoneStr("   ");
  EXPECT_EQ(conf.TimeZoneStr(), "-03:00");
}

TEST_F(TTimeZoneConfTest, ModeChanges) {
  TTimeZoneConf conf;
  // Outside tzManual a text is dropped.
  conf.SetTimeZoneStr("-05:00");
  EXPECT_EQ(conf.TimeZoneStr(), "");
  // Entering tzManual without a text takes the machine's offset.
  conf.SetModoDeteccao(tzManual);
  EXPECT_EQ(conf.TimeZoneStr(), "-03:00");
  conf.SetTimeZoneStr("+02:00");
  conf.SetModoDeteccao(tzManual);  // unchanged mode: nothing happens
  EXPECT_EQ(conf.TimeZoneStr(), "+02:00");
  // Leaving tzManual clears the text.
  conf.SetModoDeteccao(tzKDW);
  EXPECT_EQ(conf.TimeZoneStr(), "");
  conf.SetModoDeteccao(tzManual);
  conf.SetTimeZoneStr("+02:00");
  conf.SetModoDeteccao(tzSistema);
  EXPECT_EQ(conf.TimeZoneStr(), "");
}

TEST_F(TTimeZoneConfTest, AssignCopiesModeAndText) {
  TTimeZoneConf source;
  source.SetModoDeteccao(tzManual);
  source.SetTimeZoneStr("+04:00");
  GetTimeZoneConf().Assign(source);
  EXPECT_EQ(GetTimeZoneConf().ModoDeteccao(), tzManual);
  EXPECT_EQ(GetTimeZoneConf().TimeZoneStr(), "+04:00");

  TTimeZoneConf other;
  other.SetModoDeteccao(tzKDW);
  GetTimeZoneConf().Assign(other);
  EXPECT_EQ(GetTimeZoneConf(), other);
}

}  // namespace
}  // namespace jox
