#include "app/core/TravaPastaTrabalho.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/AppCore.h"
#include "support/ProcessoComTrava.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"

// A full disk at the lock file: while gErroAoCriarTrava is set, making a file of that name fails
// with it. The lock reaches openat through this definition, as it would reach the system's.
namespace {
int gErroAoCriarTrava = 0;
}  // namespace

extern "C" int openat(int pasta, const char* nome, int modos, ...) {
  static const auto real =
      reinterpret_cast<int (*)(int, const char*, int, ...)>(::dlsym(RTLD_NEXT, "openat"));
  mode_t modo = 0;
  // O_TMPFILE holds O_DIRECTORY's bit: a folder opened is not given a mode.
  if ((modos & O_CREAT) || (modos & O_TMPFILE) == O_TMPFILE) {
    va_list argumentos;
    va_start(argumentos, modos);
    modo = static_cast<mode_t>(va_arg(argumentos, int));
    va_end(argumentos);
  }
  if (gErroAoCriarTrava != 0 && (modos & O_CREAT) &&
      std::string_view(nome) == jox::TravaPastaTrabalho::kArquivo) {
    errno = gErroAoCriarTrava;
    return -1;
  }
  return real(pasta, nome, modos, modo);
}

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::StrEq;
using testing::ThrowsMessage;

std::string EmUso(const fs::path& pasta) {
  return "O aplicativo já está aberto nesta pasta de trabalho:\r" + pasta.string() +
         "\rUse a janela que já está aberta: dois aplicativos na mesma pasta emitiriam e enviariam "
         "os mesmos documentos duas vezes.";
}

// Two programs built on one folder in one process: the second is refused with the text, also
// through a link to the folder; another folder is no matter; the first destroyed, the next one
// takes the folder.
TEST(TravaPastaTrabalho, TheSecondProgramOnAFolderIsRefusedUntilTheFirstEnds) {
  test::TempDir dir;
  const fs::path pasta = dir / "trabalho";
  const fs::path atalho = dir / "atalho";
  const fs::path outra = dir / "outra";
  fs::create_directory(pasta);
  fs::create_directory(outra);
  fs::create_directory_symlink(pasta, atalho);
  test::PortasGravadas portas;

  auto primeiro = std::make_unique<AppCore>(portas.portas(), pasta);
  EXPECT_THAT([&] { AppCore segundo(portas.portas(), pasta); },
              ThrowsMessage<EPastaEmUso>(StrEq(EmUso(pasta))));
  EXPECT_THAT([&] { AppCore segundo(portas.portas(), atalho); },
              ThrowsMessage<EPastaEmUso>(StrEq(EmUso(atalho))));
  EXPECT_NO_THROW(AppCore daOutra(portas.portas(), outra));
  // Its lock file removed (a clean-up, a sync client), the folder is still the first one's.
  ASSERT_TRUE(fs::remove(pasta / TravaPastaTrabalho::kArquivo));
  EXPECT_THAT([&] { AppCore segundo(portas.portas(), atalho); },
              ThrowsMessage<EPastaEmUso>(StrEq(EmUso(atalho))));
  // The refusal is no lock-file trouble: what the operator is told is that another program has it.
  EXPECT_THROW(TravaPastaTrabalho{pasta}, EPastaEmUso);

  primeiro.reset();
  AppCore novo(portas.portas(), atalho);
  EXPECT_EQ(novo.estado.text(Controle::E_CAMINHOEXE), atalho.string());
  EXPECT_THROW(TravaPastaTrabalho{pasta}, EPastaEmUso);
}

// A program killed while it held the folder (between its start and anything else, or at any
// point: the kernel lets go of the lock) leaves its lock file, and the next start takes the
// folder at once.
TEST(TravaPastaTrabalho, AProgramKilledLeavesTheFolderToTheNextStartAtOnce) {
  test::TempDir pasta;
  test::PortasGravadas portas;
  test::ProcessoComTrava outro(pasta.path(), TravaPastaTrabalho::kArquivo);
  ASSERT_EQ(outro.resposta(), 'T');
  EXPECT_THAT([&] { AppCore segundo(portas.portas(), pasta.path()); },
              ThrowsMessage<EPastaEmUso>(StrEq(EmUso(pasta.path()))));
  ASSERT_TRUE(outro.matar());
  ASSERT_TRUE(fs::exists(pasta / TravaPastaTrabalho::kArquivo));
  EXPECT_NO_THROW(AppCore depois(portas.portas(), pasta.path()));
}

