/*
 * Maps a field position from 1 to 39 to the editor's box and caption controls, and a box back to
 * its position, through one table that is built on the first call and only read afterwards.
 */
#include "app/editor/ControlesEditor.h"

#include <array>
#include <cassert>
#include <string>

namespace jox::controles_editor {

namespace {

// Indexed by position itself, so slot 0 is unused and caption 1 is never filled; position 7 is
// padded to "07" and looked up as RE_TAB07.
struct Tabela {
  std::array<Controle, 40> caixas{};
  std::array<Controle, 40> legendas{};
  Tabela() {
    for (int k = 1; k <= 39; ++k) {
      const std::string posicao = (k < 10 ? "0" : "") + std::to_string(k);
      caixas[static_cast<std::size_t>(k)] = *ControlePorNome("RE_TAB" + posicao);
      if (k < 2) continue;
      legendas[static_cast<std::size_t>(k)] = *ControlePorNome("L_RE" + posicao);
    }
  }
};

const Tabela& tabela() {
  static const Tabela t;
  return t;
}

}  // namespace

Controle Caixa(int posicao) {
  assert(posicao >= 1 && posicao <= 39);
  return tabela().caixas[static_cast<std::size_t>(posicao)];
}

Controle Legenda(int posicao) {
  assert(posicao >= 2 && posicao <= 39);
  return tabela().legendas[static_cast<std::size_t>(posicao)];
}

int PosicaoDaCaixa(Controle c) {
  for (int k = 1; k <= 39; ++k)
    if (tabela().caixas[static_cast<std::size_t>(k)] == c) return k;
  return 0;
}

}  // namespace jox::controles_editor
