/*
 * Checks how a screen capture gets its file name from the clock text, and how captures within one
 * second share a file and become visible in the viewer.
 */
#include "app/pipeline/CapturaTela.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "appsupport/NucleoDeTeste.h"

namespace jox {
namespace {

using C = Controle;

TEST(CapturaTela, NamedByTheDayAndTimeOfTheNetworkClock) {
  // The name is the two-digit day, "as", then hour, minute and second without colons: 11/12/2026
  // 14:32:05 gives 11as143205. Month and year leave no trace in it.
  EXPECT_EQ(CapturaTela::NomeArquivo("11/12/2026 14:32:05"), "11as143205.bmp");
  EXPECT_EQ(CapturaTela::NomeArquivo("01/01/2027 00:00:01"), "01as000001.bmp");
}

TEST(CapturaTela, TwoFailuresInTheSameSecondLeaveOnePictureAndTheMarkShows) {
  test::NucleoDeTeste n;
  n.core.estado.setText(C::E_CAMINHOEXE, n.trabalho().string());
  std::filesystem::create_directory(n.trabalho() / "CAPTURA");
  n.core.estado.setText(C::L_HORA, "11/12/2026 14:32:05");
  CapturaTela captura(n.core.ctx);
  EXPECT_FALSE(n.core.estado.visible(C::CIRCULOCAPTURA));
  // L_HORA is not moved between the two calls, so both ask for the same path; the recorded list
  // therefore holds that path twice.
  captura.CAPTURA();
  captura.CAPTURA();
  EXPECT_TRUE(n.core.estado.visible(C::CIRCULOCAPTURA));
  const auto esperado = n.trabalho() / "CAPTURA" / "11as143205.bmp";
  EXPECT_THAT(n.portas.captura.arquivos, testing::ElementsAre(esperado, esperado));
  EXPECT_EQ(n.core.estado.text(C::I_captura), esperado.string());

  // The viewer opens on the first picture of the folder, and shows the one chosen.
  n.core.estado.setText(C::L_HORA, "11/12/2026 09:00:00");
  captura.CAPTURA();
  captura.CIRCULOCAPTURAClick();
  EXPECT_TRUE(n.core.estado.visible(C::P_CAPTURA));
  EXPECT_EQ(n.core.estado.text(C::I_captura), (n.trabalho() / "CAPTURA" / "11as090000.bmp").string());
  captura.VECAPTURAClick(esperado);
  EXPECT_EQ(n.core.estado.text(C::I_captura), esperado.string());
}

}  // namespace
}  // namespace jox
