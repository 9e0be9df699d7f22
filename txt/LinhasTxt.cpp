#include "txt/LinhasTxt.h"

#include "txt/LayoutTxt.h"

namespace jox {

namespace {
const std::string kVazia;
}

const std::string& LinhasTxt::linha(int n) const {
  if (n < 0 || n >= contagem()) return kVazia;
  return linhas_[static_cast<std::size_t>(n)];
}

CamposLinha LinhasTxt::campos(int n) const {
  return DividirLinha(linha(n), trocarEComercial_, maximo_);
}

std::string LinhasTxt::id(int n) const {
  const std::string& texto = linha(n);
  // Field 1 only: the text up to the first separator, as the splitter would cut it.
  const std::string preparada = PrepararLinha(texto.substr(0, texto.find('|')), trocarEComercial_, maximo_);
  return LayoutTxt::NormalizarId(preparada.substr(0, preparada.find('|')));
}

}  // namespace jox
