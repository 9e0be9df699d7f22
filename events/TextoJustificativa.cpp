/*
 * Blanks out line breaks and tabs one for one, so CR LF gives two blanks, before trimming the
 * ends.
 */
#include "events/TextoJustificativa.h"

#include "model/TextUtils.h"

namespace jox {

std::string SemQuebrasDeLinha(std::string_view texto) {
  std::string s(texto);
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return s;
}

std::string JustificativaParaEnvio(std::string_view texto) { return Trim(SemQuebrasDeLinha(texto)); }

}  // namespace jox
