#pragma once

#include <string>
#include <string_view>

#include "txt/LinhasTxt.h"

namespace jox {

// The search in the queued TXT, field by field from the cursor's line and the position last
// examined, up to line 2000.
struct FimBusca {
  bool achou = false;
  int linha = 0;    // the hit's line, or where the search stopped
  int posicao = 0;  // the hit's field position (1 is the record id), or 0

  bool operator==(const FimBusca&) const = default;
};

inline constexpr int kLimiteBusca = 2000;
inline constexpr std::string_view kMsgSemTextoBusca = "Nenhum texto a ser procurado foi digitado !!!";
inline constexpr std::string_view kMsgTextoEncontrado = "Texto encontrado no campo: ";

// The search text as the box keeps it once left: accented letters folded to plain ones, "º",
// "ª" and "§" to ".", "´" and "`" to blanks, "&&" to "&".
std::string DobrarAcentosBusca(std::string_view texto);

// Upper-cases a to z only (accented letters keep their case) and compares fields with their
// commas read as points, so "10.5" finds 10,5 and 10.5 while a comma in the text finds nothing.
FimBusca BuscarTexto(const LinhasTxt& texto, int cursor, int posicao, std::string_view procurado);

}  // namespace jox
