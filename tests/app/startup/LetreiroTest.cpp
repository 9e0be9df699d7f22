#include "app/startup/Letreiro.h"

#include <chrono>
#include <memory>
#include <thread>

#include "support/TestSockets.h"
#include "tests/support/threads/ThreadRecusada.h"
#include "tests/app/startup/PartidaFixture.h"

namespace jox {
namespace {

using test::RedeDeTeste;

class LetreiroTest : public test::PartidaFixture {
 protected:
  LetreiroTest() {
    estado().setText(C::E_CONEXAO, "1");
    estado().setTimerOn(T::T_ATUMENS, true);
  }
  // The ticks up to and including the next fetch, then one a few milliseconds while the fetch
  // runs beside, until a tick has taken its text in.
  void ateABusca() {
    for (int i = 0; i <= Letreiro::kTicksEntreBuscas; ++i) partida.letreiro.T_ATUMENSTimer();
    terminarBusca();
  }
  void terminarBusca() {
    const auto limite =
        std::chrono::steady_clock::now() + Letreiro::kLimiteBusca + std::chrono::seconds(5);
    while (partida.letreiro.buscando() && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      partida.letreiro.T_ATUMENSTimer();
    }
    ASSERT_FALSE(partida.letreiro.buscando());
  }
  bool registradoUmaVez(const std::string& parte) const {
    int n = 0;
    for (const auto& l : nucleo.portas.log.linhas) n += l.find(parte) != std::string::npos;
    return n == 1;
  }
};

TEST_F(LetreiroTest, TheMakersMessageIsFetchedAgainEveryThreeMinutesWhileItsStyleAsks) {
  rede.fabricante.Serve(RedeDeTeste::kPrimario,
                        "<p>pagina</p>JOX_MNT|N|\r\nJOX_MS|Atualização disponível|\r\n"
                        "JOX_CM|12|clWhite|clRed|S|\r\nJOX_MS|depois do estilo|\r\n");
  for (int i = 0; i < Letreiro::kTicksEntreBuscas; ++i) partida.letreiro.T_ATUMENSTimer();
  EXPECT_FALSE(partida.letreiro.buscando());
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kPrimario), 0);
  partida.letreiro.T_ATUMENSTimer();  // the 181st tick
  // The fetch began at this tick. It runs beside, or it is back already and this tick took it
  // in: the window's thread may be put off right after starting it.
  EXPECT_TRUE(partida.letreiro.buscando() ||
              rede.fabricante.Count(RedeDeTeste::kPrimario) == 1);
  terminarBusca();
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

// A periodic read never opens a box: a failed fetch or a style the maker got wrong keeps the
// message, leaves one log line, and the ticker goes on.
TEST_F(LetreiroTest, AFailedFetchLeavesTheMessageAndTheTickerGoesOn) {
  estado().setText(C::L_MENSJOX, "Bom dia");
  rede.fabricante.Serve(RedeDeTeste::kPrimario, test::MakerResponse{503, "fora"});
  ateABusca();
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Bom dia");
  EXPECT_TRUE(registradoUmaVez("mensagem do fabricante: HTTP 503"));
  // The server in use: the secondary once the start-up switched to it.
  estado().setText(C::E_CONEXAO, "2");
  rede.fabricante.Serve(RedeDeTeste::kSecundario, "JOX_MNT|N|\r\nJOX_CM|10|clLime|verde|S|\r\n");
  ateABusca();
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kSecundario), 1);
  EXPECT_TRUE(registradoUmaVez("mensagem do fabricante: 'verde' não é uma cor válida"));
  EXPECT_TRUE(estado().timerOn(T::T_ATUMENS));
  // No server at all: logged, and the ticker still runs.
  estado().setText(C::E_GETSECUNDARIO, "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/b.txt");
  const auto linhas = nucleo.portas.log.linhas.size();
  ateABusca();
  EXPECT_EQ(nucleo.portas.log.linhas.size(), linhas + 1);
  EXPECT_TRUE(estado().timerOn(T::T_ATUMENS));
  EXPECT_TRUE(mensagens().empty());
  // A text still marked as ready from the start-up is read at the first tick: nothing changes.
  estado().setText(C::E_DOWNOK, "S");
  partida.letreiro.T_ATUMENSTimer();
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Bom dia");
}

// A fetch whose thread the system refuses (a limit of threads or memory) leaves nothing waiting:
// logged once, the message kept, and the next fetch is due as after any failed one.
TEST_F(LetreiroTest, AFetchWhoseThreadIsRefusedLeavesNothingWaitingAndTheNextOneGoes) {
  estado().setText(C::L_MENSJOX, "Bom dia");
  rede.fabricante.Serve(RedeDeTeste::kPrimario, "JOX_MNT|N|\r\nJOX_MS|Boa tarde|\r\n");
  {
    const test::ThreadRecusada recusada;
    for (int i = 0; i <= Letreiro::kTicksEntreBuscas; ++i) partida.letreiro.T_ATUMENSTimer();
    EXPECT_EQ(recusada.recusas(), 1);
  }
  EXPECT_FALSE(partida.letreiro.buscando());
  EXPECT_TRUE(registradoUmaVez(
      "mensagem do fabricante: O sistema não deixou o aplicativo iniciar uma tarefa em segundo "
      "plano ("));
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Bom dia");
  ateABusca();
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kPrimario), 1);
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Boa tarde");
  EXPECT_TRUE(mensagens().empty());
}

// A line that sends a byte now and then: every tick returns at once while the fetch runs beside,
// which ends within its bound keeping the message; the program may end meanwhile without waiting
// for the server.
TEST_F(LetreiroTest, ASlowLineNeverHoldsATickAndStopsWhenTheProgramEnds) {
  estado().setText(C::L_MENSJOX, "Bom dia");
  test::MakerResponse gotejando;
  gotejando.body = "JOX_MNT|N|\r\nJOX_MS|tarde demais|\r\n";
  gotejando.pieces = static_cast<int>(gotejando.body.size());
  gotejando.pieceInterval = std::chrono::milliseconds(500);
  rede.fabricante.Serve(RedeDeTeste::kPrimario, gotejando);
  auto letreiro = std::make_unique<Letreiro>(nucleo.core.ctx, partida.rede);
  for (int i = 0; i <= Letreiro::kTicksEntreBuscas; ++i) letreiro->T_ATUMENSTimer();
  ASSERT_TRUE(letreiro->buscando());
  for (int i = 0; i < 20; ++i) {
    const auto antes = std::chrono::steady_clock::now();
    letreiro->T_ATUMENSTimer();
    // A tick that waited for the fetch would wait for its bound, ten seconds; a busy machine
    // may hold a tick that returns at once for a good part of one.
    EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(letreiro->buscando());
  // Stopped at once: waiting for the fetch's bound would take the rest of its ten seconds, and
  // the server's last byte comes later still.
  const auto fim = std::chrono::steady_clock::now();
  letreiro.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - fim, std::chrono::seconds(5));
  EXPECT_LT(Letreiro::kLimiteBusca, gotejando.pieceInterval * gotejando.pieces);
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Bom dia");
  EXPECT_TRUE(mensagens().empty());
}

}  // namespace
}  // namespace jox
