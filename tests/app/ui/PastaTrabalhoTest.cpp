// One program to a working folder, as the operator meets it: a second start on the folder of a
// running program is refused, with the reason, before it touches anything of the folder, and the
// window already open comes forward.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JanelaDeTeste.h"
#include "app/core/TravaPastaTrabalho.h"
#include "app/ui/CanalPastaTrabalho.h"
#include "app/ui/PartidaNaPasta.h"
#include "support/ProcessoComTrava.h"

extern "C" char** environ;

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

// Everything under a folder as a look finds it: each name with its kind, size, last write and
// bytes.
std::map<std::string, std::string> Retrato(const fs::path& pasta) {
  std::map<std::string, std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(pasta)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) ADD_FAILURE() << e.path();
    std::string v = std::to_string(st.st_mode) + "|" + std::to_string(st.st_size) + "|" +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISREG(st.st_mode)) v += "|" + test::ReadFile(e.path());
    r[fs::relative(e.path(), pasta).string()] = v;
  }
  return r;
}

// The program run as the operator runs it, in that folder, its standard error on a pipe.
struct ProgramaEmProcesso {
  explicit ProgramaEmProcesso(const fs::path& pasta) {
    std::string programa = (fs::path(JOX_PASTA_PROGRAMA) / "joxplau").string();
    char* argv[] = {programa.data(), nullptr};
    int saida[2];
    if (::pipe2(saida, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&acoes, pasta.c_str());
    if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&acoes);
    ::close(saida[1]);
    erros = saida[0];
    ::fcntl(erros, F_SETFL, O_NONBLOCK);
  }
  ~ProgramaEmProcesso() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (erros >= 0) ::close(erros);
  }
  // What it wrote to its standard error so far.
  const std::string& lerErros() {
    char bloco[4096];
    for (ssize_t n; (n = ::read(erros, bloco, sizeof bloco)) > 0;)
      texto.append(bloco, static_cast<std::size_t>(n));
    return texto;
  }
  pid_t pid = -1;
  int erros = -1;
  std::string texto;
};

// The call a refused start makes, from a thread of its own as from the other process (the
// holder answers on this thread's event loop): how many calls the holder had taken when it
// returned, none when nobody answered.
std::optional<int> ChamarDeFora(const fs::path& pasta, const std::atomic<int>& chamadas) {
  std::atomic<bool> voltou{false};
  std::optional<int> vistas;
  std::thread chamada([&] {
    if (CanalPastaTrabalho::chamar(pasta, test::kEsperaFolgada)) vistas = chamadas.load();
    voltou = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return voltou.load(); },
                              static_cast<int>(2 * test::kEsperaFolgada.count())));
  chamada.join();
  return vistas;
}

std::string Fechando(const fs::path& pasta) {
  return "O aplicativo desta pasta de trabalho está sendo fechado:\r" + pasta.string() +
         "\rAguarde: ele termina o que ainda estava fazendo, e este aplicativo será iniciado "
         "assim que ele fechar. Para desistir, clique em Cancelar.";
}

std::string EmUso(const fs::path& pasta) {
  return "O aplicativo já está aberto nesta pasta de trabalho:\r" + pasta.string() +
         "\rUse a janela que já está aberta: dois aplicativos na mesma pasta emitiriam e "
         "enviariam os mesmos documentos duas vezes.";
}

using PastaTrabalhoTest = test::JanelaDeTeste;

// Two programs built on one folder in one process: the second is refused, and nothing of the
// folder is read or written for it.
TEST_F(PastaTrabalhoTest, ASecondProgramOnTheFolderIsRefusedWithTheText) {
  test::WriteFile(pasta / "config.jox", "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\n");
  const auto antes = Retrato(pasta.path());
  test::PortasGravadas outras;
  EXPECT_THAT([&] { Programa segundo(outras.portas(), pasta.path()); },
              ThrowsMessage<EPastaEmUso>(StrEq(EmUso(pasta.path()))));
  EXPECT_EQ(Retrato(pasta.path()), antes);
  EXPECT_TRUE(outras.dialogs.mensagens.empty());
}

