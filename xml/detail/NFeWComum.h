#pragma once

#include <string>
#include <string_view>

#include "model/Decimal.h"
#include "xml/TNFeW.h"

// What the writer's group files test and say alike.
namespace jox::detail {

inline constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";

// The layout version in hundredths (310 for 3.10), so a version read from text compares exactly.
inline int versaoDe(const TNFeW& w) {
  return w.NFe.infNFe.VersaoCentesimos();
}

inline bool aPartirDe(const TNFeW& w, int versao) {
  return versaoDe(w) >= versao;
}

// A negative value counts as absent, like zero.
inline bool positivo(Decimal4 v) {
  return v > Decimal4();
}

// Repeat limits are checked once the whole list is written: a list is never cut, the limit
// only raises an alert. The item's own lists are told by "Numero do item".
inline void alertaLimite(TGerador& g, std::string_view id, std::string_view tag, int quantidade,
                         int maximo, std::string_view descricao = "Numero do item") {
  if (quantidade <= maximo) return;
  g.wAlerta(
      id, tag, descricao,
      "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}

}  // namespace jox::detail
