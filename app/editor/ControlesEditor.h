#pragma once

#include "app/core/Controle.h"

namespace jox::controles_editor {

// The field box RE_TAB01..RE_TAB39 and the caption L_RE02..L_RE39 of a position.
Controle Caixa(int posicao);
Controle Legenda(int posicao);
// The position of a field box, or 0 for any other control.
int PosicaoDaCaixa(Controle c);

}  // namespace jox::controles_editor
