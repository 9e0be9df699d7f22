/*
 * Cuts the first protocol element out of an answer by plain text search.
 */
#include "app/pipeline/ConsultaSemEfeitos.h"

namespace jox {

std::string ConsultaSemEfeitos::ElementoProtNFe(const std::string& resposta) {
  // The tag is left unclosed so one with attributes matches.
  const auto inicio = resposta.find("<protNFe");
  if (inicio == std::string::npos) return {};
  static constexpr std::string_view kFim = "</protNFe>";
  const auto fim = resposta.find(kFim, inicio);
  if (fim == std::string::npos) return {};
  return resposta.substr(inicio, fim + kFim.size() - inicio);
}

}  // namespace jox
