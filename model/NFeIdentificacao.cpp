#include "model/NFeIdentificacao.h"

#include "model/detail/FormatoDecimal.h"

namespace jox {

// The mask "#0.00", rounded on the version's decimal digits (3.105 gives 3.11).
std::string TInfNFe::VersaoStr() const {
  std::string text = "versao=\"";
  bool zero;
  detail::AppendDecimalDouble(text, Versao(), 2, '.', false, zero);
  text += '"';
  return text;
}

}  // namespace jox
