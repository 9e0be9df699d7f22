/*
 * Converts between the fixed-width network date and time texts and TDateTime, checking length,
 * separators, digits and ranges before encoding.
 */
#include "app/core/DataHoraRede.h"

#include "model/TextUtils.h"

namespace jox {

namespace {

// Two digits at pos, or -1.
int Dois(std::string_view t, std::size_t pos) {
  if (pos + 2 > t.size() || !IsDigitsOnlyText(t.substr(pos, 2))) return -1;
  return (t[pos] - '0') * 10 + (t[pos + 1] - '0');
}

}  // namespace

std::optional<TDateTime> LerDataRede(std::string_view data) {
  if (data.size() != 10 || data[2] != '/' || data[5] != '/') return std::nullopt;
  // The year is read as two pairs: "2024" gives 20 and 24, and 20 * 100 + 24 is 2024.
  const int dia = Dois(data, 0), mes = Dois(data, 3), seculo = Dois(data, 6), ano = Dois(data, 8);
  // The sign tests come first, so a -1 from Dois never reaches IsValidDate.
  if (dia < 0 || mes < 0 || seculo < 0 || ano < 0 || !IsValidDate(seculo * 100 + ano, mes, dia))
    return std::nullopt;
  return EncodeDate(seculo * 100 + ano, mes, dia);
}

std::optional<TDateTime> LerHoraRede(std::string_view hora) {
  if (hora.size() != 8 || hora[2] != ':' || hora[5] != ':') return std::nullopt;
  const int h = Dois(hora, 0), m = Dois(hora, 3), s = Dois(hora, 6);
  // Seconds stop at 59, so "23:59:60" gives none.
  if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59) return std::nullopt;
  return EncodeTime(h, m, s);
}

std::string EscreverDataRede(TDateTime data) { return FormatDateTime("dd/mm/yyyy", data); }

std::string EscreverHoraRede(TDateTime hora) { return FormatDateTime("hh:nn:ss", hora); }

}  // namespace jox
