#include "app/startup/RelogioRede.h"

#include "tests/app/startup/PartidaFixture.h"

namespace jox {
namespace {

class RelogioRedeTest : public test::PartidaFixture {
 protected:
  // The time a source left, as local network date and time.
  void acertarEm(const std::string& data, const std::string& hora) {
    run().DataRede = data;
    run().HoraRede = hora;
    estado().setText(C::E_DIANET, data.substr(0, 2));
    estado().setText(C::E_MESNET, data.substr(3, 2));
    estado().setText(C::E_ANONET, data.substr(6, 4));
    partida.relogio.acertar();
    estado().setTimerOn(T::T_12, true);
  }
  // One tick, `segundos` after the previous one.
  std::string tique(int segundos = 1) {
    nucleo.portas.relogio.passo += std::chrono::seconds(segundos);
    partida.relogio.T_12Timer();
    return estado().text(C::L_HORA);
  }
};

TEST_F(RelogioRedeTest, NewYearsMidnightRollsTheDateAndBuildsJanuarysFolders) {
  acertarEm("31/12/2026", "23:59:59");
  // The tick that reaches midnight still shows the old date, and rolls it.
  EXPECT_EQ(tique(), "31/12/2026 00:00:00");
  EXPECT_EQ(run().DataRede, "01/01/2027");
  EXPECT_EQ(estado().text(C::E_DIANET), "01");
  EXPECT_EQ(estado().text(C::E_MESNET), "01");
  EXPECT_EQ(estado().text(C::E_ANONET), "2027");
  EXPECT_EQ(estado().color(C::L_HORA), kCorVermelha);
  EXPECT_TRUE(std::filesystem::is_directory(trabalho() / "NFE" / "P2027_01"));
  EXPECT_TRUE(std::filesystem::is_directory(trabalho() / "TXT" / "P2027_01"));
  EXPECT_EQ(run().DiasCertificado, RunState::kSemCertificado);  // the certificate was checked
  EXPECT_TRUE(estado().timerOn(T::T_12));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_EQ(tique(), "01/01/2027 00:00:01");

  // The next midnight rolls again, red clock or not.
  nucleo.portas.relogio.passo += std::chrono::seconds(86400 - 3);
  EXPECT_EQ(tique(), "01/01/2027 23:59:59");
  EXPECT_EQ(tique(), "01/01/2027 00:00:00");
  EXPECT_EQ(tique(), "02/01/2027 00:00:01");
}

TEST_F(RelogioRedeTest, ADocumentInThePipelinePutsTheRollOffUntilItEnds) {
  acertarEm("30/06/2026", "23:59:58");
  estado().setVisible(C::P_PROCNFE, false);
  EXPECT_EQ(tique(), "30/06/2026 23:59:59");
  EXPECT_EQ(tique(), "30/06/2026 00:00:00");
  EXPECT_EQ(tique(5400), "30/06/2026 01:30:00");
  EXPECT_EQ(run().DataRede, "30/06/2026");
  EXPECT_FALSE(std::filesystem::exists(trabalho() / "NFE" / "P2026_07"));
  // Past the first hour, the roll still comes with the first idle tick, once.
  estado().setVisible(C::P_PROCNFE, true);
  EXPECT_EQ(tique(), "30/06/2026 01:30:01");
  EXPECT_EQ(run().DataRede, "01/07/2026");
  EXPECT_TRUE(std::filesystem::is_directory(trabalho() / "NFE" / "P2026_07"));
  EXPECT_EQ(tique(), "01/07/2026 01:30:02");
  EXPECT_EQ(run().DataRede, "01/07/2026");
}

TEST_F(RelogioRedeTest, TimeTheWindowWasBlockedIsNotLost) {
  acertarEm("11/12/2026", "02:17:33");
  EXPECT_EQ(tique(), "11/12/2026 02:17:34");
  // A SEFAZ exchange held the window for 42 seconds: no tick ran meanwhile.
  EXPECT_EQ(tique(42), "11/12/2026 02:18:16");
  // Ticks that come early or late still show the time elapsed.
  nucleo.portas.relogio.passo += std::chrono::milliseconds(999);
  partida.relogio.T_12Timer();
  EXPECT_EQ(estado().text(C::L_HORA), "11/12/2026 02:18:16");
  EXPECT_EQ(tique(), "11/12/2026 02:18:17");
}

TEST_F(RelogioRedeTest, WithoutANetworkDateTheClockCountsButNeverRolls) {
  estado().setTimerOn(T::T_12, true);
  EXPECT_EQ(tique(), "00/00/0000 00:00:01");
  nucleo.portas.relogio.passo += std::chrono::hours(24);
  EXPECT_EQ(tique(), "00/00/0000 00:00:02");
  EXPECT_EQ(run().DataRede, "00/00/0000");
  EXPECT_EQ(estado().text(C::E_DIANET), "00");
}

TEST_F(RelogioRedeTest, EachTickHandsTheSupportToolsWaitOver) {
  acertarEm("11/12/2026", "10:00:00");
  int esperas = 0;
  partida.passagens.esperaSuporte = [&] { ++esperas; };
  tique();
  tique();
  EXPECT_EQ(esperas, 2);
}

}  // namespace
}  // namespace jox
