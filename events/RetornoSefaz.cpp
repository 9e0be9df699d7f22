/*
 * Formats answer dates and failure texts for display; the two functions are independent.
 */
#include "events/RetornoSefaz.h"

#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

std::string DataHoraDoRetorno(TDateTime valor) {
  // In this format nn is the minutes, as mm is the month.
  return valor == 0 ? std::string() : FormatDateTime("dd/mm/yyyy hh:nn:ss", valor);
}

std::string TextoEmUmaLinha(std::string_view texto) {
  std::string linha;
  for (const std::string& parte : SplitTextLines(texto))
    if (const std::string t = Trim(parte); !t.empty()) linha += (linha.empty() ? "" : " ") + t;
  return linha;
}

}  // namespace jox
