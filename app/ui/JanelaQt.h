#pragma once

#include "app/core/IJanela.h"

class QWidget;

namespace jox {

// The main window as the logic moves it; `janela` is filled once the window exists.
class JanelaQt : public IJanela {
 public:
  // Set on the window once the program itself asked it to close: any other close request
  // comes from outside (the window manager, the desktop's logout).
  static constexpr const char* kFechamentoDoPrograma = "joxFechamentoDoPrograma";

  explicit JanelaQt(QWidget*& janela) : janela_(janela) {}
  Tamanho tela() const override;
  void definirGeometria(int left, int top, int largura, int altura) override;
  int alpha() const override;
  void definirAlpha(int alpha) override;
  bool focar(Controle c) override;
  void removerIconesDaBorda() override;
  void fechar() override;

 private:
  QWidget*& janela_;
  // Kept here: some platforms (offscreen) have no window opacity to read back.
  int alpha_ = 255;
};

}  // namespace jox
