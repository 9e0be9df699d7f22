/*
 * Validates access keys and document numbers from their text alone, consulting no file or service.
 */
#include "model/ChaveDeAcesso.h"

#include "model/Modulo11.h"
#include "platform/ParseNumber.h"

namespace jox {

bool ChaveDeAcessoValida(std::string_view chave) {
  if (chave.size() != 44) return false;
  // Digits are confirmed first, since chave[43] - '0' is a digit's value only then.
  for (char c : chave)
    if (c < '0' || c > '9') return false;
  return DigitoModulo11(chave.substr(0, 43), kPesoMaiorChave) == chave[43] - '0';
}

bool NumeroDeDocumentoValido(std::string_view numero) {
  return ParseInteger<int>(numero, 1, 999'999'999).has_value();
}

}  // namespace jox
