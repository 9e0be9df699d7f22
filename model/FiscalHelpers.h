#pragma once

#include <string>
#include <string_view>

#include "model/DateTime.h"

namespace jox {

// Pure helpers shared by the writers, readers, messages and web services: Brazilian states,
// the access-key check and fields, layout code checks, ISO date-times and UTC offsets.
// (IntToZeroPadded lives in model/TextUtils.h.)

// States, by IBGE code. 90 and 91 (the national environment) stand for "DF"; "EX" is abroad.
std::string CUFToUF(int cUF);         // "" for an invalid code
int UFToCUF(std::string_view uf);     // exact, upper-case letters; 0 for "EX" and unknown
bool IsValidCUF(int cUF);             // the 27 codes, 90 or 91
bool IsValidUF(std::string_view uf);  // the 27 pairs or "EX"

// Access key (44 digits: cUF 2, AAMM 4, CNPJ/CPF 14, model 2, series 3, number 9, emission
// type 1, numeric code 8, check digit 1).
// Modulo-11 digit (weights 2 to 9 from the right) of the text's digits, which must be 43.
bool AccessKeyCheckDigit(std::string_view text, int& digit);
// 44 digits, right check digit, state code, year-month, and issuer CNPJ (or CPF for the
// series 920 to 969).
bool IsValidAccessKey(std::string_view text);
// Field extraction works on the text's digits; only AccessKeyModel checks the key.
std::string AccessKeyModel(std::string_view text);  // "" when the key is not valid
int AccessKeyCUF(std::string_view text);
std::string AccessKeyCNPJ(std::string_view text);
int AccessKeySeries(std::string_view text);        // nine digits for model 59
int AccessKeyCode(std::string_view text);          // six digits for model 59
int AccessKeyEmissionType(std::string_view text);  // 0 for model 59
int AccessKeyDigit(std::string_view text);

// Other layout codes.
bool IsValidAAMM(std::string_view text);
// 1: a listed country code; 0: unlisted but its check digit fits; -1: neither.
int CheckCountryCode(int code);
bool IsValidServiceListItem(int code);  // the item number without the dot
bool IsValidRefNFModel(int model, double versao);
bool IsValidMunicipalityCode(int code);
bool IsDigitsOnly(std::string_view text);  // false for ""
bool IsValidSuframa(std::string_view text);
// The trimmed number; with adjust, a number of one or two digits is zero-filled to three.
std::string PadAddressNumber(bool adjust, std::string_view number);

template <class T>
T IfThenVariant(bool flag, const T& a, const T& b) {
  return flag ? a : b;
}

// Date-times.
std::string DateTimeToISO(TDateTime value);  // yyyy-mm-ddThh:nn:ss, no fraction, no offset
// The offset text to append to a date-time, as the process-wide TTimeZoneConf says.
std::string UtcOffsetForState(std::string_view uf, TDateTime dateTime);
// The machine's offset now, as "-03:00".
std::string SystemUtcOffset();

bool IsSummerTime(std::string_view uf, TDateTime dateTime);
TDateTime SummerTimeStart(int year);  // 0 when the year has no season start
TDateTime SummerTimeEnd(int year);    // 0 when the year has no season end
TDateTime FirstSundayOfMonth(int year, int month);
TDateTime ThirdSundayOfMonth(int year, int month);
TDateTime EasterSunday(int year);  // 1900 to 2099
TDateTime CarnivalTuesday(int year);

}  // namespace jox
