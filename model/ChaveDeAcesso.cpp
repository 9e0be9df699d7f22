#include "model/ChaveDeAcesso.h"

#include "model/Modulo11.h"

namespace jox {

bool ChaveDeAcessoValida(std::string_view chave) {
  if (chave.size() != 44) return false;
  for (char c : chave)
    if (c < '0' || c > '9') return false;
  return DigitoModulo11(chave.substr(0, 43), kPesoMaiorChave) == chave[43] - '0';
}

}  // namespace jox
