// The program's life as a new user meets it: a fresh install reaches the main panel, every start
// that stops ends the process, closing is the exit, and the window keeps its clock while the
// maker's ticker reads a slow line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "JanelaDeTeste.h"
#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "app/ui/JanelaQt.h"
#include "platform/DaytimeClientPosix.h"
#include "platform/HttpGetCurl.h"
#include "support/MakerServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The names of a folder's files, in byte order.
std::vector<std::string> Arquivos(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// A control's name (one with its kind's prefix, such as E_ or R_) standing whole in a text.
std::optional<std::string> NomeDeControleEm(const std::string& texto) {
  const auto parteDeNome = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  for (const auto& d : TabelaControles()) {
    const std::string nome(d.nome);
    if (nome.find('_') == std::string::npos) continue;
    for (auto p = texto.find(nome); p != std::string::npos; p = texto.find(nome, p + 1)) {
      const bool antes = p > 0 && parteDeNome(texto[p - 1]);
      const bool depois = p + nome.size() < texto.size() && parteDeNome(texto[p + nome.size()]);
      if (!antes && !depois) return nome;
    }
  }
  return std::nullopt;
}

// Message boxes as the operator meets them: each runs the window's events for a moment, as a
// modal box's own loop does, before the operator closes it.
struct DialogosModais : test::PortasGravadas::Dialogs {
  void mensagem(std::string_view texto) override {
    Dialogs::mensagem(texto);
    QEventLoop lendo;
    QTimer::singleShot(500, &lendo, &QEventLoop::quit);
    lendo.exec();
  }
};

// A fresh install: the program as the build leaves it (its bulletin and schema set beside it), an
// empty working folder, and for the network only the public sites of the probe, which are an
// https server of the tests' own that sends its date.
class InstalacaoNovaTest : public testing::Test {
 protected:
  static constexpr const char* kData = "Fri, 11 Dec 2026 05:17:33 GMT";

  InstalacaoNovaTest() {
    cert_ = test::MakeTestServerCertificate(pki_.path());
    sites_ = std::make_unique<test::MakerServer>(
        test::MakerServer::Options{cert_.certPem, cert_.keyPem});
    test::MakerResponse site;
    site.body = "<html>ok</html>";
    site.headers = {{"Date", kData}};
    sites_->Serve("/", site);
    gravadas_.processos.executavel = fs::path(JOX_PASTA_PROGRAMA) / "joxplau";
    urlSites_ = sites_->Url("/");
  }

  // The program started in the working folder, its window shown.
  void iniciar(const std::string& boletim = "") {
    ConfiguracaoRede config;
    config.boletim[0] = boletim;
    config.sitesTeste = {urlSites_};
    config.pastaCa = cert_.caPem.string();
    config.tempoLimite = test::kEsperaFolgada;
    config.portaDaytime = test::RefusingLocalPort();  // never reached: the sites give the time
    janela_.reset();
    programa_.reset();
    janelaPtr_ = nullptr;
    auto& g = gravadas_;
    programa_ =
        std::make_unique<Programa>(Portas{dialogos_, g.waiter, g.relogio, g.captura, g.processos,
                                          g.enderecos, g.unidades, g.clipboard, janelaQt_, g.log},
                                   pasta_.path(), AcessoRede{http_, daytime_, status_, config});
    janela_ = std::make_unique<F_PLAU>(*programa_);
    janelaPtr_ = janela_.get();
    janela_->show();
  }
  template <class W = QWidget>
  W* achar(const char* nome) {
    auto* w = janela_->findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }
  bool visivel(const char* nome) {
    auto* w = janela_->findChild<QWidget*>(QString::fromLatin1(nome));
    return w && w->isVisible();
  }
  AppState& estado() { return programa_->core.estado; }

  test::TempDir pki_;
  test::TestServerCertificate cert_;
  std::unique_ptr<test::MakerServer> sites_;
  std::string urlSites_;
  test::TempDir pasta_;
  test::PortasGravadas gravadas_;
  DialogosModais dialogos_;
  HttpGetCurl http_;
  DaytimeClientPosix daytime_;
  struct : INetworkStatus {
    bool Connected() override { return true; }
  } status_;
  QWidget* janelaPtr_ = nullptr;
  JanelaQt janelaQt_{janelaPtr_};
  std::unique_ptr<Programa> programa_;
  std::unique_ptr<F_PLAU> janela_;
};

TEST_F(InstalacaoNovaTest, TheFirstRunAndTheRestartReachTheMainPanelWithTheProgramsSchemas) {
  iniciar();
  ASSERT_TRUE(visivel("P_NOVO"));
  QTest::keyClicks(achar<QLineEdit>("E_NOVOCNPJ"), QStringLiteral("11.222.333/0001-81"));
  achar<QComboBox>("C_NOVAUF")->setCurrentText(QStringLiteral("SP"));
  QTest::mouseClick(achar<QPushButton>("Button1"), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(fs::exists(pasta_.path() / "config.jox"));
  ASSERT_EQ(gravadas_.processos.iniciados.size(), 1u);
  // The new process is told it follows this one, which still holds the working folder.
  EXPECT_THAT(gravadas_.processos.iniciados[0].argumentos, ElementsAre("--reinicio"));
  EXPECT_FALSE(janela_->isVisible());
  EXPECT_THAT(dialogos_.mensagens, IsEmpty());

  // The restart: it runs by itself to the main panel.
  iniciar();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return estado().timerOn(T::T_12) || !janela_->isVisible(); }, 30000))
      << testing::PrintToString(dialogos_.mensagens);
  ASSERT_TRUE(estado().timerOn(T::T_12)) << testing::PrintToString(dialogos_.mensagens);
  EXPECT_TRUE(visivel("P_NFE"));
  EXPECT_FALSE(visivel("P_SCHEMAS"));
  EXPECT_EQ(janela_->size(), QSize(815, 566));
  EXPECT_FALSE(janela_->windowFlags() & Qt::WindowCloseButtonHint);
  // The installed bulletin offers no update, no message band and no token.
  EXPECT_EQ(estado().text(C::E_GETPRIMARIO).rfind("file://" + std::string(JOX_PASTA_PROGRAMA), 0), 0u);
  EXPECT_FALSE(estado().timerOn(T::T_ATUMENS));
  EXPECT_FALSE(estado().timerOn(T::T_JOXINS));
  EXPECT_EQ(estado().text(C::E_NFSeTOKEN), "E_NFSeTOKEN");
  // The time is the sites' date, in São Paulo's time.
  EXPECT_EQ(programa_->core.run.DataRede, "11/12/2026");
  EXPECT_TRUE(fs::is_directory(pasta_.path() / "NFE" / "P2026_12"));
  // The only box: summer time as the installed bulletin has it (Brazil's ended in 2019).
  EXPECT_THAT(dialogos_.mensagens,
              ElementsAre("O Emissor de NFe/NFCe/NFSe saiu do horário de verão !\r"
                          "Caso queira mudar a configuração click no botão:\r"
                          "\"Configurações\" -> aba \"EMPRESA\" e altere no quadro:\r"
                          "\"Horário de verão\"."));
  for (const auto& m : dialogos_.mensagens) EXPECT_EQ(NomeDeControleEm(m), std::nullopt) << m;
  for (const auto& l : gravadas_.log.linhas) EXPECT_EQ(NomeDeControleEm(l), std::nullopt) << l;

  // Schemas/ holds the official set, byte for byte, with its listing.
  const fs::path schemas = pasta_.path() / "Schemas";
  std::vector<std::string> oficiais = Arquivos(test::SchemasDir());
  ASSERT_FALSE(oficiais.empty());
  std::vector<std::string> esperados = oficiais;
  esperados.push_back(test::SchemasDir().filename().string() + ".txt");
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(Arquivos(schemas), esperados);
  for (const auto& nome : oficiais)
    EXPECT_EQ(test::ReadFile(schemas / nome), test::ReadFile(test::SchemasDir() / nome)) << nome;
  // The clock's first tick: the sites' 05:17:33 universal time is 02:17:33 in São Paulo.
  auto* hora = achar<QLabel>("L_HORA");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return hora->text() == QStringLiteral("11/12/2026 02:17:33"); }, 3000))
      << hora->text().toStdString();
  test::GravarTela(*janela_, "InstalacaoNova_painel");
}

