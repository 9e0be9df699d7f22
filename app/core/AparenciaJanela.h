#pragma once

#include "app/core/AppContext.h"

namespace jox {

// The main window's size, place and fades. After every resize the window is centred on the
// screen (halves truncated toward zero, with no lower bound: a window wider than the screen
// gets a negative left). The fades change the opacity by a step with a 10 ms pause between
// steps, without pumping messages.
class AparenciaJanela {
 public:
  static constexpr int kSplashLargura = 190, kSplashAltura = 425;
  static constexpr int kPartidaLargura = 520;
  static constexpr int kPrincipalLargura = 815, kPrincipalAltura = 566;

  explicit AparenciaJanela(AppContext& ctx) : ctx_(ctx) {}

  void redimensionar(int largura, int altura);
  void definirLargura(int largura) { redimensionar(largura, altura_); }
  void centralizar();
  // Sized, centred and raised by `acima` pixels, but never closer than `margem` to the top.
  void redimensionarAcima(int largura, int altura, int acima, int margem);
  int largura() const { return largura_; }
  int altura() const { return altura_; }
  int left() const { return left_; }
  int top() const { return top_; }

  // With the step S_VTT.
  void esmaecer() { esmaecer(passoConfigurado()); }
  void realcar() { realcar(passoConfigurado()); }
  // Fade out: while the opacity minus the step is above 3, lower it by the step.
  void esmaecer(int passo);
  // Fade in: raise by the step while that stays at most 250, else jump to 255.
  void realcar(int passo);

 private:
  // A step below 1 would never end a fade.
  int passoConfigurado() const;

  AppContext& ctx_;
  int largura_ = 0, altura_ = 0, left_ = 0, top_ = 0;
};

}  // namespace jox
