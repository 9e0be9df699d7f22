#pragma once

namespace jox {

// What the record editor asks of the screen beyond its own state: the focus in a field box and
// a moment for the window to handle its pending messages after a line is shown.
class IOuvinteEditor {
 public:
  virtual ~IOuvinteEditor() = default;
  // The box of the position (2 to 39) takes the focus; its page is already selected.
  virtual void focarCaixa(int posicao) = 0;
  virtual void processarMensagens() = 0;
};

}  // namespace jox
