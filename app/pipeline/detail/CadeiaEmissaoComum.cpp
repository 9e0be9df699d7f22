/*
 * Turns texts of several lines into one line for the log and the panel, and names the step at
 * which a resumed chain goes on.
 */
#include "app/pipeline/detail/CadeiaEmissaoComum.h"

#include <vector>

#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox::detail {

std::string EmFrase(std::string texto) {
  std::size_t fim = texto.size();
  while (fim > 0 && (texto[fim - 1] == ')' || texto[fim - 1] == '"' || texto[fim - 1] == '\''))
    --fim;
  // Looks behind closing brackets and quotes: "falhou (x)" gains a full stop at its end, "(fim.)"
  // stays as it is, and an empty text gets none.
  if (fim > 0 && std::string_view(".!?:;,").find(texto[fim - 1]) == std::string_view::npos)
    texto += '.';
  return texto;
}

std::string UmaLinha(const std::string& texto) {
  std::string linha;
  for (const std::string& parte : SplitTextLines(texto)) {
    const std::string t = Trim(parte);
    if (t.empty()) continue;
    // Only a part that another follows is closed, so the last keeps its own ending: "a", blank,
    // "b" gives "a. b".
    if (!linha.empty()) linha = EmFrase(std::move(linha)) + " ";
    linha += t;
  }
  return linha;
}

const char* PassoRetomado(Temporizador passo) {
  return passo == Temporizador::T_TX      ? "DANFE"
         : passo == Temporizador::T_DANFE ? "email"
                                          : "conclusão";
}

}  // namespace jox::detail
