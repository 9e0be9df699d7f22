/*
 * Keeps the mode and the text of the UTC offset setting consistent: while changes go through the
 * setters, a text is held only in tzManual. A text typed by the operator passes checkOffsetText
 * before it is stored, so a rejected one leaves the previous text in place. The current setting is
 * one object per thread, handed out by reference.
 */
#include "model/TTimeZoneConf.h"

#include <stdexcept>

#include "model/FiscalHelpers.h"
#include "model/TextUtils.h"

namespace jox {
namespace {

// Two ASCII digits at s[pos], as a number; -1 when they are not digits.
int twoDigits(const std::string& s, std::size_t pos) {
  char a = s[pos], b = s[pos + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

void checkOffsetText(const std::string& text) {
  // The general exception type on purpose: these texts come from the configuration screen,
  // not from a document.
  if (text.size() != 6) throw std::runtime_error("Tamanho de TimeZone deve ser 6. Ex: -03:00");
  if (text[0] != '+' && text[0] != '-')
    throw std::runtime_error("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
  if (text[3] != ':') throw std::runtime_error("Quarto caractere deve ser \":\". Ex: -03:00");
  int hour = twoDigits(text, 1);
  if (hour >= 0 && text[0] == '-') hour = -hour;
  // The digits are tested apart from the range because -1 is both the failure mark of twoDigits
  // and the proper hour of "-01:00". The sign is already applied, so "+12:00" passes while
  // "-12:00" gives -12 and is refused.
  if (twoDigits(text, 1) < 0 || hour < -11 || hour > 14)
    throw std::runtime_error("Hora deve estar entre -11 a +14. Ex: -03:00");
  int minute = twoDigits(text, 4);
  if (minute < 0 || minute > 59)
    throw std::runtime_error("Minuto deve estar entre 0 a 59. Ex: -03:00");
}

}  // namespace

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao value) {
  if (value == modoDeteccao_) return;
  modoDeteccao_ = value;
  if (value == tzManual) {
    if (timeZoneStr_.empty()) timeZoneStr_ = SystemUtcOffset();
  } else {
    timeZoneStr_.clear();
  }
}

void TTimeZoneConf::SetTimeZoneStr(const std::string& value) {
  if (value == timeZoneStr_) return;
  if (modoDeteccao_ != tzManual) {
    timeZoneStr_.clear();
    return;
  }
  if (Trim(value).empty()) {
    timeZoneStr_ = SystemUtcOffset();
    return;
  }
  checkOffsetText(value);
  timeZoneStr_ = value;
}

void TTimeZoneConf::Assign(const TTimeZoneConf& source) {
  modoDeteccao_ = source.modoDeteccao_;
  timeZoneStr_ = source.timeZoneStr_;
}

TTimeZoneConf& GetTimeZoneConf() {
  thread_local TTimeZoneConf instance;
  return instance;
}

void ResetTimeZoneConf() {
  GetTimeZoneConf() = TTimeZoneConf();
}

}  // namespace jox
