#include "app/pipeline/CapturaTela.h"

#include <chrono>
#include <fstream>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

using C = Controle;

TEST(CapturaTela, NamedByTheDayAndTimeOfTheNetworkClock) {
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


// Pictures written one minute apart, oldest first, each of the given size (sparse: no disk used).
std::vector<std::filesystem::path> FotosAntigas(const std::filesystem::path& pasta, int quantas,
                                                std::uintmax_t bytes) {
  namespace fs = std::filesystem;
  std::vector<fs::path> fotos;
  const auto agora = fs::file_time_type::clock::now();
  for (int i = 0; i < quantas; ++i) {
    const fs::path f = pasta / ("01as" + std::to_string(100000 + i) + ".bmp");
    std::ofstream(f, std::ios::binary) << "BM";
    fs::resize_file(f, bytes);
    fs::last_write_time(f, agora - std::chrono::minutes(quantas + 1 - i));
    fotos.push_back(f);
  }
  return fotos;
}

// A failure repeated all day must not fill the disk: each new picture leaves the newest 50, and
// at most 200 MB (209,715,200 bytes) in all, the new one always among them.
TEST(CapturaTela, TheFolderKeepsTheNewestFiftyPicturesAndAtMostTwoHundredMegabytes) {
  namespace fs = std::filesystem;
  struct Caso {
    int antigas;
    std::uintmax_t bytes;
    int ficam;  // of the old ones, the newest
  };
  const Caso casos[] = {
      {60, 1000, 49},                // 49 old + the new one = 50
      {10, 1000, 10},                // under both bounds: nothing goes
      {4, 60ull * 1024 * 1024, 3},   // 2 bytes + 3 x 60 MB fit in 200 MB; a fourth would not
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.antigas);
    test::NucleoDeTeste n;
    n.core.estado.setText(C::E_CAMINHOEXE, n.trabalho().string());
    const fs::path pasta = n.trabalho() / "CAPTURA";
    fs::create_directory(pasta);
    test::WriteFile(pasta / "leia-me.txt", "not a picture");
    const auto antigas = FotosAntigas(pasta, c.antigas, c.bytes);
    n.core.estado.setText(C::L_HORA, "11/12/2026 14:32:05");
    CapturaTela captura(n.core.ctx);
    captura.CAPTURA();
    EXPECT_TRUE(fs::exists(pasta / "11as143205.bmp"));
    EXPECT_TRUE(fs::exists(pasta / "leia-me.txt"));
    for (int i = 0; i < c.antigas; ++i)
      EXPECT_EQ(fs::exists(antigas[static_cast<std::size_t>(i)]), i >= c.antigas - c.ficam) << i;
  }
}

}  // namespace
}  // namespace jox
