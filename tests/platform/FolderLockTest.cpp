#include "platform/FolderLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/EFile.h"
#include "support/ProcessoComTrava.h"
#include "support/TestSupport.h"

extern "C" char** environ;

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::StrEq;
using testing::ThrowsMessage;

constexpr char kNome[] = ".trava";

// Two holders in one process, each with its own open of the file, are refused as two processes
// are (a classic POSIX lock would let the second in); a link to the folder leads to the same
// file; another folder is another lock; the first let go, the next takes it.
TEST(FolderLock, OneHolderAtATimeInOneProcessWhicheverPathLedToTheFolder) {
  test::TempDir dir;
  const fs::path pasta = dir / "trabalho";
  const fs::path atalho = dir / "atalho";
  const fs::path outra = dir / "outra";
  fs::create_directory(pasta);
  fs::create_directory(outra);
  fs::create_directory_symlink(pasta, atalho);

  std::optional<FolderLock> primeira = FolderLock::Take(pasta, kNome);
  ASSERT_TRUE(primeira.has_value());
  EXPECT_FALSE(FolderLock::Take(pasta, kNome).has_value());
  EXPECT_FALSE(FolderLock::Take(atalho, kNome).has_value());
  EXPECT_FALSE(FolderLock::Take(pasta / "." / "", kNome).has_value());
  std::optional<FolderLock> daOutra = FolderLock::Take(outra, kNome);
  EXPECT_TRUE(daOutra.has_value());

  // The file is made for its owner alone, and stays when the lock is let go.
  struct stat st {};
  ASSERT_EQ(::lstat((pasta / kNome).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  primeira.reset();
  EXPECT_TRUE(fs::is_regular_file(pasta / kNome));
  EXPECT_TRUE(FolderLock::Take(atalho, kNome).has_value());
  // A lock moved to another object is the same lock.
  std::optional<FolderLock> movida = FolderLock::Take(pasta, kNome);
  ASSERT_TRUE(movida.has_value());
  FolderLock dona = std::move(*movida);
  movida.reset();
  EXPECT_FALSE(FolderLock::Take(pasta, kNome).has_value());
}

// The hold is the folder's, not its file's: whatever is done to the lock file while the folder is
// held (a clean-up removing it, a sync client putting another in its place, a person moving it
// aside), or the folder renamed, the next taker is refused.
TEST(FolderLock, TheHoldSurvivesWhatIsDoneToItsFile) {
  test::TempDir dir;
  const fs::path pasta = dir / "trabalho";
  const fs::path arquivo = pasta / kNome;
  struct Caso {
    const char* nome;
    std::function<void()> fazer;
    fs::path tomadaEm;
  };
  const Caso casos[] = {
      {"file removed", [&] { fs::remove(arquivo); }, pasta},
      {"file moved aside", [&] { fs::rename(arquivo, pasta / "guardado"); }, pasta},
      {"file replaced by another",
       [&] {
         test::WriteFile(pasta / "novo", "");
         fs::rename(pasta / "novo", arquivo);
       },
       pasta},
      {"file moved out of the folder", [&] { fs::rename(arquivo, dir / "fora"); }, pasta},
      {"folder renamed", [&] { fs::rename(pasta, dir / "renomeada"); }, dir / "renomeada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(dir / "renomeada");
    fs::remove_all(pasta);
    fs::create_directory(pasta);
    std::optional<FolderLock> dona = FolderLock::Take(pasta, kNome);
    ASSERT_TRUE(dona.has_value());
    c.fazer();
    EXPECT_FALSE(FolderLock::Take(c.tomadaEm, kNome).has_value());
    dona.reset();
    EXPECT_TRUE(FolderLock::Take(c.tomadaEm, kNome).has_value());
  }
}

// A holder killed (SIGKILL: nothing of its own runs) while it was closing leaves its file
// behind, and the next start takes the folder at once, without waiting: its closing mark went
// with it, so nothing keeps a start waiting after a crash.
TEST(FolderLock, AHolderKilledLeavesItsFileAndTheNextTakesTheFolderAtOnce) {
  test::TempDir pasta;
  test::ProcessoComTrava outro(pasta.path(), kNome, {"fechando"});
  ASSERT_EQ(outro.resposta(), 'T');
  EXPECT_FALSE(FolderLock::Take(pasta.path(), kNome).has_value());
  EXPECT_TRUE(FolderLock::HolderClosing(pasta.path()));
  // While it holds it, another process is refused as well.
  {
    test::ProcessoComTrava terceiro(pasta.path(), kNome);
    EXPECT_EQ(terceiro.resposta(), 'O');
  }
  ASSERT_TRUE(outro.matar());
  EXPECT_TRUE(fs::is_regular_file(pasta / kNome));
  EXPECT_FALSE(FolderLock::HolderClosing(pasta.path()));
  EXPECT_TRUE(FolderLock::Take(pasta.path(), kNome).has_value());
}

// Kept until the process ends, the lock outlives its object, and ends with the process.
TEST(FolderLock, KeptUntilExitItOutlivesItsObjectAndEndsWithTheProcess) {
  test::TempDir pasta;
  test::ProcessoComTrava outro(pasta.path(), kNome, {"manter"});
  ASSERT_EQ(outro.resposta(), 'T');
  EXPECT_FALSE(FolderLock::Take(pasta.path(), kNome).has_value());
  outro.encerrar();
  EXPECT_TRUE(FolderLock::Take(pasta.path(), kNome).has_value());
}

// A holder that is closing lets every refused taker know, by whatever path it reaches the folder
// and though the lock file is gone; the mark is the holder's own and goes with it (killed, in the
// test above).
TEST(FolderLock, AHolderClosingIsSeenSoUntilItEnds) {
  test::TempDir dir;
  const fs::path pasta = dir / "trabalho";
  fs::create_directory(pasta);
  fs::create_directory_symlink(pasta, dir / "atalho");
  std::optional<FolderLock> dona = FolderLock::Take(pasta, kNome);
  ASSERT_TRUE(dona.has_value());
  EXPECT_FALSE(FolderLock::HolderClosing(pasta));
  dona->MarkClosing();
  fs::remove(pasta / kNome);
  EXPECT_TRUE(FolderLock::HolderClosing(pasta));
  EXPECT_TRUE(FolderLock::HolderClosing(dir / "atalho"));
  EXPECT_FALSE(FolderLock::HolderClosing(dir.path()));
  EXPECT_FALSE(FolderLock::Take(dir / "atalho", kNome).has_value());
  dona.reset();
  EXPECT_FALSE(FolderLock::HolderClosing(pasta));
  EXPECT_TRUE(FolderLock::Take(pasta, kNome).has_value());
}

// A program the holder starts (its own restart, a browser) does not inherit the lock: once the
// holder lets it go, the folder is free though that program still runs.
TEST(FolderLock, AProgramTheHolderStartsDoesNotInheritTheLock) {
  test::TempDir pasta;
  std::optional<FolderLock> trava = FolderLock::Take(pasta.path(), kNome);
  ASSERT_TRUE(trava.has_value());
  // Started as the program starts one, every descriptor not closed at its exec passed on (the
  // test's processes in a role are not: they get none of the test's).
  std::string programa = "/bin/sleep";
  std::string segundos = "600";
  char* argv[] = {programa.data(), segundos.data(), nullptr};
  pid_t iniciado = -1;
  ASSERT_EQ(::posix_spawn(&iniciado, argv[0], nullptr, nullptr, argv, environ), 0);
  // posix_spawn may return while the exec is still under way, before it closed what is closed on
  // exec: the program runs once it bears its own name.
  const fs::path nome = "/proc/" + std::to_string(iniciado) + "/comm";
  const auto prazo = std::chrono::steady_clock::now() + test::kEsperaFolgada;
  while (test::ReadFile(nome) != "sleep\n" && std::chrono::steady_clock::now() < prazo)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  trava.reset();
  EXPECT_TRUE(FolderLock::Take(pasta.path(), kNome).has_value());
  ::kill(iniciado, SIGKILL);
  ::waitpid(iniciado, nullptr, 0);
}

// What cannot hold the lock is refused with its cause: a link planted under the name (never
// followed: what it points to is neither made, written nor locked), a folder or a FIFO there
// (the start does not hang on it), a folder that is not there.
TEST(FolderLock, ANameThatCannotHoldTheLockIsRefusedWithItsCause) {
  test::TempDir dir;
  const fs::path pasta = dir / "trabalho";
  const fs::path arquivo = pasta / kNome;
  const fs::path alvo = dir / "alvo";
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    std::string causa;
  };
  const Caso casos[] = {
      {"a link to a file",
       [&] {
         test::WriteFile(alvo, "dados");
         fs::create_symlink(alvo, arquivo);
       },
       "é um link, que não é seguido"},
      {"a link to nothing", [&] { fs::create_symlink(alvo, arquivo); },
       "é um link, que não é seguido"},
      {"a folder", [&] { fs::create_directory(arquivo); }, "é uma pasta"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(arquivo.c_str(), 0600), 0); }, "é um FIFO"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(pasta);
    fs::remove(alvo);
    fs::create_directory(pasta);
    c.preparar();
    const bool alvoExistia = fs::exists(alvo);
    EXPECT_THAT([&] { FolderLock::Take(pasta, kNome); },
                ThrowsMessage<EFile>(StrEq("Não foi possível abrir o arquivo de trava " +
                                           arquivo.string() + ": " + c.causa)));
    EXPECT_EQ(fs::exists(alvo), alvoExistia);
    if (alvoExistia) {
      EXPECT_EQ(test::ReadFile(alvo), "dados");
      EXPECT_TRUE(FolderLock::Take(dir.path(), "alvo").has_value())
          << "the link's target was locked";
    }
  }
  const fs::path ausente = dir / "ausente";
  EXPECT_THAT([&] { FolderLock::Take(ausente, kNome); },
              ThrowsMessage<EFile>(StrEq("Não foi possível abrir a pasta " + ausente.string() +
                                         ": No such file or directory")));
  EXPECT_FALSE(fs::exists(ausente));
}

}  // namespace
}  // namespace jox
