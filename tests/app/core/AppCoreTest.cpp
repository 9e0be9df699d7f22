/*
 * Drives the assembled core through its ports: the state it starts with, the show event that reads
 * the configuration, and the timer steps. A step is registered for a timer together with its
 * owner, and a tick runs it with that owner's document in the component, then puts the previous
 * one back, even when the step throws or another step runs inside it. The later tests cover what a
 * failing step tells, the screenshot viewer, and two helpers that stand alone, for web addresses
 * and colour names.
 */
#include "app/core/AppCore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/core/IUrlOpener.h"
#include "app/core/NomesCores.h"
#include "model/CodigosEventos.h"
#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

using C = Controle;

TEST(AppCoreTest, TheRunsVariablesStartAsTheWindowExpects) {
  test::NucleoDeTeste n;
  const RunState& r = n.core.run;
  EXPECT_EQ(r.DataRede, "00/00/0000");
  EXPECT_EQ(r.HoraRede, "00:00:00");
  EXPECT_EQ(r.SuprimirPrevia, "N");
  EXPECT_EQ(r.UltimoNF, 0);
  EXPECT_EQ(r.TentativasEnvio, 0);
  EXPECT_EQ(r.DiasCertificado, 0);
  EXPECT_FALSE(r.PreExecucaoHomologacao);
  EXPECT_EQ(n.core.estado.text(C::E_CAMINHOEXE), n.trabalho().string());
  EXPECT_EQ(n.core.estado.text(C::L_HORA), "00/00/0000 00:00:00");
  EXPECT_EQ(n.core.estado.text(C::G_STATUS), " Status da NFE: Aguardando ... ");
  EXPECT_EQ(n.core.estado.text(C::G_AUT), " Iniciar a emissão ");
}

TEST(AppCoreTest, TheComponentGetsWhatItLeavesToItsOwner) {
  test::NucleoDeTeste n;
  // Kept as a reference, so the later expectations read the same live settings after the
  // configuration and the state change.
  auto& tz = n.core.zelt.Configuracoes().WebServices().TimeZoneConf;
  EXPECT_EQ(tz.ModoDeteccao(), tzManual);
  EXPECT_EQ(tz.TimeZoneStr(), "-03:00");  // São Paulo, the state before any configuration
  bool ok = false;
  EXPECT_EQ(CodigoToTpEventoDFe("110111", "NFe", ok), teCancelamento);
  // The code is looked up by text, so the flag is what tells a code that was found from a fallback
  // value.
  EXPECT_TRUE(ok);
  EXPECT_EQ(n.core.zelt.Configuracoes().Geral().SSLCryptLib(), cryWinCrypt);

  // The company's state decides the offset of every date-time of the XML.
  test::WriteFile(n.trabalho() / "config.jox", "CNPJ|11.222.333/0001-81|AM\r\n");
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  EXPECT_EQ(tz.TimeZoneStr(), "-04:00");
  // Setting the state's edit is enough to move the offset; the show event does not have to run
  // again.
  n.core.estado.setText(C::E_NETUF, "AC");
  EXPECT_EQ(tz.TimeZoneStr(), "-05:00");
}

TEST(AppCoreTest, TheShowEventStartsAtTheSplashAndReadsTheConfiguration) {
  test::NucleoDeTeste n;
  n.portas.relogio.agora = EncodeDateTime(2024, 5, 31, 23, 0, 0);
  // Values left over from an earlier run, set beforehand so that the checks below prove the show
  // event resets them rather than finding them untouched.
  n.core.run.DataRede = "31/05/2024";
  n.core.run.TentativasEnvio = 2;
  test::WriteFile(n.trabalho() / "config.jox", "CONEXÃO|1\r\nRAZAO|Loja\r\n");
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  EXPECT_EQ(n.core.run.DataRede, "00/00/0000");
  EXPECT_EQ(n.core.run.TentativasEnvio, 0);
  EXPECT_EQ(n.portas.janela.largura, 190);
  EXPECT_EQ(n.portas.janela.altura, 425);
  // The year comes from the clock port set above, not from the machine's date.
  EXPECT_EQ(n.core.estado.value(C::S_AINU), 2024);
  EXPECT_TRUE(n.core.estado.visible(C::P_RUN));
  EXPECT_FALSE(n.core.estado.visible(C::P_NOVO));
  EXPECT_EQ(n.core.estado.text(C::E_CONEXAO), "1");
  EXPECT_EQ(n.core.estado.text(C::E_NETRAZAO), "Loja");
}

