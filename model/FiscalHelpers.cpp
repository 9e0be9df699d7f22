#include "model/FiscalHelpers.h"

#include <algorithm>
#include <cstdlib>

#include "model/Modulo11.h"
#include "model/TTimeZoneConf.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox {
namespace {

struct Estado {
  std::string_view uf;
  int cUF;
  int utcHours;     // standard offset
  bool summerTime;  // followed the Brazilian summer time while it existed
};

inline constexpr Estado kEstados[] = {
    {"AC", 12, -5, false}, {"AL", 27, -3, false}, {"AP", 16, -3, false}, {"AM", 13, -4, false},
    {"BA", 29, -3, false}, {"CE", 23, -3, false}, {"DF", 53, -3, true},  {"ES", 32, -3, true},
    {"GO", 52, -3, true},  {"MA", 21, -3, false}, {"MT", 51, -4, true},  {"MS", 50, -4, true},
    {"MG", 31, -3, true},  {"PA", 15, -3, false}, {"PB", 25, -3, false}, {"PR", 41, -3, true},
    {"PE", 26, -3, false}, {"PI", 22, -3, false}, {"RJ", 33, -3, true},  {"RN", 24, -3, false},
    {"RS", 43, -3, true},  {"RO", 11, -4, false}, {"RR", 14, -4, false}, {"SC", 42, -3, true},
    {"SP", 35, -3, true},  {"SE", 28, -3, false}, {"TO", 17, -3, false}};

// The national environment's codes, both standing for the Federal District.
inline constexpr int kCUFNacional[] = {90, 91};

const Estado* findByUF(std::string_view uf) {
  for (const auto& e : kEstados)
    if (e.uf == uf) return &e;
  return nullptr;
}

const Estado* findByCUF(int cUF) {
  for (const auto& e : kEstados)
    if (e.cUF == cUF) return &e;
  return nullptr;
}

bool isNacional(int cUF) {
  return std::ranges::find(kCUFNacional, cUF) != std::end(kCUFNacional);
}

#include "model/detail/PaisesBacen.inc"

// Service items of the national list, as ranges of item numbers without the dot.
struct Faixa {
  int first, last;
};
inline constexpr Faixa kItensListaServico[] = {
    {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},
    {701, 713},   {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104},
    {1201, 1217}, {1302, 1305}, {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706},
    {1708, 1724}, {1801, 1801}, {1901, 1901}, {2001, 2003}, {2101, 2101}, {2201, 2201},
    {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601}, {2701, 2701}, {2801, 2801},
    {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301}, {3401, 3401},
    {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001}};

// Municipalities created after the check-digit rule, whose codes do not follow it.
inline constexpr int kMunicipiosSemDigito[] = {2201919, 2202251, 2201988, 2611533, 3117836,
                                               3152131, 4305871, 5203939, 5203962};

// The characters from 1-based position `from`, at most n; blind about the text's length.
std::string cut(const std::string& s, std::size_t from, std::size_t n) {
  if (from < 1 || from > s.size()) return "";
  return s.substr(from - 1, n);
}

// Decimal text to a number; `def` when the text is empty or holds anything else.
int toIntDef(std::string_view s, int def) {
  return ParseInteger<int>(s).value_or(def);
}

int digitAt(std::string_view s, std::size_t i) {
  return s[i] - '0';
}

bool isModel59(const std::string& digits) {
  return cut(digits, 21, 2) == "59";
}

std::string formatOffset(int minutes) {
  const int m = std::abs(minutes);
  // Every document's date carries one: written digit by digit, not pieced from five strings.
  if (m / 60 < 100) {
    const char texto[6] = {minutes < 0 ? '-' : '+', static_cast<char>('0' + m / 600),
                           static_cast<char>('0' + m / 60 % 10), ':',
                           static_cast<char>('0' + m % 60 / 10), static_cast<char>('0' + m % 10)};
    return std::string(texto, sizeof texto);
  }
  std::string sign = minutes < 0 ? "-" : "+";
  return sign + IntToZeroPadded(m / 60, 2) + ":" + IntToZeroPadded(m % 60, 2);
}

// Two digits of a part within 0..99, as "mm" or "ss" writes it.
void escreverDoisDigitos(char* destino, int valor) {
  destino[0] = static_cast<char>('0' + valor / 10);
  destino[1] = static_cast<char>('0' + valor % 10);
}

}  // namespace

std::string CUFToUF(int cUF) {
  if (isNacional(cUF)) return "DF";
  const Estado* e = findByCUF(cUF);
  return e ? std::string(e->uf) : std::string();
}