// No internet: the probe's sites and the maker's server unreachable. The window says that it
// tries again, a minute later the one reason is told (the clock is moved a second every 20 ms,
// so the minute passes in about a second), the bulletin's failure never stacks a box on it, and
// the event loop ends, so no process is left without its window.
TEST_F(InstalacaoNovaTest, WithoutAConnectionTheProcessEndsWithNoWindowLeft) {
  test::WriteFile(pasta_.path() / "config.jox", "CONEXÃO|0\r\nCNPJ|11.222.333/0001-81|SP\r\n");
  urlSites_ = "https://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/";
  QTimer vigia;
  vigia.setSingleShot(true);
  bool esgotado = false;
  QObject::connect(&vigia, &QTimer::timeout, [&esgotado] {
    esgotado = true;
    QCoreApplication::quit();
  });
  vigia.start(30000);
  QString espera;
  QTimer relogio;
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    gravadas_.relogio.passo += std::chrono::seconds(1);
    if (janelaPtr_)
      if (auto* l = janelaPtr_->findChild<QLabel*>(QStringLiteral("L_NET"));
          l && !l->text().isEmpty())
        espera = l->text();
  });
  relogio.start(20);
  iniciar("http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/boletim.txt");
  QApplication::exec();
  vigia.stop();
  relogio.stop();
  EXPECT_FALSE(esgotado) << testing::PrintToString(gravadas_.log.linhas);
  EXPECT_TRUE(
      espera.startsWith(QString::fromUtf8("Sem conexão com a Internet: nova tentativa em ")))
      << espera.toStdString();
  EXPECT_THAT(dialogos_.mensagens, ElementsAre("Sem conexão com a Internet !!! "));
  EXPECT_FALSE(janela_->isVisible());
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(test::ReadFile(pasta_.path() / "config.jox"),
            "CONEXÃO|0\r\nCNPJ|11.222.333/0001-81|SP\r\n");
}

