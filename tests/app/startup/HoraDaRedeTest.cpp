#include "app/startup/HoraDaRede.h"

#include "component/TZeltNFe.h"
#include "support/TestServerCertificate.h"
#include "tests/app/startup/PartidaFixture.h"

namespace jox {
namespace {

using testing::ElementsAre;

constexpr char kNist[] = "\n60000 23-02-24 18:04:05 00 0 0 123.4 UTC(NIST) * \n";

TEST(RespostasHoraTest, TheSourcesAnswersGiveDateAndTimeFields) {
  struct Caso {
    std::string resposta;
    CamposHoraRede esperado;
    bool daytime;
  };
  const Caso casos[] = {
      {"Fri, 11 Dec 2026 05:17:33 GMT", {"11", "12", "2026", "05:17:33"}, false},
      {"Thu, 01 Jan 2026 00:00:00 GMT\r\n", {"01", "01", "2026", "00:00:00"}, false},
      {"Mon, 07 september 2026 23:59:59 GMT", {"07", "09", "2026", "23:59:59"}, false},
      // A month name it does not know is left as it is.
      {"Fri, 11 Dez 2026 05:17:33 GMT", {"11", "DEZ", "2026", "05:17:33"}, false},
      {kNist, {"24", "02", "2023", "18:04:05"}, true},
      {"59945 23-01-01 00:00:07 00 0 0 50.0 UTC(NIST) *", {"01", "01", "2023", "00:00:07"}, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.resposta);
    EXPECT_EQ(c.daytime ? LerRespostaDaytime(c.resposta) : LerRespostaEco(c.resposta), c.esperado);
  }
}

class HoraDaRedeTest : public test::PartidaFixture {
 protected:
  HoraDaRedeTest() {
    estado().setText(C::E_WS2, "127.0.0.1");
    estado().setText(C::E_WS3, "localhost");
  }
  void fontes(const char* a, const char* b, const char* c) {
    estado().setText(C::E_WS1AT, a);
    estado().setText(C::E_WS2AT, b);
    estado().setText(C::E_WS3AT, c);
  }
  std::string fuso() { return nucleo.core.zelt.Configuracoes().WebServices().TimeZoneConf.TimeZoneStr(); }
  // The network time taken and turned into the company's local time, as the bulletin does.
  bool tomarComVerao(const char* uf, bool verao) {
    estado().setText(C::E_NETUF, uf);
    if (!partida.hora.tomarHoraRede()) return false;
    run().RetornoHoraRede = "ACABOUDEACHAR";
    return partida.hora.aplicarHorarioVerao(verao);
  }
};

TEST_F(HoraDaRedeTest, TheEchosUniversalTimeBecomesTheCompanysLocalTime) {
  fontes("S", "S", "S");
  struct Caso {
    const char* eco;
    const char* uf;
    const char* data;
    const char* hora;
  };
  const Caso casos[] = {
      {"Fri, 11 Dec 2026 05:17:33 GMT", "SP", "11/12/2026", "02:17:33"},
      // Before three in the morning the local date is the day before, and its edits follow.
      {"Fri, 11 Dec 2026 01:30:00 GMT", "SP", "10/12/2026", "22:30:00"},
      {"Fri, 01 Jan 2027 02:00:00 GMT", "AC", "31/12/2026", "21:00:00"},
      {"Fri, 11 Dec 2026 05:17:33 GMT", "AM", "11/12/2026", "01:17:33"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.eco) + " " + c.uf);
    rede.fabricante.ServeTime(c.eco);
    ASSERT_TRUE(tomarComVerao(c.uf, false));
    EXPECT_EQ(run().DataRede, c.data);
    EXPECT_EQ(run().HoraRede, c.hora);
    EXPECT_EQ(estado().text(C::E_DIANET), std::string(c.data).substr(0, 2));
    EXPECT_EQ(estado().text(C::E_MESNET), std::string(c.data).substr(3, 2));
    EXPECT_EQ(estado().text(C::E_ANONET), std::string(c.data).substr(6, 4));
    EXPECT_EQ(run().RetornoHoraRede, "");
  }
  // Only the echo was asked.
  EXPECT_EQ(rede.daytime.Connections(), 0);
}

TEST_F(HoraDaRedeTest, WithTheEchoDownTheDaytimeServerGivesTheTimeInMinasSummerTime) {
  fontes("S", "S", "S");
  rede.daytime.SetAnswer(kNist);  // no /time/now on the maker's server: 404
  ASSERT_TRUE(tomarComVerao("MG", true));
  EXPECT_EQ(run().DataRede, "24/02/2023");
  EXPECT_EQ(run().HoraRede, "16:04:05");
  EXPECT_EQ(fuso(), "-02:00");
  EXPECT_EQ(estado().color(C::L_HORA), 0x00FF00u);  // lime: the first daytime server
  // The second server was asked too, and agreed.
  EXPECT_EQ(rede.daytime.Connections(), 2);
}

TEST_F(HoraDaRedeTest, SourcesAreAskedInTurnAsTheBulletinSwitchedThemOn) {
  struct Caso {
    const char* nome;
    const char* ws1;
    const char* ws2;
    const char* ws3;
    std::vector<test::DaytimeTurn> turnos;
    bool respondeu;
    int conexoes;
    Cor cor;
  };
  const Caso casos[] = {
      {"all off: nothing asked", "N", "N", "N", {}, false, 0, kCorPadrao},
      // An empty answer is asked again, a bounded number of times, then counts as a failure.
      {"empty answers", "N", "S", "N", {{""}, {""}, {""}}, false, 3, kCorPadrao},
      // The second server answers, and the first, asked again, confirms it.
      {"second server after the first",
       "N",
       "S",
       "S",
       {{"  "}, {""}, {""}, {kNist}, {kNist}},
       true,
       5,
       0xFFFF00},
      // A date that does not convert gives up the source and colours the clock.
      {"bad date",
       "N",
       "S",
       "N",
       {{"60000 23-02-31 18:04:05 00 0 0 0.0 UTC(NIST) *"}},
       false,
       1,
       0x00FF00},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    test::DaytimeServer servidor;
    partida.rede.config.portaDaytime = servidor.Port();
    for (const auto& t : c.turnos) servidor.Script(t);
    fontes(c.ws1, c.ws2, c.ws3);
    estado().setColor(C::L_HORA, kCorPadrao);
    EXPECT_EQ(partida.hora.tomarHoraRede(), c.respondeu);
    EXPECT_EQ(run().RetornoHoraRede == "ERRO", !c.respondeu);
    EXPECT_EQ(servidor.Connections(), c.conexoes);
    EXPECT_EQ(estado().color(C::L_HORA), c.cor);
    EXPECT_EQ(rede.fabricante.Count("/time/now"), 0);
  }
}

// A daytime answer proves nothing of its sender: it is taken only when the other server, asked
// at once, gives the same time within five seconds; otherwise the source has failed, and the
// machine's clock never stands in.
TEST_F(HoraDaRedeTest, ADaytimeAnswerIsTakenOnlyWhenTheOtherServerAgrees) {
  const std::string k2026 = "61385 26-12-11 05:17:33 00 0 0 50.0 UTC(NIST) *";
  const std::string k2026Mais4 = "61385 26-12-11 05:17:37 00 0 0 50.0 UTC(NIST) *";
  const std::string k2026Mais6 = "61385 26-12-11 05:17:39 00 0 0 50.0 UTC(NIST) *";
  const std::string k2036 = "65038 36-12-11 05:17:33 00 0 0 50.0 UTC(NIST) *";
  struct Caso {
    std::string nome;
    std::vector<std::string> respostas;  // in the order asked: E_WS2, E_WS3, then E_WS3, E_WS2
    bool tomada;
    int conexoes;
  };
  const Caso casos[] = {
      {"the same time", {k2026, k2026}, true, 2},
      {"four seconds apart", {k2026, k2026Mais4}, true, 2},
      {"six seconds apart, both ways", {k2026, k2026Mais6, k2026Mais6, k2026}, false, 4},
      {"ten years ahead, both ways", {k2036, k2026, k2026, k2036}, false, 4},
      // Each server confirms the other's answer: the second source agrees with its check.
      {"the first wrong, the second right twice", {k2036, k2026, k2026, k2026}, true, 4},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    test::DaytimeServer servidor;
    partida.rede.config.portaDaytime = servidor.Port();
    for (const auto& r : c.respostas) servidor.Script({r});
    fontes("N", "S", "S");
    run().DataRede = "00/00/0000";
    run().HoraRede = "00:00:00";
    for (C c : {C::E_DIANET, C::E_MESNET}) estado().setText(c, "00");
    estado().setText(C::E_ANONET, "0000");
    estado().setColor(C::L_HORA, kCorPadrao);
    EXPECT_EQ(partida.hora.tomarHoraRede(), c.tomada);
    EXPECT_EQ(servidor.Connections(), c.conexoes);
    if (c.tomada) {
      EXPECT_EQ(run().DataRede, "11/12/2026");
      EXPECT_EQ(run().HoraRede, "05:17:33");
    } else {
      EXPECT_EQ(run().RetornoHoraRede, "ERRO");
      EXPECT_EQ(run().DataRede, "00/00/0000");
      EXPECT_EQ(estado().text(C::E_ANONET), "0000");
      EXPECT_EQ(estado().color(C::L_HORA), kCorPadrao);
      EXPECT_TRUE(registrado("não concordam"));
    }
  }
}

TEST_F(HoraDaRedeTest, ADaytimeAnswerWithoutASecondServerToConfirmItIsRefused) {
  fontes("N", "S", "N");
  rede.daytime.SetAnswer(kNist);
  // The same server named twice confirms nothing.
  estado().setText(C::E_WS3, "127.0.0.1");
  EXPECT_FALSE(partida.hora.tomarHoraRede());
  EXPECT_EQ(rede.daytime.Connections(), 1);
  // A second server that does not answer (nothing listens there).
  estado().setText(C::E_WS3, "::1");
  EXPECT_FALSE(partida.hora.tomarHoraRede());
  EXPECT_EQ(rede.daytime.Connections(), 2);
  EXPECT_TRUE(registrado("não respondeu para confirmar"));
  EXPECT_EQ(run().DataRede, "00/00/0000");
}

// With the time echo refused and the daytime servers ten years apart, the start-up does not
// take a date: it says why and ends.
TEST_F(HoraDaRedeTest, DaytimeServersTenYearsApartEndTheStartUpInsteadOfDatingDocuments) {
  configurar();
  listagemSchemas();
  rede.fabricante.Serve(
      test::RedeDeTeste::kPrimario,
      "JOX_MNT|N|\r\nJOX_WSAT|S|S|S|\r\nJOX_WS2|127.0.0.1|\r\nJOX_WS3|localhost|\r\n"
      "JOX_HVERAODFE|16/02/2019|N|\r\nJOX_VNFE400|4.00.utc|S|01/12/2026|\r\nFIM|FIM|FIM|\r\n");
  rede.fabricante.Serve("/time/now", test::MakerResponse{403});
  for (const char* r : {"65038 36-12-11 05:17:33 00 0 0 50.0 UTC(NIST) *",
                        "61385 26-12-11 05:17:33 00 0 0 50.0 UTC(NIST) *",
                        "61385 26-12-11 05:17:33 00 0 0 50.0 UTC(NIST) *",
                        "65038 36-12-11 05:17:33 00 0 0 50.0 UTC(NIST) *"})
    rede.daytime.Script({r});
  EXPECT_FALSE(iniciar());
  EXPECT_TRUE(fechada());
  EXPECT_EQ(mensagens().back(), std::string(HoraDaRede::kTresTentativas));
  EXPECT_EQ(run().DataRede, "00/00/0000");
  EXPECT_FALSE(std::filesystem::exists(trabalho() / "NFE" / "P2036_12"));
}

// Without a maker's time echo the time is the Date header a public site sends over https, from a
// server that proved itself; a plain http site or one that cannot be verified is never believed.
TEST_F(HoraDaRedeTest, WithoutAMakersEchoTheTimeIsTheDateOfAVerifiedHttpsSite) {
  test::TempDir pki;
  const auto cert = test::MakeTestServerCertificate(pki.path());
  test::MakerServer seguro(test::MakerServer::Options{cert.certPem, cert.keyPem});
  test::MakerServer simples;
  test::MakerResponse comData;
  comData.headers = {{"Date", "Fri, 11 Dec 2026 05:17:33 GMT"}};
  seguro.Serve("/", comData);
  comData.headers = {{"Date", "Thu, 11 Dec 2036 05:17:33 GMT"}};
  simples.Serve("/", comData);
  auto& config = partida.rede.config;
  config.ecoHora.clear();
  config.sitesTeste = {simples.Url("/"), seguro.Url("/")};
  fontes("S", "N", "N");

  // The test CA not trusted: the https site is not believed either.
  config.pastaCa.clear();
  EXPECT_FALSE(partida.hora.tomarHoraRede());
  EXPECT_EQ(run().DataRede, "00/00/0000");

  config.pastaCa = cert.caPem.string();
  ASSERT_TRUE(tomarComVerao("SP", false));
  EXPECT_EQ(run().DataRede, "11/12/2026");
  EXPECT_EQ(run().HoraRede, "02:17:33");
  EXPECT_EQ(simples.Requests().size(), 0u);
  EXPECT_EQ(rede.fabricante.Count("/time/now"), 0);
  // A verified site that answers without a date gives no time.
  seguro.Serve("/", "sem data");
  EXPECT_FALSE(partida.hora.tomarHoraRede());
}

TEST_F(HoraDaRedeTest, AnUnknownMonthFailsTheEchoAndTheDaytimeServerIsAsked) {
  fontes("S", "S", "N");
  rede.fabricante.ServeTime("Fri, 11 Dez 2026 05:17:33 GMT");
  rede.daytime.SetAnswer(kNist);
  ASSERT_TRUE(partida.hora.tomarHoraRede());
  EXPECT_EQ(run().DataRede, "24/02/2023");
  EXPECT_EQ(rede.fabricante.Count("/time/now"), 1);
}

TEST_F(HoraDaRedeTest, TheFirstHourOfTheDayShowsTheClockInRed) {
  fontes("S", "N", "N");
  rede.fabricante.ServeTime("Sat, 12 Dec 2026 03:15:00 GMT");
  ASSERT_TRUE(tomarComVerao("SP", false));
  EXPECT_EQ(run().HoraRede, "00:15:00");
  EXPECT_EQ(run().DataRede, "12/12/2026");
  EXPECT_EQ(estado().color(C::L_HORA), kCorVermelha);
}

TEST_F(HoraDaRedeTest, TheOperatorsSummerTimeButtonsSetTheOffsetAndTakeTheTimeAnew) {
  fontes("S", "N", "N");
  rede.fabricante.ServeTime("Fri, 11 Dec 2026 05:17:33 GMT");
  estado().setText(C::E_NETUF, "SP");
  estado().setChecked(C::R_HVERAOSIM);
  EXPECT_EQ(fuso(), "-02:00");
  EXPECT_EQ(run().HoraRede, "03:17:33");
  estado().setChecked(C::R_HVERAONAO);
  EXPECT_EQ(fuso(), "-03:00");
  EXPECT_EQ(run().HoraRede, "02:17:33");
  EXPECT_EQ(rede.fabricante.Count("/time/now"), 2);
  // Rio de Janeiro has no summer time: either button keeps its offset.
  estado().setText(C::E_NETUF, "RJ");
  estado().setChecked(C::R_HVERAOSIM);
  EXPECT_EQ(fuso(), "-03:00");
  EXPECT_EQ(run().HoraRede, "02:17:33");

  // Every source failing on a click closes the program.
  fontes("N", "N", "N");
  estado().setChecked(C::R_HVERAONAO);
  EXPECT_THAT(mensagens(), ElementsAre(std::string(HoraDaRede::kTresTentativas)));
  EXPECT_TRUE(fechada());
}

TEST_F(HoraDaRedeTest, TheBulletinsSwitchDateTurnsSummerTimeOnFromThatDayOnly) {
  fontes("S", "N", "N");
  rede.fabricante.ServeTime("Sun, 18 Oct 2026 12:00:00 GMT");
  estado().setText(C::E_NETUF, "SP");
  estado().setText(C::E_HVERAODT, "16/02/2019");
  estado().setText(C::E_HVERAO, "N");
  run().VeraoBoletim = "S";

  // A switch date after the network date changes nothing.
  run().DataVeraoBoletim = "19/10/2026";
  ASSERT_TRUE(partida.hora.tomarHoraRede());
  run().RetornoHoraRede = "ACABOUDEACHAR";
  ASSERT_TRUE(partida.hora.trocarHorarioVerao());
  EXPECT_TRUE(mensagens().empty());
  EXPECT_TRUE(estado().checked(C::R_HVERAONAO));
  EXPECT_EQ(run().HoraRede, "09:00:00");

  // On the date itself it switches, and the operator is told.
  run().DataVeraoBoletim = "18/10/2026";
  ASSERT_TRUE(partida.hora.tomarHoraRede());
  run().RetornoHoraRede = "ACABOUDEACHAR";
  ASSERT_TRUE(partida.hora.trocarHorarioVerao());
  EXPECT_THAT(mensagens(), ElementsAre("O Emissor de NFe/NFCe/NFSe entrou em horário de verão !\r"
                                       "Caso queira mudar a configuração click no botão:\r"
                                       "\"Configurações\" -> aba \"EMPRESA\" e altere no quadro:\r"
                                       "\"Horário de verão\"."));
  EXPECT_EQ(estado().text(C::E_HVERAODT), "18/10/2026");
  EXPECT_EQ(estado().text(C::E_HVERAO), "S");
  EXPECT_TRUE(estado().checked(C::R_HVERAOSIM));
  EXPECT_EQ(fuso(), "-02:00");
  EXPECT_EQ(run().HoraRede, "10:00:00");

  // A bulletin without a switch date stops the start-up with the reason.
  run().DataVeraoBoletim = "";
  EXPECT_THROW(partida.hora.trocarHorarioVerao(), std::invalid_argument);
}

// The bulletin's box holds the window between the time's answer and the clock's setting; the
// time goes on meanwhile: the clock is the answer plus the real time since it came, across
// midnight too.
TEST_F(HoraDaRedeTest, TheTimeTheSummerTimeBoxStaysOpenIsNotLostByTheClock) {
  struct Caso {
    const char* eco;
    std::chrono::milliseconds aberta;
    const char* data;
    const char* hora;
    const char* tique;  // a second and a half later
  };
  using std::chrono::minutes;
  using std::chrono::milliseconds;
  const Caso casos[] = {
      {"Sun, 01 Nov 2026 12:00:00 GMT", minutes(10) + milliseconds(300), "01/11/2026", "09:10:00",
       "01/11/2026 09:10:01"},
      {"Mon, 02 Nov 2026 02:55:00 GMT", minutes(10) + milliseconds(700), "02/11/2026", "00:05:00",
       "02/11/2026 00:05:02"},
  };
  fontes("S", "N", "N");
  estado().setText(C::E_NETUF, "SP");
  run().DataVeraoBoletim = "01/11/2026";
  run().VeraoBoletim = "N";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.eco);
    rede.fabricante.ServeTime(c.eco);
    estado().setText(C::E_HVERAODT, "16/02/2019");
    nucleo.portas.dialogs.mensagens.clear();
    nucleo.portas.dialogs.aoMostrar = [&](std::string_view) { nucleo.portas.relogio.passo += c.aberta; };
    ASSERT_TRUE(partida.hora.tomarHoraRede());
    run().RetornoHoraRede = "ACABOUDEACHAR";
    ASSERT_TRUE(partida.hora.trocarHorarioVerao());
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_EQ(run().DataRede, c.data);
    EXPECT_EQ(run().HoraRede, c.hora);
    EXPECT_EQ(estado().text(C::E_DIANET), std::string(c.data).substr(0, 2));
    nucleo.portas.relogio.passo += milliseconds(1500);
    partida.relogio.T_12Timer();
    EXPECT_EQ(estado().text(C::L_HORA), c.tique);
  }
}

TEST_F(HoraDaRedeTest, AResyncTakesTheTimeAgainAndSetsTheClock) {
  fontes("S", "N", "N");
  estado().setText(C::E_NETUF, "SP");
  estado().setChecked(C::R_HVERAONAO);
  rede.fabricante.ServeTime("Fri, 11 Dec 2026 13:00:00 GMT");
  ASSERT_TRUE(partida.hora.sincronizar());
  EXPECT_EQ(run().HoraRede, "10:00:00");
  partida.relogio.T_12Timer();
  EXPECT_EQ(estado().text(C::L_HORA), "11/12/2026 10:00:00");
  rede.fabricante.Serve("/time/now", test::MakerResponse{500});
  EXPECT_FALSE(partida.hora.sincronizar());
}

}  // namespace
}  // namespace jox
