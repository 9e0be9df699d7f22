/*
 * Folds a multi-line text into one string, empty when every line is blank.
 */
#include "app/pipeline/LinhasDaFalha.h"

#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

std::string LinhasDaFalha(std::string_view texto, std::string_view separador) {
  std::string linhas;
  for (const std::string& l : SplitTextLines(texto)) {
    const std::string t = Trim(l);
    if (t.empty()) continue;
    // Tests the result, not the line's position, so skipped blanks add no separator: "a", "", "b"
    // give "a b".
    if (!linhas.empty()) linhas += separador;
    linhas += t;
  }
  return linhas;
}

}  // namespace jox