// The working folder locked by something that is not this program (a backup script's flock on
// the folder: no lock file of ours, no window to go to) is told as such, naming it and what to
// do, never as the program open in the folder; nothing of the folder is made. Once it lets the
// folder go, the program starts.
TEST(TravaPastaTrabalho, AnotherProgramsLockIsToldAsSuchNamingItAndWhatToDo) {
  test::TempDir pasta;
  test::PortasGravadas portas;
  test::ProcessoComTrava backup(pasta.path(), TravaPastaTrabalho::kArquivo, {"outro"});
  ASSERT_EQ(backup.resposta(), 'T');
  const std::string pid = std::to_string(backup.pid());
  // Its command line as the system keeps it, the arguments joined by blanks.
  std::string comando = test::ReadFile("/proc/" + pid + "/cmdline");
  while (!comando.empty() && comando.back() == '\0') comando.pop_back();
  std::replace(comando.begin(), comando.end(), '\0', ' ');
  const std::string esperado =
      "A pasta de trabalho " + pasta.path().string() +
      " está travada por outro programa, que não é este aplicativo: \"" + comando +
      "\", processo " + pid +
      ".\rSe for uma cópia de segurança, aguarde o fim dela e inicie o aplicativo de novo; se "
      "não, feche esse programa. O aplicativo não é iniciado enquanto outro programa trava a "
      "pasta de trabalho.";
  EXPECT_THAT([&] { AppCore programa(portas.portas(), pasta.path()); },
              ThrowsMessage<ETravaPasta>(StrEq(esperado)));
  try {
    TravaPastaTrabalho trava(pasta.path());
    ADD_FAILURE() << "taken";
  } catch (const EPastaEmUso&) {
    ADD_FAILURE() << "told as the program open in the folder";
  } catch (const ETravaPasta&) {
  }
  EXPECT_FALSE(fs::exists(pasta / TravaPastaTrabalho::kArquivo));

  ASSERT_TRUE(backup.matar());
  EXPECT_NO_THROW(AppCore depois(portas.portas(), pasta.path()));
}

// A program that is closing keeps its folder to its end and tells a start so, in place of the
// window it no longer has.
TEST(TravaPastaTrabalho, AProgramClosingTellsAStartSoUntilItEnds) {
  test::TempDir pasta;
  test::PortasGravadas portas;
  auto fechando = std::make_unique<TravaPastaTrabalho>(pasta.path());
  fechando->marcarFechamento();
  EXPECT_THAT([&] { AppCore segundo(portas.portas(), pasta.path()); },
              ThrowsMessage<EPastaFechando>(StrEq(
                  "O aplicativo desta pasta de trabalho está sendo fechado:\r" +
                  pasta.path().string() +
                  "\rAguarde: ele termina o que ainda estava fazendo, e este aplicativo será "
                  "iniciado assim que ele fechar. Para desistir, clique em Cancelar.")));
  fechando.reset();
  EXPECT_NO_THROW(AppCore depois(portas.portas(), pasta.path()));
}

// A lock file that cannot be made (a full disk) or used (a folder under its name) keeps the
// program from starting, with the cause: unguarded, a second program on the folder could issue
// the same documents again.
TEST(TravaPastaTrabalho, ALockFileThatCannotBeMadeKeepsTheProgramFromStartingWithTheCause) {
  test::TempDir pasta;
  test::PortasGravadas portas;
  const fs::path arquivo = pasta / TravaPastaTrabalho::kArquivo;
  const std::string consequencia =
      ".\rO aplicativo não será iniciado: sem a trava da pasta de trabalho, um segundo aplicativo "
      "aberto nela poderia emitir os mesmos documentos outra vez.";
  gErroAoCriarTrava = ENOSPC;
  EXPECT_THAT([&] { AppCore programa(portas.portas(), pasta.path()); },
              ThrowsMessage<ETravaPasta>(StrEq("Não foi possível abrir o arquivo de trava " +
                                               arquivo.string() + ": " + std::strerror(ENOSPC) +
                                               consequencia)));
  gErroAoCriarTrava = 0;
  EXPECT_FALSE(fs::exists(arquivo));

  fs::create_directory(arquivo);
  EXPECT_THAT([&] { AppCore programa(portas.portas(), pasta.path()); },
              ThrowsMessage<ETravaPasta>(StrEq("Não foi possível abrir o arquivo de trava " +
                                               arquivo.string() + ": é uma pasta" + consequencia)));
  // Neither case is another program's: the text names the cause, not a program to go to.
  try {
    AppCore programa(portas.portas(), pasta.path());
  } catch (const EPastaEmUso&) {
    ADD_FAILURE() << "told as held by another program";
  } catch (const ETravaPasta&) {
  }
}

}  // namespace
}  // namespace jox