// The start as the program makes it: refused on the folder of a running program, it says why in
// a box (its call to that program is the next test's, made from a process of its own); on a
// folder of its own (or one let go) it builds the program; only the program's own restart is
// told to wait.
TEST_F(PastaTrabalhoTest, TheStartTellsWhyOrBuildsTheProgram) {
  test::PortasGravadas outras;
  EXPECT_EQ(PartidaNaPasta::construir(outras.portas(), pasta.path(), false), nullptr);
  EXPECT_THAT(outras.dialogs.mensagens, testing::ElementsAre(EmUso(pasta.path())));
  EXPECT_THAT(outras.dialogs.esperas, testing::IsEmpty());

  test::TempDir outra;
  const std::unique_ptr<Programa> proprio =
      PartidaNaPasta::construir(outras.portas(), outra.path(), false);
  ASSERT_NE(proprio, nullptr);
  EXPECT_EQ(proprio->core.estado.text(Controle::E_CAMINHOEXE), outra.path().string());
  EXPECT_EQ(outras.dialogs.mensagens.size(), 1u);

  std::string programa = "joxplau";
  std::string reinicio = "--reinicio";
  std::string outro = "--outro";
  char* comReinicio[] = {programa.data(), outro.data(), reinicio.data(), nullptr};
  char* semReinicio[] = {programa.data(), outro.data(), nullptr};
  EXPECT_TRUE(PartidaNaPasta::porReinicio(3, comReinicio));
  EXPECT_FALSE(PartidaNaPasta::porReinicio(2, semReinicio));
}

