#pragma once

#include "app/core/Controle.h"

namespace jox {

// The main window itself as the logic moves it: size and place on the screen, its opacity for
// the fades, the focus, closing.
class IJanela {
 public:
  struct Tamanho {
    int largura = 0;
    int altura = 0;
  };
  virtual ~IJanela() = default;
  virtual Tamanho tela() const = 0;
  virtual void definirGeometria(int left, int top, int largura, int altura) = 0;
  // 0 transparent to 255 opaque.
  virtual int alpha() const = 0;
  virtual void definirAlpha(int alpha) = 0;
  // False when the control cannot take the focus now (hidden, disabled).
  virtual bool focar(Controle c) = 0;
  // From now on the window has no close box.
  virtual void removerIconesDaBorda() = 0;
  // Closing the main window ends the program.
  virtual void fechar() = 0;
};

}  // namespace jox
