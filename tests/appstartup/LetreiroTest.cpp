#include "app/startup/Letreiro.h"

#include "appstartup/PartidaFixture.h"
#include "support/TestSockets.h"

namespace jox {
namespace {

using test::RedeDeTeste;

class LetreiroTest : public test::PartidaFixture {
 protected:
  LetreiroTest() {
    estado().setText(C::E_CONEXAO, "1");
    estado().setTimerOn(T::T_ATUMENS, true);
  }
  // The ticks up to and including the next fetch.
  void ateABusca() {
    for (int i = 0; i <= Letreiro::kTicksEntreBuscas; ++i) partida.letreiro.T_ATUMENSTimer();
  }
};

TEST_F(LetreiroTest, TheMakersMessageIsFetchedAgainEveryThreeMinutesWhileItsStyleAsks) {
  rede.fabricante.Serve(RedeDeTeste::kPrimario,
                        "<p>pagina</p>JOX_MNT|N|\r\nJOX_MS|Atualização disponível|\r\n"
                        "JOX_CM|12|clWhite|clRed|S|\r\nJOX_MS|depois do estilo|\r\n");
  for (int i = 0; i < Letreiro::kTicksEntreBuscas; ++i) partida.letreiro.T_ATUMENSTimer();
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kPrimario), 0);
  partida.letreiro.T_ATUMENSTimer();  // the 181st tick
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kPrimario), 1);
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Atualização disponível");
  EXPECT_EQ(estado().fontSize(C::L_MENSJOX), 12);
  EXPECT_EQ(estado().color(C::L_MENSJOX), 0xFFFFFFu);
  EXPECT_EQ(estado().color(C::QR_MENSJOX), 0xFF0000u);
  EXPECT_TRUE(estado().timerOn(T::T_ATUMENS));
  EXPECT_EQ(estado().text(C::E_DOWNOK), "N");

  // A style without "S": the new message, the size kept, and no more refreshes.
  rede.fabricante.Serve(RedeDeTeste::kPrimario,
                        "JOX_MNT|N|\r\nJOX_MS|Fim do aviso|\r\nJOX_CM||clBlack|clYellow|N|\r\n");
  ateABusca();
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Fim do aviso");
  EXPECT_EQ(estado().fontSize(C::L_MENSJOX), 12);
  EXPECT_EQ(estado().color(C::QR_MENSJOX), 0xFFFF00u);
  EXPECT_FALSE(estado().timerOn(T::T_ATUMENS));
}

TEST_F(LetreiroTest, AFailedFetchLeavesTheMessageAndTheTickerGoesOn) {
  estado().setText(C::L_MENSJOX, "Bom dia");
  rede.fabricante.Serve(RedeDeTeste::kPrimario, test::MakerResponse{503, "fora"});
  ateABusca();
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Bom dia");
  EXPECT_TRUE(mensagens().empty());
  // The server in use: the secondary once the start-up switched to it.
  estado().setText(C::E_CONEXAO, "2");
  rede.fabricante.Serve(RedeDeTeste::kSecundario, "JOX_MNT|N|\r\nJOX_CM|10|clLime|verde|S|\r\n");
  ateABusca();
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kSecundario), 1);
  EXPECT_EQ(mensagens().back(), "'verde' não é uma cor válida");
  EXPECT_TRUE(estado().timerOn(T::T_ATUMENS));
  // No server at all: told, and the ticker still runs.
  estado().setText(C::E_GETSECUNDARIO, "http://127.0.0.1:" + std::to_string(test::FreeLocalPort()) + "/b.txt");
  ateABusca();
  EXPECT_EQ(mensagens().size(), 2u);
  EXPECT_TRUE(estado().timerOn(T::T_ATUMENS));
  // A text still marked as ready from the start-up is read at the first tick: nothing changes.
  estado().setText(C::E_DOWNOK, "S");
  partida.letreiro.T_ATUMENSTimer();
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Bom dia");
}

}  // namespace
}  // namespace jox