class FechamentoTest : public test::JanelaDeTeste {
 protected:
  // Windows-1252, as the program writes a file of its own ("Ã" is the one byte C3).
  static constexpr const char* kConfig =
      "CONEX\xC3O|1\r\nCNPJ|11.222.333/0001-81|SP\r\nEMPRESA|Loja Modelo\r\nHVERAO|16/02/2019|N\r\n"
      "AMBPROD|N\r\nFORMADEEMISSAO|1\r\n";
  static constexpr const char* kBoletim =
      "JOX_MNT|N|\r\nJOX_WSAT|S|N|N|\r\nJOX_HVERAODFE|16/02/2019|N|\r\n"
      "JOX_VNFE400|4.00.utc|S|01/12/2026|\r\nJOX_VSCH400|leiaute_v4.00.txt|\r\n"
      "JOX_MS|Bom dia|\r\nJOX_CM|11|clWhite|clNavy|S|\r\nFIM|FIM|FIM|\r\n";

  void configurar() {
    test::WriteFile(pasta.path() / "config.jox", kConfig);
    fs::create_directories(pasta.path() / "Schemas");
    test::WriteFile(pasta.path() / "Schemas" / "leiaute_v4.00.txt", "");
    rede.fabricante.ServeTime("Fri, 11 Dec 2026 05:17:33 GMT");
    rede.fabricante.Serve(test::RedeDeTeste::kPrimario, kBoletim);
  }
  bool aoPainel() {
    janela.show();
    QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("B_RUN")), Qt::LeftButton);
    return QTest::qWaitFor([&] { return core.estado.timerOn(T::T_12); }, 20000);
  }
};