TEST(AppCoreTest, TheWorkBufferTurnsAmpersandsIntoBlanksOnlyWhileTheMainPanelIsShown) {
  test::NucleoDeTeste n;
  // Both \"|\" and \"<jox>\" part the fields of a line, and the first field is at index 1, so
  // index 2 is the second one.
  n.core.memo.carregar({"E|Loja & Cia|", "A<jox>B"});
  n.core.memo.definirCursor(-1);
  n.core.memo.definirCursor(0);
  EXPECT_EQ(n.core.memo.campos()[2], "Loja & Cia");
  n.core.estado.setVisible(C::P_NFE);
  n.core.memo.definirCursor(1);
  EXPECT_EQ(n.core.memo.campos()[2], "B");
  // The line is loaded into the buffer again by moving away and back, now with the panel shown.
  // The \"&\" becomes one blank between the two already there, hence three.
  n.core.memo.definirCursor(0);
  EXPECT_EQ(n.core.memo.campos()[2], "Loja   Cia");
}

TEST(AppCoreTest, EachTimerTickRunsTheStepRegisteredForIt) {
  test::NucleoDeTeste n;
  int val = 0, ass = 0;
  n.core.registrarPasso(Temporizador::T_VAL, Dono::Operador, [&] { ++val; });
  n.core.registrarPasso(Temporizador::T_ASS, Dono::Cadeia, [&] { ++ass; });
  n.core.passo(Temporizador::T_VAL);
  n.core.passo(Temporizador::T_VAL);
  n.core.passo(Temporizador::T_12);  // nothing registered: nothing happens
  EXPECT_EQ(val, 2);
  // Its step is registered too, but a step runs on its own timer's tick and that one never came.
  EXPECT_EQ(ass, 0);
}

// The number of the first document of the component's list, 0 when it holds none.
int NumeroNoComponente(AppCore& core) {
  TNotasFiscais& notas = core.zelt.NotasFiscais();
  return notas.Count() == 0 ? 0 : notas.Items(0).NFe().Ide.nNF;
}

TEST(AppCoreTest, EachStepAndEachEventRunsWithItsOwnersDocumentWhereverItIsDelivered) {
  test::NucleoDeTeste n;
  AppCore& core = n.core;
  // The operator's located document; the chain's document is another.
  core.zelt.NotasFiscais().Add().NFe().Ide.nNF = 805;
  core.run.ChaveAtual = "chave 805";
  core.registrarPasso(Temporizador::T_TXRX, Dono::Cadeia, [&] {
    // The chain's list starts empty, though the operator's holds 805. The check adds a document
    // just once, since the chain keeps its own between ticks: the T_TX step below finds 809
    // without adding it.
    if (NumeroNoComponente(core) == 0) core.zelt.NotasFiscais().Add().NFe().Ide.nNF = 809;
    core.run.ChaveAtual = "chave 809";
  });
  core.passo(Temporizador::T_TXRX);
  // Back outside the step, both the component's list and the key of the current document are the
  // operator's again; the two are swapped together.
  EXPECT_EQ(NumeroNoComponente(core), 805);
  EXPECT_EQ(core.run.ChaveAtual, "chave 805");

  // The month viewer's tick and a click, each delivered from the loop of a box the chain's step
  // opens, as a modal loop delivers the window's events: each sees the operator's document and
  // leaves the chain's where it was.
  std::vector<int> vistos;
  // Belongs to the operator but runs while a chain step is still open, so the swap has to nest.
  // Its change to 806 must land in the operator's document and stay there.
  core.registrarPasso(Temporizador::T_VEPDF, Dono::Operador, [&] {
    vistos.push_back(NumeroNoComponente(core));
    core.zelt.NotasFiscais().Items(0).NFe().Ide.nNF = 806;
  });
  n.portas.dialogs.aoMostrar = [&](std::string_view) {
    core.passo(Temporizador::T_VEPDF);
    vistos.push_back(NumeroNoComponente(core));
  };
  // Pumping events gives the component to the operator for its duration, just as showing a box
  // does.
  n.portas.waiter.aoBombear = [&] { vistos.push_back(NumeroNoComponente(core)); };
  core.registrarPasso(Temporizador::T_TX, Dono::Cadeia, [&] {
    vistos.push_back(NumeroNoComponente(core));
    core.portas.dialogs.mensagem("Verifique o retorno para continuar ...");
    vistos.push_back(NumeroNoComponente(core));
    core.portas.waiter.bombear();
    vistos.push_back(NumeroNoComponente(core));
    EXPECT_EQ(core.run.ChaveAtual, "chave 809");
  });
  core.passo(Temporizador::T_TX);
  // In order: the chain's 809 at the start; in the box the tick sees 805 and changes it, then the
  // click sees 806; 809 once the box closes; 806 while pumping; 809 after it.
  EXPECT_THAT(vistos, testing::ElementsAre(809, 805, 806, 809, 806, 809));
  EXPECT_EQ(NumeroNoComponente(core), 806);
  // With the outermost step returned, no document is lent out any more.
  EXPECT_FALSE(core.documento.emUso());
}

