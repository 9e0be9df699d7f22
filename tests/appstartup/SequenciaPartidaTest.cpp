#include "app/startup/SequenciaPartida.h"

#include "appstartup/PartidaFixture.h"
#include "component/TZeltNFe.h"

namespace jox {
namespace {

using testing::HasSubstr;

class SequenciaPartidaTest : public test::PartidaFixture {};

TEST_F(SequenciaPartidaTest, TheStartButtonLeadsToTheMainPanelWithTheNetworkClockRunning) {
  configurar();
  listagemSchemas();
  // Both answers must be in place before the start runs, since the sequence fetches them on its
  // way.
  rede.fabricante.Serve(test::RedeDeTeste::kPrimario, kBoletim);
  rede.fabricante.ServeTime(kHoraEco);

  partida.sequencia.FormShow();
  // The splash waits for the start button.
  EXPECT_TRUE(estado().visible(C::P_RUN));
  EXPECT_EQ(nucleo.portas.janela.largura, 190);
  EXPECT_EQ(nucleo.portas.janela.altura, 425);
  EXPECT_TRUE(estado().timerOn(T::T_VIA));
  EXPECT_EQ(estado().text(C::L_JOXV2), "4.00.utc");
  partida.sequencia.B_RUNClick();
  EXPECT_FALSE(estado().visible(C::P_RUN));
  EXPECT_EQ(nucleo.portas.janela.largura, 520);
  EXPECT_EQ(nucleo.core.zelt.Configuracoes().WebServices().UF(), "SP");

  // A closed window also ends the wait, so the checks after it are what tell a completed start
  // from an abandoned one.
  ASSERT_TRUE(tempo.rodarAte([this] { return estado().timerOn(T::T_12) || fechada(); }, 300000))
      << testing::PrintToString(mensagens());
  EXPECT_TRUE(mensagens().empty()) << testing::PrintToString(mensagens());
  EXPECT_TRUE(estado().visible(C::P_NFE));
  EXPECT_FALSE(estado().visible(C::P_SCHEMAS));
  EXPECT_EQ(nucleo.portas.janela.largura, 815);
  EXPECT_EQ(nucleo.portas.janela.altura, 566);
  EXPECT_TRUE(nucleo.portas.janela.semIcones);
  EXPECT_EQ(nucleo.portas.janela.alphaAtual, 255);
  EXPECT_EQ(estado().width(C::OK_NET), 29);
  EXPECT_EQ(estado().width(C::OK_CADEADO), 29);
  EXPECT_EQ(estado().width(C::OK_VAL), 29);
  EXPECT_EQ(estado().text(C::E_PATHLOGO), (trabalho() / "Logo.jpg").string());
  // The bulletin was read from the primary, the time from the echo.
  EXPECT_EQ(rede.fabricante.Count(test::RedeDeTeste::kPrimario), 1);
  EXPECT_EQ(rede.fabricante.Count(test::RedeDeTeste::kSecundario), 0);
  EXPECT_EQ(rede.fabricante.Count("/time/now"), 1);
  EXPECT_EQ(estado().text(C::GroupBox5), " Conexão: Primária ");
  EXPECT_EQ(nucleo.core.zelt.Configuracoes().WebServices().TimeZoneConf.TimeZoneStr(), "-03:00");
  // The parts that join later were passed on the way.
  EXPECT_TRUE(registrado("VERIFICAVERSAO"));
  EXPECT_TRUE(registrado("T_CON"));

  // São Paulo is three hours behind the echo's universal time, on the same day.
  tempo.avancar(2500);
  // The last digit of the seconds is left open because it depends on how many ticks have run.
  EXPECT_THAT(estado().text(C::L_HORA), testing::MatchesRegex("11/12/2026 02:17:3[0-9]"));
  EXPECT_EQ(run().DataRede, "11/12/2026");
  // From 11/12/2026 the folder is P2026_12: the second field is the month, and a swapped reading
  // would give P2026_11.
  EXPECT_TRUE(std::filesystem::is_directory(trabalho() / "NFE" / "P2026_12"));
  EXPECT_TRUE(std::filesystem::is_directory(trabalho() / "TXT" / "P2026_12"));
}

}  // namespace
}  // namespace jox
