/*
 * Runs the program's start-up against a simulated maker's server and checks what the fetched
 * bulletin does to the screen state, the stored configuration, the dialogs and the processes
 * started. A test puts its answers on the primary and secondary addresses first, since the fetch
 * happens inside the call that follows: iniciar() for a whole start, or a timer handler such as
 * T_VIATimer for a single step. E_CONEXAO holds the address to use, "1" for the primary and "2"
 * for the secondary, and a failed primary fetch moves it on. E_DOWNOK tells afterwards whether a
 * text arrived.
 */
#include "app/startup/Boletim.h"

#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "support/TestServerCertificate.h"
#include "tests/app/startup/PartidaFixture.h"

namespace jox {
namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;
using test::MakerResponse;
using test::RedeDeTeste;
using testing::ElementsAre;
using testing::HasSubstr;

class BoletimTest : public test::PartidaFixture {
 protected:
  // Read from the disk at each call, so a test sees what the program stored and not the settings
  // it holds in memory.
  std::string config() const { return ReadTextFile(trabalho() / "config.jox").text; }
};

TEST_F(BoletimTest, AFailedPrimaryIsToldAndTheNextFetchGoesToTheSecondary) {
  configurar();
  listagemSchemas();
  MakerResponse ausente;
  ausente.status = 404;
  rede.fabricante.Serve(RedeDeTeste::kPrimario, ausente);
  rede.fabricante.Serve(RedeDeTeste::kSecundario, kBoletim);
  rede.fabricante.ServeTime(kHoraEco);
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  EXPECT_THAT(mensagens(), ElementsAre("Não foi possível a conexão com o Servidor Primário.\r"
                                       "Verifique sua conexão de Internet, vamos tentar\r"
                                       "a conexão com o Servidor Secundário."));
  // One request each: the failed primary is not tried again before the secondary is asked.
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kPrimario), 1);
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kSecundario), 1);
  EXPECT_EQ(estado().text(C::GroupBox5), " Conexão: Secundária ");
  EXPECT_EQ(estado().color(C::P_CON), kCorVermelha);
  EXPECT_EQ(estado().text(C::E_CONEXAO), "2");
  EXPECT_TRUE(estado().visible(C::P_NFE));
}

TEST_F(BoletimTest, SlowDroppedAndOversizedPrimariesFailLikeAMissingOne) {
  // The slow answer takes 3 s, fifteen times this limit, so that case can only end by the time
  // running out.
  partida.rede.config.tempoLimite = 200ms;
  enum Falha { Lenta, Derrubada, Enorme };
  for (Falha falha : {Lenta, Derrubada, Enorme}) {
    // The trace shows the enumerator's number: 0 is the slow case, 1 the dropped one, 2 the
    // oversized one.
    SCOPED_TRACE(falha);
    MakerResponse r;
    // Past the bound of a bulletin, whatever it says.
    r.body = falha == Enorme ? kBoletim + std::string(partida.rede.config.maxResposta, ' ') : kBoletim;
    // Each case has a single defect: the slow and the dropped answers carry a good bulletin, so
    // nothing in their text can be the cause of the failure.
    r.delay = falha == Lenta ? 3s : 0ms;
    r.dropConnection = falha == Derrubada;
    rede.fabricante.Script(RedeDeTeste::kPrimario, r);
    // The round before left "2" here; without this the next fetch would go to the secondary. The
    // messages are emptied for the same reason, as one box per round is expected.
    estado().setText(C::E_CONEXAO, "1");
    nucleo.portas.dialogs.mensagens.clear();
    partida.boletim.T_VIATimer();
    EXPECT_EQ(estado().text(C::E_CONEXAO), "2");
    EXPECT_EQ(estado().text(C::E_DOWNOK), "N");
    // The timer must stay on after a failure, as its next tick is what fetches from the secondary.
    EXPECT_TRUE(estado().timerOn(T::T_VIA));
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_THAT(mensagens()[0], HasSubstr("Servidor Primário"));
  }
}