// A start while the folder's program closes (its window gone, a delivery still going) is told so
// and waits, with a way to give up, then takes the folder once it is let go; a program opened
// meanwhile is told as open. The program's own restart waits so for the one that started it,
// closing or not yet: however long it takes; but not for another program that took the folder
// meanwhile (a second restart got there first), which it is told as open, never waiting for ever.
TEST(PartidaNaPasta, AStartDuringACloseIsToldSoAndWaitsForTheFolder) {
  enum Durante { Fecha, Desiste, OutroAbre, OutroProcessoAbre };
  struct Caso {
    const char* nome;
    bool fechando;
    bool porReinicio;
    Durante durante;
    bool construido;
    bool recusado;
  };
  const Caso casos[] = {
      {"a start while it closes", true, false, Fecha, true, false},
      {"a start while it closes, given up", true, false, Desiste, false, false},
      {"a start while it closes, another opened meanwhile", true, false, OutroAbre, false, true},
      {"a restart while it closes", true, true, Fecha, true, false},
      {"a restart before it closes", false, true, Fecha, true, false},
      {"a restart before it closes, given up", false, true, Desiste, false, false},
      {"a restart while it closes, another program took the folder meanwhile", true, true,
       OutroProcessoAbre, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    test::TempDir pasta;
    std::optional<TravaPastaTrabalho> dona(std::in_place, pasta.path());
    if (c.fechando) dona->marcarFechamento();
    std::optional<test::ProcessoComTrava> outro;
    test::PortasGravadas outras;
    outras.dialogs.aoAguardar = [&](std::string_view) {
      if (c.durante == Desiste) return;
      dona.reset();
      if (c.durante == OutroAbre) dona.emplace(pasta.path());
      if (c.durante == OutroProcessoAbre) {
        outro.emplace(pasta.path(), TravaPastaTrabalho::kArquivo);
        ASSERT_EQ(outro->resposta(), 'T');
      }
    };
    const std::unique_ptr<Programa> novo =
        PartidaNaPasta::construir(outras.portas(), pasta.path(), c.porReinicio);
    EXPECT_THAT(outras.dialogs.esperas, testing::ElementsAre(Fechando(pasta.path())));
    if (c.recusado) {
      EXPECT_THAT(outras.dialogs.mensagens, testing::ElementsAre(EmUso(pasta.path())));
    } else {
      EXPECT_THAT(outras.dialogs.mensagens, testing::IsEmpty());
    }
    EXPECT_EQ(novo != nullptr, c.construido);
    // The folder is the new program's, or still the other's.
    EXPECT_THROW(TravaPastaTrabalho{pasta.path()}, EPastaEmUso);
  }
}

// A start on a folder another program locks (a backup script's flock on it: no window of ours
// answers) says so in its box, and builds nothing.
TEST(PartidaNaPasta, AStartOnAFolderAnotherProgramLocksIsToldSo) {
  test::TempDir pasta;
  test::ProcessoComTrava backup(pasta.path(), TravaPastaTrabalho::kArquivo, {"outro"});
  ASSERT_EQ(backup.resposta(), 'T');
  test::PortasGravadas outras;
  EXPECT_EQ(PartidaNaPasta::construir(outras.portas(), pasta.path(), false), nullptr);
  ASSERT_EQ(outras.dialogs.mensagens.size(), 1u);
  EXPECT_THAT(outras.dialogs.mensagens[0],
              testing::StartsWith("A pasta de trabalho " + pasta.path().string() +
                                  " está travada por outro programa, que não é este aplicativo: "));
  EXPECT_THAT(outras.dialogs.mensagens[0],
              HasSubstr(", processo " + std::to_string(backup.pid()) + ".\r"));
  EXPECT_THAT(outras.dialogs.esperas, testing::IsEmpty());
}

// The program started again on the folder of a running one (here through a link to it): it
// says why it does not start, the open window comes forward, and the folder's records, its watch
// folder and config.jox stay as they were.
TEST_F(PastaTrabalhoTest, ASecondStartBringsTheOpenWindowForwardAndTouchesNothing) {
  // The first run made the working folder the watch folder; a document waits there, another's
  // mark is owed.
  test::WriteFile(pasta / "config.jox", "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\nPATHTXT|" +
                                            pasta.path().string() + "\r\n");
  test::WriteFile(pasta / "0000124.txt", "NOTAFISCAL|1|\r\n");
  fs::create_directories(pasta / "Pendentes");
  test::WriteFile(
      pasta / "Pendentes" / "35240511222333000181550010000001231123456780.T_DANFE.pendente",
      "EMAILPENDENTE|S\r\n");
  test::TempDir fora;
  fs::create_directory_symlink(pasta.path(), fora / "atalho");
  const auto antes = Retrato(pasta.path());

  // The running program's window, minimised (a plain one: the main window's own start-up is
  // not run, so nothing of the running program writes the folder meanwhile).
  QWidget aberta;
  int chamadas = 0;
  CanalPastaTrabalho canal(pasta.path());
  ASSERT_TRUE(canal.escutar([&] {
    ++chamadas;
    CanalPastaTrabalho::trazerParaFrente(aberta);
  }));
  aberta.showMinimized();
  ASSERT_TRUE(aberta.windowState() & Qt::WindowMinimized);

  ProgramaEmProcesso segundo(fora / "atalho");
  ASSERT_GT(segundo.pid, 0);
  // It calls the window forward, then its box says why.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return chamadas == 1 &&
               segundo.lerErros().find("Use a janela que já está aberta") != std::string::npos;
      },
      static_cast<int>(test::kEsperaFolgada.count() * test::FatorDeTempo())))
      << segundo.lerErros();
  EXPECT_THAT(segundo.lerErros(),
              HasSubstr("joxPlau: O aplicativo já está aberto nesta pasta de trabalho:\n" +
                        fs::canonical(pasta.path()).string() + "\n"));
  EXPECT_FALSE(aberta.windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(aberta.isVisible());
  EXPECT_EQ(Retrato(pasta.path()), antes);
}

