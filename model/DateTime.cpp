/*
 * Converts between calendar fields and a day-count double, and builds date arithmetic, the local
 * clock and pattern formatting on top. Encoding checks the fields, then turns the date into a day
 * number and the time into a fraction; decoding rounds to whole milliseconds and splits those
 * again. Sums also run on integer milliseconds, so small errors in the binary fraction don't pile
 * up. Functions that take a date-time apart go through DecodeDateTime, and those that rebuild one
 * reach the range checks of EncodeDate and EncodeTime.
 */
#include "model/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace jox {
namespace {

constexpr long long kMsPerDay = 86'400'000;
// Days from 1899-12-30 to 1970-01-01.
constexpr long long kUnixEpochDays = 25'569;

// Howard Hinnant's civil calendar algorithms, days counted from 1970-01-01.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  // 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
  // - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  // Rounds down for negative days as well, so doe stays within 0..146096 and the unsigned steps
  // below hold.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March-based year: January and February go back to the following calendar year.
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// Rounding, not truncating, recovers the intended millisecond when the fraction of a day has no
// exact binary form.
long long toMs(TDateTime dt) { return std::llround(dt * kMsPerDay); }
TDateTime fromMs(long long ms) { return static_cast<double>(ms) / kMsPerDay; }

std::string pad(int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1..12, because it indexes the table; IsValidDate tests it before calling here.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool IsValidDate(int y, int m, int d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

TDateTime EncodeDate(int y, int m, int d) {
  if (!IsValidDate(y, m, d)) throw std::invalid_argument("Data inválida");
  return static_cast<double>(daysFromCivil(y, m, d) + kUnixEpochDays);
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
  if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
    throw std::invalid_argument("Hora inválida");
  return fromMs(((h * 60LL + n) * 60 + s) * 1000 + ms);
}

TDateTime EncodeDateTime(int y, int m, int d, int h, int n, int s, int ms) {
  // Adds whole milliseconds and divides once, so the result is the same double that fromMs gives
  // for that instant.
  return fromMs(toMs(EncodeDate(y, m, d)) + toMs(EncodeTime(h, n, s, ms)));
}

DateParts DecodeDateTime(TDateTime dt) {
  long long ms = toMs(dt);
  // Floors instead of truncating, so the time of day is never negative. For -0.25, ms is
  // -21,600,000, days is -1 and rest is 64,800,000: 1899-12-29 18:00.
  long long days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  long long rest = ms - days * kMsPerDay;
  DateParts p;
  civilFromDays(days - kUnixEpochDays, p.year, p.month, p.day);
  p.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  p.second = static_cast<int>(rest % 60);
  rest /= 60;
  p.minute = static_cast<int>(rest % 60);
  p.hour = static_cast<int>(rest / 60);
  return p;
}

TDateTime DateOf(TDateTime dt) {
  DateParts p = DecodeDateTime(dt);
  return EncodeDate(p.year, p.month, p.day);
}

TDateTime TimeOf(TDateTime dt) {
  DateParts p = DecodeDateTime(dt);
  return EncodeTime(p.hour, p.minute, p.second, p.millisecond);
}

int DayOfWeek(TDateTime dt) {
  // 1899-12-30 was a Saturday.
  long long days = static_cast<long long>(std::floor(DateOf(dt)));
  // Day 0 gives 6 + 1 = 7, a Saturday; the added 7 keeps the remainder positive for days before
  // it.
  return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

TDateTime IncMinute(TDateTime dt, long long minutes) { return fromMs(toMs(dt) + minutes * 60'000); }
TDateTime IncSecond(TDateTime dt, long long seconds) { return fromMs(toMs(dt) + seconds * 1000); }

TDateTime Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, ms);
}

int LocalUtcOffsetMinutes(TDateTime localDateTime) {
  DateParts p = DecodeDateTime(localDateTime);
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  // A negative value lets mktime work out whether daylight saving time applies at that local time.
  tm.tm_isdst = -1;
  std::time_t t = mktime(&tm);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string FormatDateTime(std::string_view pattern, TDateTime dt) {
  DateParts p = DecodeDateTime(dt);
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    // Consumes the token at position i if it is there. Longer tokens must be tried before their
    // prefixes, or "yyyy" would come out as two "yy". Matching is case-sensitive, and "mm" is
    // always the month; minutes are "nn".
    auto take = [&](std::string_view tok) {
      if (pattern.substr(i, tok.size()) != tok) return false;
      i += tok.size();
      return true;
    };
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      std::size_t end = pattern.find(c, i + 1);
      // An unclosed quote copies the rest of the pattern; i then passes the end and the loop
      // stops.
      if (end == std::string_view::npos) end = pattern.size();
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (take("yyyy")) {
      out += pad(p.year, 4);
    } else if (take("yy")) {
      out += pad(p.year % 100, 2);
    } else if (take("mm")) {
      out += pad(p.month, 2);
    } else if (take("m")) {
      out += std::to_string(p.month);
    } else if (take("dd")) {
      out += pad(p.day, 2);
    } else if (take("d")) {
      out += std::to_string(p.day);
    } else if (take("hh")) {
      out += pad(p.hour, 2);
    } else if (take("h")) {
      out += std::to_string(p.hour);
    } else if (take("nn")) {
      out += pad(p.minute, 2);
    } else if (take("n")) {
      out += std::to_string(p.minute);
    } else if (take("ss")) {
      out += pad(p.second, 2);
    } else if (take("s")) {
      out += std::to_string(p.second);
    } else if (take("zzz")) {
      out += pad(p.millisecond, 3);
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace jox
