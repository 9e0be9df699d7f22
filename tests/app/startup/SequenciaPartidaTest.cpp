#include "app/startup/SequenciaPartida.h"

#include <optional>

#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "support/TestSockets.h"
#include "tests/app/startup/PartidaFixture.h"

namespace jox {
namespace {

using testing::HasSubstr;

class SequenciaPartidaTest : public test::PartidaFixture {};

TEST_F(SequenciaPartidaTest, TheStartButtonLeadsToTheMainPanelWithTheNetworkClockRunning) {
  configurar();
  listagemSchemas();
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
  EXPECT_THAT(estado().text(C::L_HORA), testing::MatchesRegex("11/12/2026 02:17:3[0-9]"));
  EXPECT_EQ(run().DataRede, "11/12/2026");
  EXPECT_TRUE(std::filesystem::is_directory(trabalho() / "NFE" / "P2026_12"));
  EXPECT_TRUE(std::filesystem::is_directory(trabalho() / "TXT" / "P2026_12"));
}

}  // namespace
}  // namespace jox

namespace jox {
namespace {

using testing::ElementsAre;

class SequenciaPartidaFluxoTest : public test::PartidaFixture {
 protected:
  SequenciaPartidaFluxoTest() {
    listagemSchemas();
    rede.fabricante.Serve(test::RedeDeTeste::kPrimario, kBoletim);
    rede.fabricante.Serve(test::RedeDeTeste::kSecundario, kBoletim);
    rede.fabricante.ServeTime(kHoraEco);
  }
  std::string config() const { return ReadTextFile(trabalho() / "config.jox").text; }
};

TEST_F(SequenciaPartidaFluxoTest, AfterAFirstRunOrASwitchToTheSecondaryTheStartRunsByItself) {
  struct Caso {
    const char* conexao;
    const char* depois;
    const char* servidor;
  };
  for (const auto& c : {Caso{"0", "1", test::RedeDeTeste::kPrimario}, Caso{"2", "2", test::RedeDeTeste::kSecundario}}) {
    SCOPED_TRACE(c.conexao);
    test::NucleoDeTeste n;
    test::RedeDeTeste r;
    r.apontar(n.core.estado);
    r.fabricante.Serve(c.servidor, kBoletim);
    r.fabricante.ServeTime(kHoraEco);
    ControladorPartida p(n.core, r.acesso());
    test::SimuladorTemporizadores t(n.core, n.portas);
    test::WriteFile(n.trabalho() / "config.jox",
                    std::string("CONEXÃO|") + c.conexao + "\r\nCNPJ|11.222.333/0001-81|SP\r\nHVERAO|16/02/2019|N\r\n");
    p.sequencia.FormShow();
    // No click: the start-up frame is already running.
    EXPECT_FALSE(n.core.estado.visible(C::P_RUN));
    EXPECT_TRUE(n.core.estado.timerOn(T::T_PNET));
    EXPECT_EQ(n.core.estado.text(C::E_CONEXAO), c.depois);
    // It faded in from transparent.
    ASSERT_FALSE(n.portas.janela.alphas.empty());
    EXPECT_LT(n.portas.janela.alphas.front(), 255 / 2);
    ASSERT_TRUE(t.rodarAte([&] { return n.core.estado.timerOn(T::T_12) || n.portas.janela.fechada; }, 300000));
    EXPECT_EQ(r.fabricante.Count(c.servidor), 1);
    // Only the exit button brings the state back to waiting for the click.
    p.sequencia.B_SAIRClick();
    EXPECT_THAT(ReadTextFile(n.trabalho() / "config.jox").text, testing::HasSubstr("CONEXÃO|1\r\n"));
  }
}

// A program started with the desktop before its network: no interface is up at the show event,
// the start goes on and the probe finds the sites; with no site either, the probe's minute ends
// in the show event's own words.
TEST_F(SequenciaPartidaFluxoTest, WithoutANetworkInterfaceTheStartWaitsForTheProbe) {
  configurar();
  rede.status.conectado = false;
  EXPECT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  EXPECT_TRUE(mensagens().empty());

  test::NucleoDeTeste n;
  test::RedeDeTeste r;
  r.apontar(n.core.estado);
  r.status.conectado = false;
  ControladorPartida p(n.core, r.acesso());
  p.rede.config.sitesTeste = {"http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/"};
  test::SimuladorTemporizadores t(n.core, n.portas);
  test::WriteFile(n.trabalho() / "config.jox", "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\n");
  p.sequencia.FormShow();
  EXPECT_TRUE(n.core.estado.visible(C::P_RUN));
  p.sequencia.B_RUNClick();
  ASSERT_TRUE(t.rodarAte([&] { return n.portas.janela.fechada; }, 120000));
  EXPECT_THAT(n.portas.dialogs.mensagens,
              ElementsAre("O aplicativo não pode ser executado, sem a conexão com a Internet."));
}

// Neither public site answers: the probe is tried again every 5 s, the window counting the wait
// down, and a minute after the first failure the program says there is no internet and ends.
// Thirteen tries in all (at 0, 5, ..., 60 s), each asking both sites; the bulletin's fetch waits.
TEST_F(SequenciaPartidaFluxoTest, WhenNeitherPublicSiteAnswersTheProbeTriesForAMinuteThenCloses) {
  configurar();
  partida.rede.config.sitesTeste = {"http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/",
                                    "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/"};
  partida.sequencia.FormShow();
  partida.sequencia.B_RUNClick();
  ASSERT_TRUE(tempo.rodarAte([this] { return !estado().text(C::L_NET).empty(); }, 1000));
  const long long primeira = tempo.agoraMs();
  EXPECT_FALSE(estado().timerOn(T::T_VIA));
  tempo.avancar(2500);
  EXPECT_EQ(estado().text(C::L_NET),
            "Sem conexão com a Internet: nova tentativa em 3 s (tentando por até 60 s) ...");
  EXPECT_TRUE(mensagens().empty());
  EXPECT_FALSE(fechada());
  ASSERT_TRUE(tempo.rodarAte([this] { return fechada(); }, 120000));
  EXPECT_GE(tempo.agoraMs() - primeira, 60000);
  EXPECT_LT(tempo.agoraMs() - primeira, 61000);
  EXPECT_TRUE(estado().visible(C::X_NET));
  EXPECT_THAT(mensagens(), ElementsAre("Sem conexão com a Internet !!! "));
  EXPECT_EQ(
      std::count_if(nucleo.portas.log.linhas.begin(), nucleo.portas.log.linhas.end(),
                    [](const std::string& l) { return l.rfind("internet: http://", 0) == 0; }),
      26);
  EXPECT_EQ(rede.fabricante.Count(test::RedeDeTeste::kPrimario), 0);
  // One site answering is enough.
  test::NucleoDeTeste n;
  ControladorPartida p(n.core, rede.acesso());
  p.rede.config.sitesTeste = {partida.rede.config.sitesTeste[0], rede.fabricante.Url("/")};
  n.core.estado.setValue(C::P_NET, 0);
  p.sequencia.T_PNETTimer();
  EXPECT_FALSE(n.portas.janela.fechada);
  EXPECT_TRUE(n.core.estado.timerOn(T::T_PNET));
  EXPECT_TRUE(n.core.estado.timerOn(T::T_DEDO));
}

// The network comes up twelve seconds after the first failed probe: the next try reaches a site,
// the wait's line goes, the bulletin is fetched and the start reaches the main panel.
TEST_F(SequenciaPartidaFluxoTest, ANetworkThatComesUpDuringTheWaitLetsTheStartGoOn) {
  configurar();
  const std::string fechado = "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/";
  partida.rede.config.sitesTeste = {fechado};
  partida.sequencia.FormShow();
  partida.sequencia.B_RUNClick();
  ASSERT_TRUE(tempo.rodarAte([this] { return !estado().text(C::L_NET).empty(); }, 1000));
  tempo.avancar(12000);
  EXPECT_FALSE(fechada());
  partida.rede.config.sitesTeste = {fechado, rede.fabricante.Url("/")};
  ASSERT_TRUE(tempo.rodarAte([this] { return estado().timerOn(T::T_12) || fechada(); }, 300000))
      << testing::PrintToString(mensagens());
  EXPECT_FALSE(fechada());
  EXPECT_TRUE(mensagens().empty()) << testing::PrintToString(mensagens());
  EXPECT_EQ(estado().text(C::L_NET), "");
  EXPECT_FALSE(estado().visible(C::X_NET));
  EXPECT_TRUE(estado().visible(C::P_NFE));
  EXPECT_EQ(rede.fabricante.Count(test::RedeDeTeste::kPrimario), 1);
  EXPECT_TRUE(registrado("internet: alcançada depois de 15 s de espera"));
}

TEST_F(SequenciaPartidaFluxoTest, WhenEveryTimeSourceFailsTheProgramSaysSoAndCloses) {
  configurar();
  rede.fabricante.Serve(test::RedeDeTeste::kPrimario, "JOX_MNT|N|\r\nJOX_WSAT|S|S|S|\r\nJOX_WS2|127.0.0.1|\r\n"
                                                      "JOX_WS3|127.0.0.1|\r\nFIM|FIM|FIM|\r\n");
  rede.fabricante.Serve("/time/now", test::MakerResponse{500});
  rede.daytime.SetAnswer("");
  EXPECT_FALSE(iniciar());
  EXPECT_THAT(mensagens(), ElementsAre("3 Tentativas em 3 WebServices diferentes falharam,\r"
                                       "Verifique sua conexão e tente novamente !!!"));
  EXPECT_TRUE(fechada());
  EXPECT_EQ(rede.fabricante.Count("/time/now"), 1);
  EXPECT_EQ(rede.daytime.Connections(), 2 * partida.rede.config.perguntasDaytime);
  EXPECT_EQ(estado().value(C::P_DOWN5), 100);
}

TEST_F(SequenciaPartidaFluxoTest, TheLegalNoticeIsShownWhileItsShowingsLastAndItsReadingMailed) {
  configurar("EMPRESA|Loja Teste\r\nCONTATO|Ana\r\nFONES|11 5555-0000\r\n");
  std::string boletim = kBoletim;
  boletim.insert(12, "JOX_AVLCOD|2026-1|1|S|\r\nJOX_AVLCAB|Novos termos|\r\nJOX_AVLMENS1|Leia com atenção.|\r\n"
                     "JOX_AVLMENS2|Vale a partir de janeiro.|\r\n");
  rede.fabricante.Serve(test::RedeDeTeste::kPrimario, boletim);
  std::vector<std::pair<std::string, std::string>> emails;
  bool entregue = true;
  partida.passagens.EMAILJOX = [&](const std::string& a, const std::string& c) {
    emails.emplace_back(a, c);
    return entregue;
  };
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  EXPECT_TRUE(estado().visible(C::P_AVLEGAL));
  EXPECT_TRUE(estado().visible(C::C_AVLLI));
  EXPECT_EQ(estado().value(C::S_AVLQTD), 0);
  EXPECT_EQ(estado().text(C::L_AVLQTD), "Esta é a última vez que esta mensagem foi exibida.\r\r"
                                        "Um email foi enviado\rà equipe JOX, registrando\r"
                                        "a sua leitura sobre este aviso.");
  ASSERT_EQ(emails.size(), 1u);
  EXPECT_EQ(emails[0].first, "Aviso Legal: Novos termos");
  EXPECT_EQ(emails[0].second,
            "A empresa: Loja Teste\r\rContato(s): Ana\r\rFone(s): 11 5555-0000\r\rEmail..: \r\r\r\r"
            "Visualizou dia: 11/12/2026 as: 02:17:33 ( data e hora do Webservice )\r\r"
            "O seguinte aviso: \r\rNovos termos\r\rLeia com atenção.\r\rVale a partir de janeiro.\r\r");

  // The operator agrees and closes it: the agreement goes to the maker too.
  estado().setChecked(C::C_AVLLI);
  partida.aviso.Image89Click();
  EXPECT_FALSE(estado().visible(C::P_AVLEGAL));
  ASSERT_EQ(emails.size(), 2u);
  EXPECT_THAT(emails[1].second, testing::HasSubstr("a opção \"LI E CONCORDO\" do seguinte aviso: "));
  // A reading whose mail did not go says so, never that it went.
  entregue = false;
  estado().setValue(C::S_AVLQTD, 3);
  partida.aviso.mostrar();
  EXPECT_EQ(estado().text(C::L_AVLQTD), "Esta mensagem será exibida mais 2 vezes.\r\r"
                                        "O email à equipe JOX, registrando\ra sua leitura sobre este aviso,\r"
                                        "não foi enviado.");
  estado().setValue(C::S_AVLQTD, 0);

  // The count reached 0 is what the next start reads.
  partida.sequencia.B_SAIRClick();
  EXPECT_THAT(config(), testing::HasSubstr("AVLEGAL|2026-1|0\r\n"));
}

TEST_F(SequenciaPartidaFluxoTest, MissingSchemasOfAReleasedVersionOpenTheSchemaNotice) {
  struct Caso {
    const char* lancamento;
    bool aviso;
    const char* linhaSchemas = "JOX_VSCH400|PL_010.txt|\r\n";
  };
  // The network date is 11/12/2026. A bulletin that names no schema version announces no newer
  // set than the one in place.
  for (const auto& c :
       {Caso{"11/12/2026", true}, Caso{"12/12/2026", false}, Caso{"11/12/2026", false, ""},
        Caso{"11/12/2026", false, "JOX_VSCH400||\r\n"}}) {
    SCOPED_TRACE(std::string(c.lancamento) + " " + c.linhaSchemas);
    test::NucleoDeTeste n;
    test::RedeDeTeste r;
    r.apontar(n.core.estado);
    r.fabricante.Serve(
        test::RedeDeTeste::kPrimario,
        "JOX_MNT|N|\r\nJOX_WSAT|S|N|N|\r\nJOX_HVERAODFE|16/02/2019|N|\r\nJOX_VNFE400|4.00.utc|S|" +
            std::string(c.lancamento) + "|\r\n" + c.linhaSchemas);
    r.fabricante.ServeTime(kHoraEco);
    ControladorPartida p(n.core, r.acesso());
    test::SimuladorTemporizadores t(n.core, n.portas);
    test::WriteFile(n.trabalho() / "config.jox", "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\nHVERAO|16/02/2019|N\r\n");
    p.sequencia.FormShow();
    p.sequencia.B_RUNClick();
    ASSERT_TRUE(t.rodarAte([&] { return n.core.estado.timerOn(T::T_12); }, 300000));
    EXPECT_EQ(n.core.estado.visible(C::P_SCHEMAS), c.aviso);
    EXPECT_EQ(n.core.estado.visible(C::P_AVSCHEMAS), c.aviso);
    EXPECT_EQ(n.core.estado.visible(C::P_NFE), !c.aviso);
  }
}

TEST_F(SequenciaPartidaFluxoTest, AProductionDocumentsBackupCopyNeverGoesToTheMaker) {
  struct Caso {
    const char* ambiente;
    const char* bkp;
    const char* depois;
  };
  const Caso casos[] = {{"S", " Suporte@EquipeJox.com.br ", ""},
                        {"N", "suporte@equipejox.com.br", "suporte@equipejox.com.br"},
                        {"S", "copias@loja.example", "copias@loja.example"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ambiente) + c.bkp);
    estado().setChecked(std::string(c.ambiente) == "S" ? C::R_AMBPROD : C::R_AMBHOMO);
    estado().setText(C::E_EMAILBKP, c.bkp);
    estado().setWidth(C::OK_VAL, 28);
    estado().setTimerOn(T::T_VAL, true);
    partida.sequencia.T_VALTimer();
    EXPECT_EQ(estado().text(C::E_EMAILBKP), c.depois);
  }
}

// The bulletin's summer-time switch is told once: the setting is on disk by the time its box
// shows, the rest of the file as it was, so a start after the program was killed shows no box
// and goes on by itself.
TEST_F(SequenciaPartidaFluxoTest, TheSummerTimeSwitchIsStoredWhenToldSoARestartAfterAKillTellsItNoMore) {
  const std::string antes =
      "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\nHVERAO|16/02/2019|N\r\nVTT|4\r\n";
  test::WriteFile(trabalho() / "config.jox", antes);
  std::string boletim = kBoletim;
  boletim.replace(boletim.find("16/02/2019|N|"), 13, "18/10/2026|S|");
  rede.fabricante.Serve(test::RedeDeTeste::kPrimario, boletim);
  std::optional<std::string> noDisco;
  nucleo.portas.dialogs.aoMostrar = [&](std::string_view) {
    if (!noDisco) noDisco = config();
  };
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0], HasSubstr("entrou em horário de verão"));
  ASSERT_TRUE(noDisco.has_value());
  EXPECT_EQ(*noDisco, "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\nHVERAO|18/10/2026|S\r\nVTT|4\r\n");

  // The program is killed: no exit writes the settings. The next start reads what is on disk.
  test::NucleoDeTeste n;
  test::RedeDeTeste r;
  r.apontar(n.core.estado);
  r.fabricante.Serve(test::RedeDeTeste::kPrimario, boletim);
  r.fabricante.ServeTime(kHoraEco);
  ControladorPartida p(n.core, r.acesso());
  test::SimuladorTemporizadores t(n.core, n.portas);
  std::filesystem::create_directories(n.trabalho() / "Schemas");
  test::WriteFile(n.trabalho() / "Schemas" / "leiaute_v4.00.txt", "");
  test::WriteFile(n.trabalho() / "config.jox", *noDisco);
  p.sequencia.FormShow();
  p.sequencia.B_RUNClick();
  ASSERT_TRUE(t.rodarAte([&] { return n.core.estado.timerOn(T::T_12) || n.portas.janela.fechada; },
                         300000));
  EXPECT_TRUE(n.core.estado.timerOn(T::T_12));
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty()) << testing::PrintToString(n.portas.dialogs.mensagens);
  EXPECT_TRUE(n.core.estado.checked(C::R_HVERAOSIM));
  EXPECT_EQ(n.core.zelt.Configuracoes().WebServices().TimeZoneConf.TimeZoneStr(), "-02:00");
}

