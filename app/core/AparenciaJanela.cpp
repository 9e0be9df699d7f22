/*
 * Keeps the window's size and place in its own fields and sends them to the window port. A resize
 * stores the new size before placing the window, because centring works from the stored one. The
 * fades read the current opacity from the port and run to their end inside the call.
 */
#include "app/core/AparenciaJanela.h"

#include <algorithm>

namespace jox {

void AparenciaJanela::redimensionar(int largura, int altura) {
  largura_ = largura;
  altura_ = altura;
  centralizar();
}

void AparenciaJanela::centralizar() {
  const auto tela = ctx_.portas.janela.tela();
  // Integer division truncates toward zero, as the window's own formula does.
  left_ = (tela.largura - largura_) / 2;
  top_ = (tela.altura - altura_) / 2;
  ctx_.portas.janela.definirGeometria(left_, top_, largura_, altura_);
}

void AparenciaJanela::redimensionarAcima(int largura, int altura, int acima, int margem) {
  largura_ = largura;
  altura_ = altura;
  const auto tela = ctx_.portas.janela.tela();
  left_ = (tela.largura - largura_) / 2;
  // With a screen 768 high, altura 566 and acima 50, the top is 101 - 50 = 51; a margem of 60
  // would make it 60.
  top_ = std::max(margem, (tela.altura - altura_) / 2 - acima);
  ctx_.portas.janela.definirGeometria(left_, top_, largura_, altura_);
}

int AparenciaJanela::passoConfigurado() const {
  return std::max(1, ctx_.estado.value(Controle::S_VTT));
}

void AparenciaJanela::esmaecer(int passo) {
  passo = std::max(1, passo);
  auto& janela = ctx_.portas.janela;
  // From 255 with step 100 the opacity goes to 155, then 55, and stops there, since 55 - 100 is
  // not above 3.
  while (janela.alpha() - passo > 3) {
    janela.definirAlpha(janela.alpha() - passo);
    ctx_.portas.waiter.pausar(10);
  }
}

void AparenciaJanela::realcar(int passo) {
  passo = std::max(1, passo);
  auto& janela = ctx_.portas.janela;
  while (janela.alpha() < 255) {
    if (passo + janela.alpha() <= 250)
      janela.definirAlpha(janela.alpha() + passo);
    else
      janela.definirAlpha(255);
    ctx_.portas.waiter.pausar(10);
  }
  janela.definirAlpha(255);
}

}  // namespace jox