int UFToCUF(std::string_view uf) {
  const Estado* e = findByUF(uf);
  return e ? e->cUF : 0;
}

bool IsValidCUF(int cUF) {
  return isNacional(cUF) || findByCUF(cUF) != nullptr;
}

bool IsValidUF(std::string_view uf) {
  return uf == "EX" || findByUF(uf) != nullptr;
}

bool AccessKeyCheckDigit(std::string_view text, int& digit) {
  std::string digits = OnlyNumbers(text);
  digit = 0;
  if (digits.size() != 43) return false;
  digit = DigitoModulo11(digits, kPesoMaiorChave);
  return true;
}

bool IsValidAccessKey(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  if (digits.size() != 44) return false;
  int digit;
  if (!AccessKeyCheckDigit(digits.substr(0, 43), digit) || digit != digitAt(digits, 43))
    return false;
  if (!IsValidCUF(toIntDef(digits.substr(0, 2), -1))) return false;
  if (!IsValidAAMM(digits.substr(2, 4))) return false;
  int serie = toIntDef(digits.substr(22, 3), -1);
  // Series 920 to 969 are reserved for issuers who are persons.
  if (serie >= 920 && serie <= 969) return IsValidCPF(digits.substr(9, 11));
  return IsValidCNPJ(digits.substr(6, 14));
}

std::string AccessKeyModel(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  return IsValidAccessKey(digits) ? digits.substr(20, 2) : std::string();
}

int AccessKeyCUF(std::string_view text) {
  return toIntDef(cut(OnlyNumbers(text), 1, 2), 0);
}

std::string AccessKeyCNPJ(std::string_view text) {
  return cut(OnlyNumbers(text), 7, 14);
}

int AccessKeySeries(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  return toIntDef(cut(digits, 23, isModel59(digits) ? 9 : 3), 0);
}

int AccessKeyCode(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  return isModel59(digits) ? toIntDef(cut(digits, 38, 6), 0) : toIntDef(cut(digits, 36, 8), 0);
}

int AccessKeyEmissionType(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  return isModel59(digits) ? 0 : toIntDef(cut(digits, 35, 1), 0);
}

int AccessKeyDigit(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  return digits.empty() ? 0 : digitAt(digits, digits.size() - 1);
}

bool IsValidAAMM(std::string_view text) {
  if (text.size() != 4 || !IsDigitsOnly(text)) return false;
  int month = toIntDef(text.substr(2, 2), 0);
  return month >= 1 && month <= 12;
}

int CheckCountryCode(int code) {
  if (code < 0) return -1;
  std::string c = IntToZeroPadded(code, 4);
  if (std::ranges::find(kPaisesBacen, c) != std::end(kPaisesBacen)) return 1;
  // Weights 4, 3, 2.
  return DigitoModulo11(std::string_view(c).substr(0, 3), 9) == digitAt(c, 3) ? 0 : -1;
}

bool IsValidServiceListItem(int code) {
  return std::ranges::any_of(kItensListaServico,
                             [&](const Faixa& f) { return code >= f.first && code <= f.last; });
}

bool IsValidRefNFModel(int model, double versao) {
  return model == 1 || (model == 2 && versao >= 4.0);
}

bool IsValidMunicipalityCode(int code) {
  if (code == 9999999) return true;
  // Only seven digits make a code; every address of every document is checked, so its digits
  // are taken by arithmetic, not from a text.
  if (code < 1000000 || code > 9999999) return false;
  // A listed code has no check digit; another code sharing its first six digits is refused.
  for (int listed : kMunicipiosSemDigito) {
    if (code == listed) return true;
    if (code / 10 == listed / 10) return false;
  }
  if (!IsValidCUF(code / 100000) || code / 10 % 10000 == 0) return false;
  static constexpr int kWeights[] = {1, 2, 1, 2, 1, 2};
  int total = 0;
  int resto = code / 10;  // the six digits before the check digit, the last one first
  for (int i = 5; i >= 0; --i, resto /= 10) {
    const int product = resto % 10 * kWeights[i];
    total += product >= 10 ? product / 10 + product % 10 : product;
  }
  const int rest = total % 10;
  return code % 10 == (rest == 0 ? 0 : 10 - rest);
}

bool IsDigitsOnly(std::string_view text) {
  return !text.empty() && IsDigitsOnlyText(text);
}

bool IsValidSuframa(std::string_view text) {
  std::string digits = OnlyNumbers(text);
  if (digits.size() < 9) return false;
  // Weights 9 to 2.
  return DigitoModulo11(std::string_view(digits).substr(0, 8), 9) == digitAt(digits, 8);
}