TEST_F(BoletimTest, TheMakersRedirectionStoresTheSecondaryAndStartsTheProgramAgain) {
  configurar();
  // The redirection stands between two JOX_MS lines, so the message left on the screen shows where
  // the reading stopped.
  rede.fabricante.Serve(RedeDeTeste::kPrimario, "JOX_MNT|N|\r\nJOX_MS|antes|\r\nJOX_CNX|2|\r\nJOX_MS|depois|\r\n");
  EXPECT_FALSE(iniciar());
  EXPECT_TRUE(fechada());
  EXPECT_THAT(mensagens(), ElementsAre("Servidor Primário em Manutenção, a conexão será redirecionada "
                                       "para o servidor Secundário."));
  // The choice has to be on disk before the new process starts, because that process learns the
  // connection from the configuration.
  EXPECT_THAT(config(), HasSubstr("CONEXÃO|2\r\n"));
  ASSERT_EQ(nucleo.portas.processos.iniciados.size(), 1u);
  EXPECT_EQ(nucleo.portas.processos.iniciados[0].pasta, trabalho());
  EXPECT_THAT(nucleo.portas.processos.iniciados[0].argumentos, ElementsAre("--reinicio"));
  // What stood before the line was applied; nothing after it.
  EXPECT_EQ(estado().text(C::L_MENSJOX), "antes");
  EXPECT_EQ(rede.fabricante.Count("/time/now"), 0);
}

TEST_F(BoletimTest, MaintenanceIsToldAndTheProgramClosesWithoutAskingTheTime) {
  configurar();
  rede.fabricante.Serve(RedeDeTeste::kPrimario, "JOX_MNT|S|\r\nJOX_WSAT|S|S|S|\r\n");
  // The time is on offer, so the zero counts below come from the start ending early and not from a
  // server without a clock.
  rede.fabricante.ServeTime(kHoraEco);
  EXPECT_FALSE(iniciar());
  EXPECT_TRUE(fechada());
  EXPECT_THAT(mensagens(),
              ElementsAre("No momento estamos em manutenção, tente novamente dentro de alguns minutos."));
  EXPECT_EQ(estado().text(C::E_NETNOME), "MANUT");
  EXPECT_EQ(rede.fabricante.Count("/time/now"), 0);
  EXPECT_EQ(rede.daytime.Connections(), 0);
  // Unlike a redirection, maintenance closes the program without starting another.
  EXPECT_TRUE(nucleo.portas.processos.iniciados.empty());
}

TEST_F(BoletimTest, FiveFailedChecksOnThePrimaryRestartTheProgramOnTheSecondary) {
  configurar();
  // An answer, but not a bulletin.
  rede.fabricante.Serve(RedeDeTeste::kPrimario, "<html>Página não encontrada</html>");
  EXPECT_FALSE(iniciar());
  EXPECT_TRUE(fechada());
  // The fifth failure has no numbered text: four numbered ones and the restart notice make the
  // five entries.
  EXPECT_THAT(nucleo.portas.dialogs.temporarias,
              ElementsAre("A 1ª de 5 tentativas da conexão primária, Falhou !!!",
                          "A 2ª de 5 tentativas da conexão primária, Falhou !!!",
                          "A 3ª de 5 tentativas da conexão primária, Falhou !!!",
                          "A 4ª de 5 tentativas da conexão primária, Falhou !!!",
                          "A conexão primária com nosso servidor falhou !!!\rO aplicativo vai reiniciar "
                          "para tentar a conexão secundária ..."));
  // The first fetch and one after each numbered check.
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kPrimario), 5);
  EXPECT_EQ(estado().value(C::S_5XCNPJ), 5);
  EXPECT_THAT(config(), HasSubstr("CONEXÃO|2\r\n"));
  EXPECT_EQ(nucleo.portas.processos.iniciados.size(), 1u);
}