// One way a step can fail and the text it must be told with. The name becomes part of the test's
// name, so it has to be made of letters, digits or underscores, and unique in the suite.
struct CasoFalha {
  const char* nome;
  std::function<void()> lancar;
  const char* texto;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes, as the struct has no stream operator.
void PrintTo(const CasoFalha& c, std::ostream* os) {
  *os << c.nome;
}

class PassoQueFalha : public testing::TestWithParam<CasoFalha> {};

TEST_P(PassoQueFalha, IsToldWithItsCauseItsTimerTurnedOffAndTheProgramGoesOn) {
  test::NucleoDeTeste n;
  AppCore& core = n.core;
  core.zelt.NotasFiscais().Add().NFe().Ide.nNF = 805;
  core.estado.setText(C::L_HORA, "31/05/2024 12:00:00");
  // Both owners are tried, since a failure has to undo the swap for the chain's document as well
  // as leave the operator's alone.
  for (const auto& [t, dono] : {std::pair{Temporizador::T_TXRX, Dono::Cadeia},
                               std::pair{Temporizador::T_12, Dono::Operador}}) {
    SCOPED_TRACE(std::string(Definicao(t).nome));
    n.portas.dialogs.mensagens.clear();
    n.portas.log.linhas.clear();
    core.registrarPasso(t, dono, GetParam().lancar);
    core.estado.setTimerOn(t);
    // The exception must not leave this call; if it did, the test would fail here before reaching
    // the checks.
    core.passo(t);
    EXPECT_FALSE(core.estado.timerOn(t));
    EXPECT_THAT(n.portas.dialogs.mensagens, testing::ElementsAre(GetParam().texto));
    EXPECT_THAT(n.portas.log.linhas,
                testing::ElementsAre("31/05/2024 12:00:00 - Erro em " +
                                     std::string(Definicao(t).nome) + ": " + GetParam().texto));
    // The operator's document is in place again, and the next tick of another step runs.
    EXPECT_FALSE(core.documento.emUso());
    EXPECT_EQ(NumeroNoComponente(core), 805);
  }
  int val = 0;
  core.registrarPasso(Temporizador::T_VAL, Dono::Operador, [&] { ++val; });
  core.passo(Temporizador::T_VAL);
  EXPECT_EQ(val, 1);
}

// The last case throws an int, which is no std::exception and has no what(), so it gets a fixed
// text. The lambda names the cases after their own names instead of numbers.
INSTANTIATE_TEST_SUITE_P(
    Falhas, PassoQueFalha,
    testing::Values(CasoFalha{"foraDaFaixa",
                              [] { throw std::out_of_range("Valor fora da faixa: CRIADA"); },
                              "Valor fora da faixa: CRIADA"},
                    CasoFalha{"doComponente",
                              [] { throw std::runtime_error("Falha na conexão com a SEFAZ"); },
                              "Falha na conexão com a SEFAZ"},
                    CasoFalha{"semTexto", [] { throw 42; }, "Erro sem descrição."}),
    [](const testing::TestParamInfo<CasoFalha>& i) { return std::string(i.param.nome); });

// A step that runs while its timer stays on (the clock, the poller, SEFAZ's state) keeps its
// timer when it fails, and with nobody there to close a box its failure is a log line: told once
// while its cause repeats, again once the cause changes.
TEST(AppCoreTest, APeriodicStepThatFailsKeepsItsTimerAndIsToldOnceUntilItsCauseChanges) {
  test::NucleoDeTeste n;
  AppCore& core = n.core;
  core.estado.setText(C::L_HORA, "31/05/2024 12:00:00");
  std::string causa;
  // The cause is captured by reference, so the loop below changes what the registered step throws;
  // an empty cause makes the tick succeed.
  core.registrarPasso(
      Temporizador::T_12, Dono::Operador,
      [&] {
        if (!causa.empty()) throw std::runtime_error(causa);
      },
      Agenda::Periodica);
  core.estado.setTimerOn(Temporizador::T_12);
  // Six ticks, three log lines. The first failure is told and its repeat is not; the success in
  // the third tick does not reset the memory, so the same cause in the fourth stays silent. The
  // fifth brings a new cause, and the sixth differs from the fifth, so both are told.
  for (const char* c :
       {"Pasta CONSULTA inacessível", "Pasta CONSULTA inacessível", "",
        "Pasta CONSULTA inacessível", "Relógio da rede parado", "Pasta CONSULTA inacessível"}) {
    causa = c;
    core.passo(Temporizador::T_12);
    EXPECT_TRUE(core.estado.timerOn(Temporizador::T_12)) << c;
  }
  EXPECT_THAT(n.portas.dialogs.mensagens, testing::IsEmpty());
  EXPECT_THAT(
      n.portas.log.linhas,
      testing::ElementsAre("31/05/2024 12:00:00 - Erro em T_12: Pasta CONSULTA inacessível",
                           "31/05/2024 12:00:00 - Erro em T_12: Relógio da rede parado",
                           "31/05/2024 12:00:00 - Erro em T_12: Pasta CONSULTA inacessível"));
}

TEST(AppCoreTest, TheScreenshotPictureOpensTheViewerOnlyWhenThereAreScreenshots) {
  test::NucleoDeTeste n;
  n.core.capturas.Image121Click();
  EXPECT_THAT(n.portas.dialogs.mensagens, testing::ElementsAre("Não há telas capturadas no momento."));
  EXPECT_FALSE(n.core.estado.visible(C::P_CAPTURA));
  // This mark's visibility is what the click goes by; no screenshot file exists in this test.
  n.core.estado.setVisible(C::CIRCULOCAPTURA);
  n.core.capturas.Image121Click();
  EXPECT_TRUE(n.core.estado.visible(C::P_CAPTURA));
  // Still the one message of the first click: the second opened the viewer without a box.
  EXPECT_EQ(n.portas.dialogs.mensagens.size(), 1u);
  n.core.capturas.Image122Click();
  EXPECT_FALSE(n.core.estado.visible(C::P_CAPTURA));
}

TEST(UrlAbrivelTest, OnlyHttpAndHttpsAddressesWithAHost) {
  const struct {
    const char* url;
    bool abre;
  } casos[] = {
      {"https://www.nfe.fazenda.gov.br/portal/", true},
      {"HTTP://example.com", true},
      {"http://example.com:8080/a?b=c#d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///caminho", false},
      {"http://usuario@outro.example.com/", false},
      {"https://exemplo.com/a b", false},
      {"https://exemplo.com/\n", false},
      {"ftp://exemplo.com", false},
      {"", false},
      {"C:\\programa.exe", false},
  };
  // The scheme may be in either case and a port, query or fragment is allowed. A user name before
  // the host, a blank or a line break refuses the whole address, even where its start is well
  // formed.
  for (const auto& c : casos) EXPECT_EQ(UrlAbrivel(c.url), c.abre) << c.url;
}

TEST(NomesCoresTest, NamesHexadecimalFormsAndBack) {
  EXPECT_EQ(CorPorNome("ClWhite"), 0xFFFFFFu);
  EXPECT_EQ(CorPorNome("clred"), 0xFF0000u);
  EXPECT_EQ(CorPorNome("clSilver"), 0xC0C0C0u);
  // $00BBGGRR: blue first.
  EXPECT_EQ(CorPorNome("$000000FF"), 0xFF0000u);
  // Read as blue FF, green 80, red 00, which in the 0xRRGGBB order of the value is 0x0080FF. The
  // \"#\" form below is already in that order and is not turned round.
  EXPECT_EQ(CorPorNome("$00FF8000"), 0x0080FFu);
  EXPECT_EQ(CorPorNome("#12AB34"), 0x12AB34u);
  EXPECT_FALSE(CorPorNome("azul").has_value());
  // The byte before blue has to be 00, so one past $00FFFFFF is refused instead of being cut to
  // black.
  EXPECT_FALSE(CorPorNome("$01000000").has_value());
  EXPECT_EQ(NomeDaCor(0xFFFFFF), "clWhite");
  EXPECT_EQ(NomeDaCor(0x0080FF), "$00FF8000");
  // What is written for a colour, a name or the $ form, has to read back as the same colour.
  for (Cor c : {0x000000u, 0x123456u, 0xFEDCBAu}) EXPECT_EQ(CorPorNome(NomeDaCor(c)), c);
}

}  // namespace
}  // namespace jox
