/*
 * Folds the accents of a search text and looks for it in the queued TXT. The search starts just
 * after the given line and position, goes field by field and then line by line, and returns the
 * first hit, whose line and position can be passed back to find the next one.
 */
#include "txt/BuscaTxt.h"

#include <utility>

#include "model/TextUtils.h"
#include "txt/LayoutTxt.h"

namespace jox {

namespace {

// In the order the box applies them; only "&&" could meet the result of an earlier one.
constexpr std::pair<std::string_view, std::string_view> kDobras[] = {
    {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}, {"ã", "a"}, {"õ", "o"},
    {"ü", "u"}, {"à", "a"}, {"ò", "o"}, {"â", "a"}, {"ê", "e"}, {"ô", "o"}, {"Á", "A"},
    {"É", "E"}, {"Í", "I"}, {"Ó", "O"}, {"Ú", "U"}, {"Ã", "A"}, {"Õ", "O"}, {"Ü", "U"},
    {"À", "A"}, {"Ò", "O"}, {"ç", "c"}, {"Ç", "C"}, {"Â", "A"}, {"Ê", "E"}, {"Ô", "O"},
    {"º", "."}, {"ª", "."}, {"´", " "}, {"`", " "}, {"§", "."}, {"&&", "&"}};
static_assert(std::size(kDobras) == 34);

std::string MaiusculasAZ(std::string texto) {
  for (char& c : texto)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return texto;
}

}  // namespace

std::string DobrarAcentosBusca(std::string_view texto) {
  std::string resultado(texto);
  for (const auto& [de, para] : kDobras) resultado = ReplaceAll(resultado, de, para);
  return resultado;
}

FimBusca BuscarTexto(const LinhasTxt& texto, int linha, int posicao, std::string_view procurado) {
  // An empty search text matches the first field examined.
  const std::string agulha = MaiusculasAZ(std::string(procurado));
  while (linha < kLimiteBusca) {
    const CamposLinha campos = texto.campos(linha);
    while (posicao < LayoutTxt::kUltimaPosicao) {
      ++posicao;
      std::string campo = MaiusculasAZ(campos[posicao]);
      for (char& c : campo)
        if (c == ',') c = '.';
      if (campo.find(agulha) != std::string::npos) return {true, linha, posicao};
    }
    // The caller's position holds for the first line only.
    posicao = 0;
    ++linha;
  }
  return {false, linha, posicao};
}

}  // namespace jox