TEST_F(BoletimTest, ASecondaryThatFailsTooEndsTheStartUpWithItsReason) {
  // The third argument stores connection 2, so the start begins on the secondary, where nothing is
  // served, and the primary is never asked.
  configurar("", "SP", "2");
  EXPECT_FALSE(iniciar());
  EXPECT_TRUE(fechada());
  ASSERT_FALSE(mensagens().empty());
  EXPECT_EQ(mensagens().back(), "A conexão secundária com nosso servidor também falhou !!!\rVerifique "
                                "sua conexão de Internet e tente novamente.");
  EXPECT_EQ(nucleo.portas.dialogs.temporarias[0], "A 1ª de 5 tentativas da conexão secundária, Falhou !!!");
  EXPECT_EQ(rede.fabricante.Count(RedeDeTeste::kPrimario), 0);
  // A restart would only repeat the same failure, as there is no third address to turn to.
  EXPECT_TRUE(nucleo.portas.processos.iniciados.empty());
}

TEST_F(BoletimTest, TheLampsBlinkUntilATextArrivesThenStayGreen) {
  configurar();
  partida.boletim.T_FAROLTimer();
  // Colours are 0xRRGGBB here (clNavy becomes 0x000080 in the next test), so the lamps swap bright
  // and dark yellow at each tick.
  EXPECT_EQ(estado().color(C::FAROL1), 0xFFFF00u);
  EXPECT_EQ(estado().color(C::FAROL2), 0x808000u);
  partida.boletim.T_FAROLTimer();
  EXPECT_EQ(estado().color(C::FAROL1), 0x808000u);
  EXPECT_EQ(estado().color(C::FAROL2), 0xFFFF00u);
  rede.fabricante.Serve(RedeDeTeste::kPrimario, kBoletim);
  estado().setText(C::E_CONEXAO, "1");
  partida.boletim.T_VIATimer();
  EXPECT_EQ(estado().text(C::E_DOWNOK), "S");
  // With the timer left on, the next tick would paint the green lamps yellow again.
  EXPECT_FALSE(estado().timerOn(T::T_FAROL));
  EXPECT_EQ(estado().color(C::FAROL1), 0x008000u);
  EXPECT_EQ(estado().color(C::FAROL2), 0x008000u);
}

TEST_F(BoletimTest, TheBulletinsValuesReachTheSettingsAndTheSecurityCodesNeverTheLog) {
  // Notice 3 with two showings left, in homologation: both are compared below with what the
  // bulletin brings.
  configurar("AMBPROD|N\r\nAVLEGAL|3|2\r\n");
  listagemSchemas();
  // 12 is the length of a first line "JOX_MNT|N|" (10 characters) with its CR LF, so the new lines
  // go in right after it.
  rede.fabricante.Serve(RedeDeTeste::kPrimario,
                        std::string(kBoletim).insert(12,
                            "JOX_IDCSC|11.222.333/0001-81|000001|SEGREDO-H|000002|SEGREDO-P|TOKEN-NFSE|\r\n"
                            "JOX_WS2|127.0.0.1|\r\nJOX_VDLL|2.1|\r\nJOX_VNFE400|4.00.utc|N|01/12/2026|\r\n"
                            "JOX_AVLCOD|3|9|S|\r\nJOX_CM|14|clWhite|clNavy|S|\r\nJOX_MS|Bom dia|\r\n"
                            "JOX_AVLL1|https://jox.example/termos|\r\nJOX_AVLL2||\r\n"));
  rede.fabricante.ServeTime(kHoraEco);
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  EXPECT_EQ(estado().text(C::E_WS2), "127.0.0.1");
  EXPECT_EQ(estado().text(C::E_NETVERSAODLL), "2.1");
  EXPECT_FALSE(estado().checked(C::C_PREVIA));
  EXPECT_FALSE(estado().enabled(C::C_PREVIA));
  // A known notice keeps the count the configuration brought.
  EXPECT_EQ(estado().text(C::E_AVLCOD), "3");
  EXPECT_NE(estado().text(C::E_AVLLI), "S");
  // The configuration's 2 less one showing leaves 1; had the bulletin's 9 been taken, 8 would
  // remain.
  EXPECT_EQ(estado().value(C::S_AVLQTD), 1);  // shown once at the opening
  EXPECT_EQ(estado().text(C::L_MENSJOX), "Bom dia");
  EXPECT_EQ(estado().fontSize(C::L_MENSJOX), 14);
  EXPECT_EQ(estado().color(C::L_MENSJOX), 0xFFFFFFu);
  EXPECT_EQ(estado().color(C::QR_MENSJOX), 0x000080u);
  EXPECT_TRUE(estado().timerOn(T::T_ATUMENS));
  EXPECT_EQ(estado().text(C::L_AVLLINK1), "https://jox.example/termos");
  EXPECT_TRUE(estado().visible(C::L_AVLLINK1));
  // JOX_AVLL2 came with an empty address, which hides the link together with its caption.
  EXPECT_FALSE(estado().visible(C::L_AVLLINK2));
  EXPECT_FALSE(estado().visible(C::L_AVLCABLINK2));
  // Homologation: the component signs the QR code with the homologation code.
  const auto& geral = nucleo.core.zelt.Configuracoes().Geral();
  EXPECT_EQ(geral.VersaoQRCode, veqr200);
  EXPECT_EQ(geral.IdCSC(), "000001");
  EXPECT_EQ(geral.CSC(), "SEGREDO-H");
  EXPECT_EQ(estado().text(C::E_CSCP), "SEGREDO-P");
  EXPECT_EQ(estado().text(C::E_NFSeTOKEN), "TOKEN-NFSE");
  // Both codes begin with SEGREDO, so one search per line covers the two of them.
  for (const auto& linha : nucleo.portas.log.linhas) {
    EXPECT_THAT(linha, testing::Not(HasSubstr("SEGREDO")));
    EXPECT_THAT(linha, testing::Not(HasSubstr("TOKEN-NFSE")));
  }
}