// Called while the window waits on a box of its own (a start-up message, a step's question), the
// box comes forward with it: the window alone over its box would hide what the operator must
// answer, and the start would wait for ever.
TEST(CanalPastaTrabalho, TheBoxTheWindowWaitsOnComesForwardWithIt) {
  QWidget janela;
  janela.show();
  QDialog caixa(&janela);
  caixa.setModal(true);
  bool ativa = false;
  QTimer::singleShot(0, &caixa, [&] {
    ASSERT_EQ(QApplication::activeModalWidget(), &caixa);
    CanalPastaTrabalho::trazerParaFrente(janela);
    QApplication::processEvents();
    ativa = QApplication::activeWindow() == &caixa;
    caixa.accept();
  });
  caixa.exec();
  EXPECT_TRUE(ativa);
}

// A call that nobody answers (the folder's program is still starting, or none runs) is no
// failure of the refused start; each folder has its own channel, one through a link the same.
TEST(CanalPastaTrabalho, EachFolderHasItsOwnChannelWhicheverPathLedToIt) {
  test::TempDir dir;
  fs::create_directory(dir / "trabalho");
  fs::create_directory(dir / "outra");
  fs::create_directory_symlink(dir / "trabalho", dir / "atalho");
  EXPECT_EQ(CanalPastaTrabalho::nome(dir / "atalho"), CanalPastaTrabalho::nome(dir / "trabalho"));
  EXPECT_EQ(CanalPastaTrabalho::nome(dir / "trabalho" / "." / ""),
            CanalPastaTrabalho::nome(dir / "trabalho"));
  EXPECT_NE(CanalPastaTrabalho::nome(dir.path()), CanalPastaTrabalho::nome(dir / "trabalho"));
  EXPECT_NE(CanalPastaTrabalho::nome(dir / "outra"), CanalPastaTrabalho::nome(dir / "trabalho"));
  EXPECT_FALSE(CanalPastaTrabalho::chamar(dir / "trabalho"));

  std::atomic<int> chamadas = 0;
  CanalPastaTrabalho canal(dir / "trabalho");
  ASSERT_TRUE(canal.escutar([&] { ++chamadas; }));
  EXPECT_FALSE(CanalPastaTrabalho::chamar(dir / "outra"));
  // The call returns once the holder has been called forward: the refused start's box, shown
  // after it, comes over the window.
  EXPECT_EQ(ChamarDeFora(dir / "atalho", chamadas), 1);
}

// The name is the first 32 hexadecimal digits of the SHA-256 of the folder's real path; a folder
// that does not exist is named by its path as written, without its "." and "..".
TEST(CanalPastaTrabalho, TheNameIsTheDigestOfTheFolderRealPath) {
  // printf '%s' /nao/existe/joxplau | sha256sum
  EXPECT_EQ(CanalPastaTrabalho::nome("/nao/existe/./x/../joxplau").toStdString(),
            "joxplau-87d4a1bd50ced692330ba21580be081c");
}

// A channel left behind by a program that was killed does not keep the next holder from
// listening.
TEST(CanalPastaTrabalho, AChannelLeftByAKilledProgramIsTakenOver) {
  test::TempDir dir;
  const QString nome = CanalPastaTrabalho::nome(dir.path());
  // What a killed listener leaves: its socket file, with nobody behind it.
  {
    QLocalServer morto;
    morto.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(morto.listen(nome));
    const std::string arquivo = morto.fullServerName().toStdString();
    ::unlink(arquivo.c_str());
    ASSERT_EQ(::mknod(arquivo.c_str(), S_IFSOCK | 0600, 0), 0);
  }
  std::atomic<int> chamadas = 0;
  CanalPastaTrabalho canal(dir.path());
  ASSERT_TRUE(canal.escutar([&] { ++chamadas; }));
  EXPECT_EQ(ChamarDeFora(dir.path(), chamadas), 1);
}

}  // namespace
}  // namespace jox