std::string PadAddressNumber(bool adjust, std::string_view number) {
  std::string result = Trim(number);
  if (adjust && IsDigitsOnly(result) && result.size() < 3) result.insert(0, 3 - result.size(), '0');
  return result;
}

std::string DateTimeToISO(TDateTime value) {
  const DateParts p = DecodeDateTime(value);
  const auto doisAlgarismos = [](int v) { return v >= 0 && v <= 99; };
  // The usual date is written straight from its parts; any other goes through the pattern.
  if (p.year < 1000 || p.year > 9999 || !doisAlgarismos(p.month) || !doisAlgarismos(p.day) ||
      !doisAlgarismos(p.hour) || !doisAlgarismos(p.minute) || !doisAlgarismos(p.second))
    return FormatDateTime("yyyy-mm-dd'T'hh:nn:ss", value);
  char texto[19] = {0, 0, 0, 0, '-', 0, 0, '-', 0, 0, 'T', 0, 0, ':', 0, 0, ':', 0, 0};
  escreverDoisDigitos(texto, p.year / 100);
  escreverDoisDigitos(texto + 2, p.year % 100);
  escreverDoisDigitos(texto + 5, p.month);
  escreverDoisDigitos(texto + 8, p.day);
  escreverDoisDigitos(texto + 11, p.hour);
  escreverDoisDigitos(texto + 14, p.minute);
  escreverDoisDigitos(texto + 17, p.second);
  return std::string(texto, sizeof texto);
}

std::string UtcOffsetForState(std::string_view uf, TDateTime dateTime) {
  const TTimeZoneConf& conf = GetTimeZoneConf();
  switch (conf.ModoDeteccao()) {
    case tzSistema:
      return SystemUtcOffset();
    case tzManual:
      return conf.TimeZoneStr();
    case tzKDW:
      break;
  }
  if (uf.empty() || uf == "90" || uf == "91") uf = "DF";
  const Estado* e = findByUF(uf);
  int hours = e ? e->utcHours : -3;
  if (IsSummerTime(uf, dateTime)) ++hours;
  return formatOffset(hours * 60);
}

std::string SystemUtcOffset() {
  return formatOffset(LocalUtcOffsetMinutes(Now()));
}

bool IsSummerTime(std::string_view uf, TDateTime dateTime) {
  const Estado* e = findByUF(uf);
  if (!e || !e->summerTime) return false;
  DateParts p = DecodeDateTime(dateTime);
  // October to December belong to the season that starts that year; the rest of the year to
  // the season that started the year before.
  int startYear = p.month >= 10 ? p.year : p.year - 1;
  TDateTime start = SummerTimeStart(startYear);
  TDateTime end = SummerTimeEnd(startYear + 1);
  if (start == 0 || end == 0) return false;
  return dateTime >= start && dateTime <= end;
}

TDateTime SummerTimeStart(int year) {
  if (year < 1 || year > 2018) return 0;
  return year == 2018 ? FirstSundayOfMonth(2018, 11) : ThirdSundayOfMonth(year, 10);
}

TDateTime SummerTimeEnd(int year) {
  if (year < 1 || year >= 2020) return 0;
  TDateTime end = ThirdSundayOfMonth(year, 2);
  // The season is not to end on Carnival Sunday; it runs one more week then.
  if (end == CarnivalTuesday(year) - 2) end += 7;
  return end;
}

TDateTime FirstSundayOfMonth(int year, int month) {
  TDateTime first = EncodeDate(year, month, 1);
  return first + (8 - DayOfWeek(first)) % 7;
}

TDateTime ThirdSundayOfMonth(int year, int month) {
  return FirstSundayOfMonth(year, month) + 14;
}

TDateTime EasterSunday(int year) {
  // Gauss's rule, with the constants of 1900 to 2099.
  int a = (year % 19 * 19 + 24) % 30;
  int b = (2 * (year % 4) + 4 * (year % 7) + 6 * a + 5) % 7;
  if (a + b < 10) return EncodeDate(year, 3, 22 + a + b);
  int day = a + b - 9;
  // The rule's two exceptions: without them 1981 or 2049 would get Easter a week late.
  if (day == 26) day = 19;
  if (day == 25 && a == 28 && b == 6 && (11 * 24 + 11) % 30 < 19) day = 18;
  return EncodeDate(year, 4, day);
}

TDateTime CarnivalTuesday(int year) {
  return EasterSunday(year) - 47;
}

}  // namespace jox
