#pragma once

#include <string>
#include <string_view>

#include "txt/LinhasTxt.h"

namespace jox {

// The bar codes of every product from line 2 to "Z": cEAN and then cEANTrib of each "I" line,
// by length and GS1 check digit. A code that is empty, holds "jox" in any case, or is the
// layout's "SEM GTIN" is passed over.
struct FimVerificacaoGtin {
  enum class Fim { Nenhum, Falha, Limite };
  Fim fim = Fim::Nenhum;
  int linha = 2;
  int posicao = 0;  // 3 (cEAN) or 12 (cEANTrib)
  std::string mensagem;
  int item = 0;  // the item box: the last "H" passed

  bool operator==(const FimVerificacaoGtin&) const = default;
};

inline constexpr std::string_view kNenhumGtinInvalido =
    "Não foi encontrado nenhum produto\rcom o dígito do código de barras inválido!";

FimVerificacaoGtin VerificarGtins(const LinhasTxt& texto, int item);

}  // namespace jox