// A config.jox in UTF-8 whose passwords hold characters Windows-1252 lacks: the start writes the
// bulletin's summer-time switch into it and the exit writes it whole, and after each a second
// program reads the passwords as they were typed.
TEST_F(SequenciaPartidaFluxoTest,
       AConfigInUtf8KeepsItsPasswordsThroughTheSummerTimeSwitchAndTheExit) {
  test::WriteFile(trabalho() / "config.jox",
                  "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\nHVERAO|16/02/2019|N\r\n"
                  "CERTSENHA|Pinł-✓\r\nEMAILSENHA|ęmail✓\r\nVTT|4\r\n");
  std::string boletim = kBoletim;
  boletim.replace(boletim.find("16/02/2019|N|"), 13, "18/10/2026|S|");
  rede.fabricante.Serve(test::RedeDeTeste::kPrimario, boletim);
  const auto lidoDeNovo = [this] {
    test::NucleoDeTeste n;
    std::filesystem::copy_file(trabalho() / "config.jox", n.trabalho() / "config.jox");
    EXPECT_TRUE(n.core.inicializacao.FormShow());
    EXPECT_EQ(n.core.estado.text(C::E_CERTSENHA), "Pinł-✓");
    EXPECT_EQ(n.core.estado.text(C::E_SENHA), "ęmail✓");
  };
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  EXPECT_EQ(test::ReadFile(trabalho() / "config.jox"),
            "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\nHVERAO|18/10/2026|S\r\n"
            "CERTSENHA|Pinł-✓\r\nEMAILSENHA|ęmail✓\r\nVTT|4\r\n");
  lidoDeNovo();
  nucleo.portas.waiter.milissegundos = 0;
  partida.sequencia.B_SAIRClick();
  EXPECT_THAT(test::ReadFile(trabalho() / "config.jox"),
              testing::HasSubstr("\r\nHVERAO|18/10/2026|S\r\n"));
  lidoDeNovo();
  for (const std::string& linha : nucleo.portas.log.linhas) {
    EXPECT_THAT(linha, testing::Not(HasSubstr("Pin"))) << linha;
    EXPECT_THAT(linha, testing::Not(HasSubstr("mail✓"))) << linha;
  }
}