TEST_F(BoletimTest, AStyleTheMakerGotWrongStopsTheStartUpWithItsText) {
  configurar();
  // "azul" stands where a colour name such as clWhite is expected, after two good lines.
  rede.fabricante.Serve(RedeDeTeste::kPrimario, "JOX_MNT|N|\r\nJOX_WSAT|S|N|N|\r\nJOX_AVCM|12|azul|clWhite|\r\n");
  rede.fabricante.ServeTime(kHoraEco);
  EXPECT_FALSE(iniciar(60000));
  EXPECT_THAT(mensagens(), ElementsAre("'azul' não é uma cor válida"));
  EXPECT_EQ(estado().text(C::E_WS1AT), "S");  // the line before it was applied
  // The start stops at the bad line: the time is not asked and the main panel stays hidden.
  EXPECT_EQ(rede.fabricante.Count("/time/now"), 0);
  EXPECT_FALSE(estado().visible(C::P_NFE));
}

TEST_F(BoletimTest, AnHttpsBulletinIsReadOnlyFromAServerThatProvesItself) {
  test::TempDir pki;
  const auto certificado = test::MakeTestServerCertificate(pki.path());
  test::MakerServer seguro({certificado.certPem, certificado.keyPem});
  seguro.Serve("/boletim.txt", kBoletim);
  estado().setText(C::E_GETPRIMARIO, seguro.Url("/boletim.txt"));
  estado().setText(C::E_CONEXAO, "1");
  // Not a CA of the machine's: refused before any request.
  partida.boletim.T_VIATimer();
  EXPECT_EQ(estado().text(C::E_DOWNOK), "N");
  // No request was counted, so the refusal came during the handshake and the bulletin's address
  // was never sent.
  EXPECT_EQ(seguro.Count("/boletim.txt"), 0);
  // The same object fetches again after this change, so the certificate setting has to be read at
  // each fetch and not kept from the first.
  partida.rede.config.pastaCa = certificado.caPem.string();
  // The refused fetch moved this to "2"; it is put back so that the secure address is asked again.
  estado().setText(C::E_CONEXAO, "1");
  partida.boletim.T_VIATimer();
  EXPECT_EQ(estado().text(C::E_DOWNOK), "S");
  EXPECT_EQ(partida.boletim.texto(), kBoletim);
}

}  // namespace
}  // namespace jox