// A close that reaches the main panel from outside the program writes config.jox as the exit
// does (code page 1252, CR LF, the next start waiting for its button), so what was set today
// stays; the program's own close afterwards writes nothing more.
TEST_F(FechamentoTest, ACloseRequestOnTheMainPanelWritesTheConfigurationAsTheExitDoes) {
  configurar();
  ASSERT_TRUE(aoPainel()) << testing::PrintToString(gravadas.dialogs.mensagens);
  EXPECT_FALSE(janela.windowFlags() & Qt::WindowCloseButtonHint);
  // The operator changes the watch folder on the settings page, and the desktop closes it there.
  QTest::mouseClick(achar<QPushButton>("Image36"), Qt::LeftButton);
  ASSERT_TRUE(visivel("P_CONFIG"));
  const fs::path nova = pasta.path() / "entrada";
  auto* pastaTxt = achar<QLineEdit>("E_PATHTXT");
  pastaTxt->selectAll();
  QTest::keyClicks(pastaTxt, QString::fromStdString(nova.string()));
  ASSERT_EQ(core.estado.text(C::E_PATHTXT).rfind(nova.string(), 0), 0u);
  // The mail server and account typed with blanks and capitals: leaving the page by the close
  // trims them as its return button does.
  auto* host = achar<QLineEdit>("E_HOST");
  host->selectAll();
  QTest::keyClicks(host, QStringLiteral("  SMTP.Loja.com.br "));
  auto* conta = achar<QLineEdit>("E_ID");
  conta->selectAll();
  QTest::keyClicks(conta, QStringLiteral(" Nfe@Loja.com.br"));
  janela.close();
  const std::string gravado = test::ReadFile(pasta.path() / "config.jox");
  EXPECT_EQ(gravado.rfind("CONEX\xC3O|1\r\nCNPJ|11.222.333/0001-81|SP\r\n", 0), 0u);
  EXPECT_NE(gravado.find("\r\nPATHTXT|" + nova.string()), std::string::npos) << gravado;
  EXPECT_NE(gravado.find("\r\nEMAILHOST|smtp.loja.com.br\r\n"), std::string::npos) << gravado;
  EXPECT_NE(gravado.find("\r\nEMAILID|nfe@loja.com.br\r\n"), std::string::npos) << gravado;
  EXPECT_NE(gravado.find("\r\nEMPRESA|Loja Modelo\r\n"), std::string::npos);
  EXPECT_FALSE(janela.isVisible());

  // The exit button writes the same bytes.
  fs::remove(pasta.path() / "config.jox");
  programa.partida.sequencia.B_SAIRClick();
  EXPECT_EQ(test::ReadFile(pasta.path() / "config.jox"), gravado);
  fs::remove(pasta.path() / "config.jox");
  QApplication::processEvents();
  EXPECT_FALSE(fs::exists(pasta.path() / "config.jox"));
}

// Before the main panel nothing is written: on the first-run panel there is no file yet, and at
// the start-up frame the file stays as it was.
TEST_F(FechamentoTest, ACloseRequestBeforeTheMainPanelWritesNothing) {
  janela.show();
  ASSERT_TRUE(visivel("P_NOVO"));
  janela.close();
  EXPECT_FALSE(fs::exists(pasta.path() / "config.jox"));
  EXPECT_TRUE(gravadas.processos.iniciados.empty());
}

TEST_F(FechamentoTest, ACloseRequestAtTheStartUpFrameLeavesTheFileAsItWas) {
  configurar();
  janela.show();
  ASSERT_TRUE(visivel("P_RUN"));
  janela.close();
  EXPECT_EQ(test::ReadFile(pasta.path() / "config.jox"), kConfig);
}

// The ticker reads a line that sends one byte every two seconds: the window's clock ticks on,
// no box opens, and the read ends within its bound keeping the message.
TEST_F(FechamentoTest, AStallingTickerNeverHoldsTheClock) {
  configurar();
  ASSERT_TRUE(aoPainel()) << testing::PrintToString(gravadas.dialogs.mensagens);
  ASSERT_TRUE(core.estado.timerOn(T::T_ATUMENS));
  test::MakerResponse gotejando;
  gotejando.body = "JOX_MNT|N|\r\nJOX_MS|tarde|\r\n";
  gotejando.pieces = static_cast<int>(gotejando.body.size());
  gotejando.pieceInterval = std::chrono::seconds(2);
  rede.fabricante.Serve(test::RedeDeTeste::kPrimario, gotejando);
  core.run.TicksMensagem = 180;  // the next tick of the ticker reads the bulletin
  auto* relogio = achar<QTimer>("T_12");
  int ticks = 0;
  QObject::connect(relogio, &QTimer::timeout, [&ticks] { ++ticks; });
  QTest::qWait(10000);
  EXPECT_GE(ticks, 9);
  EXPECT_EQ(rede.fabricante.Count(test::RedeDeTeste::kPrimario), 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !programa.partida.letreiro.buscando(); }, 5000));
  EXPECT_EQ(achar<QLabel>("L_MENSJOX")->text(), QStringLiteral("Bom dia"));
  EXPECT_THAT(gravadas.dialogs.mensagens, IsEmpty());
  EXPECT_TRUE(std::any_of(
      gravadas.log.linhas.begin(), gravadas.log.linhas.end(),
      [](const std::string& l) { return l.rfind("mensagem do fabricante: ", 0) == 0; }));
}

}  // namespace
}  // namespace jox