TEST_F(SequenciaPartidaFluxoTest, TheExitStoresTheSettingsAndClosesInOrder) {
  configurar("VTT|4\r\n", "SP", "2");
  partida.sequencia.FormShow();
  nucleo.portas.waiter.milissegundos = 0;
  partida.sequencia.B_SAIRClick();
  EXPECT_THAT(config(), testing::HasSubstr("CONEXÃO|1\r\n"));
  EXPECT_THAT(config(), testing::HasSubstr("VTT|4\r\n"));
  EXPECT_TRUE(estado().visible(C::P_OBRIGADO));
  EXPECT_EQ(estado().text(C::L_OBR1), "Encerrando a sessão ... OK!");
  EXPECT_EQ(estado().text(C::L_OBR2), "Finalizando a conexão ... OK!");
  EXPECT_EQ(estado().text(C::L_OBR3), "Fechando as bibliotecas ... OK!");
  for (Controle c : {C::L_OBR1, C::L_OBR2, C::L_OBR3}) EXPECT_EQ(estado().color(c), kCorVermelha);
  EXPECT_TRUE(fechada());
  // The pauses of the closing panel: 0.5 s, then 1 s and three times 1.5 s, besides the fades.
  EXPECT_GE(nucleo.portas.waiter.milissegundos, 500 + 1000 + 3 * 1500);
  // After the write the fade step is the configured speed.
  EXPECT_EQ(estado().value(C::S_VTT), 4);
}

}  // namespace
}  // namespace jox
