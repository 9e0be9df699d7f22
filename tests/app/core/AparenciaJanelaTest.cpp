/*
 * Checks how the window is placed and faded, through a test core whose window port records its
 * geometry and the alphas it is given. A resize reads the screen's size and centres the window
 * from it. A fade starts from the alpha the window has at that moment, so within a test one fade's
 * end is the next one's start.
 */
#include "app/core/AparenciaJanela.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

using C = Controle;

TEST(AparenciaJanelaTest, EveryResizeCentresTheWindowEvenPastTheScreensEdge) {
  test::NucleoDeTeste n;
  auto& j = n.portas.janela;
  const struct {
    int telaL, telaA, largura, altura, left, top;
  } casos[] = {
      {1366, 768, 815, 566, 275, 101},  // (1366-815)/2 = 275.5 -> 275
      {1024, 768, 190, 425, 417, 171},  // 171.5 -> 171
      {800, 600, 815, 566, -7, 17},     // -7.5 truncates toward zero: -7
      {640, 480, 815, 566, -87, -43},   // -87.5 -> -87, -43
  };
  for (const auto& c : casos) {
    j.telaFixa = {c.telaL, c.telaA};
    n.core.aparencia.redimensionar(c.largura, c.altura);
    EXPECT_EQ(j.left, c.left) << c.telaL << "x" << c.telaA;
    EXPECT_EQ(j.top, c.top) << c.telaL << "x" << c.telaA;
    EXPECT_EQ(j.largura, c.largura);
    EXPECT_EQ(j.altura, c.altura);
  }
  // The start-up frame keeps the height and takes its own width.
  j.telaFixa = {1366, 768};
  n.core.aparencia.redimensionar(190, 425);
  n.core.aparencia.definirLargura(520);
  EXPECT_EQ(j.largura, 520);
  EXPECT_EQ(j.altura, 425);
  // The narrower frame is centred again: (1366 - 520) / 2 = 423.
  EXPECT_EQ(j.left, 423);
}

TEST(AparenciaJanelaTest, FadesStepByTheConfiguredStepWithTenMillisecondPauses) {
  test::NucleoDeTeste n;
  auto& j = n.portas.janela;
  n.core.estado.setValue(C::S_VTT, 60);
  n.core.aparencia.esmaecer();
  // Down while the rest stays above 3.
  EXPECT_THAT(j.alphas, testing::ElementsAre(195, 135, 75, 15));
  EXPECT_EQ(n.portas.waiter.pausas, 4);
  EXPECT_EQ(n.portas.waiter.milissegundos, 40);
  EXPECT_EQ(n.portas.waiter.bombeamentos, 0);

  j.alphas.clear();
  // Starts from the 15 left above: 75, 135, 195; the next sum, 255, is past 250 and ends the
  // climb.
  n.core.aparencia.realcar();
  // Up while the sum stays at most 250; then straight to 255, and 255 once more at the end.
  EXPECT_THAT(j.alphas, testing::ElementsAre(75, 135, 195, 255, 255));

  j.alphas.clear();
  j.alphaAtual = 0;
  // The argument takes the place of the configured 60; 125 + 125 = 250 is still within the limit.
  n.core.aparencia.realcar(125);
  EXPECT_THAT(j.alphas, testing::ElementsAre(125, 250, 255, 255));
}

TEST(AparenciaJanelaTest, AStepOfZeroStillEndsTheFade) {
  test::NucleoDeTeste n;
  n.core.estado.setValue(C::S_VTT, 0);
  n.core.aparencia.esmaecer();
  // Taken literally, a step of 0 would never end the loop; 4 is where a step of 1 stops, the last
  // value above 3.
  EXPECT_EQ(n.portas.janela.alphaAtual, 4);
  n.core.aparencia.realcar();
  EXPECT_EQ(n.portas.janela.alphaAtual, 255);
}

}  // namespace
}  // namespace jox
