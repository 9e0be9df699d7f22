#pragma once

#include <string>

namespace jox::detail {

struct ResultadoIE {
  std::string texto;  // the working text, with any zero padding applied while checking
  std::string msgErro;
  std::string digitoCalculado;
};

// State-registration check of TZeltValidador: `texto` is the cleaned registration (not empty),
// `uf` the state letters as the caller gave them.
ResultadoIE ValidarInscricaoEstadual(const std::string& texto, const std::string& uf,
                                     bool ajustarTamanho, bool exibeDigitoCorreto);

}  // namespace jox::detail
