#include "app/updates/InstalacaoVersao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "app/updates/EAtualizacao.h"
#include "platform/ArchiveReaderLibarchive.h"
#include "support/ArchiveBuilder.h"
#include "support/ProcessoDeTeste.h"
#include "support/TestSupport.h"
#include "tests/app/updates/ArquivosDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::ArchiveEntry;
using test::ArchiveFormat;
using test::Nomes;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The running version: the program (a script that says which version it is), a library, the
// address table, a plug-in folder and a link.
struct Instalado {
  test::TempDir dir;
  fs::path bin = dir / "opt/bin";
  fs::path trabalho = dir / "trabalho";
  Instalado() {
    fs::create_directories(bin / "plugins");
    fs::create_directories(trabalho);
    test::WriteFile(bin / "joxplau", test::kScriptVelho);
    fs::permissions(bin / "joxplau", fs::perms::owner_all);
    test::WriteFile(bin / "libjox.so.1", "biblioteca velha");
    test::WriteFile(bin / "enderecos.ini", "[SP]");
    test::WriteFile(bin / "plugins/libqoffscreen.so", "plugin");
    fs::create_symlink("libjox.so.1", bin / "libjox.so");
  }
  std::string rodar() const {
    return test::RunOrFail(test::ShellQuote((bin / "joxplau").string()));
  }
};

TEST(InstalacaoVersaoTest, TheNewVersionReplacesTheOldInOneExchangeKeepingTheOtherFiles) {
  Instalado i;
  test::WriteArchive(
      i.dir / "pacote.pdf", ArchiveFormat::Zip,
      {{"joxplau", test::kScriptNovo, ArchiveEntry::Kind::File, 0644}, {"docs/leia.txt", "novidades"}});
  test::WriteArchive(i.dir / "libs.pdf", ArchiveFormat::SevenZip,
                     {{"lib/libjox.so.1", "biblioteca nova"}, {"libextra.so", "extra"}});
  ArchiveReaderLibarchive leitor;
  InstalacaoVersao inst(leitor, i.bin / "joxplau", i.trabalho);
  EXPECT_FALSE(inst.impedimento());
  std::uint64_t ultimo = 0;
  inst.preparar(i.dir / "pacote.pdf", i.dir / "libs.pdf", {}, [&](std::uint64_t n) { ultimo = n; });
  // Until the exchange the running version is untouched.
  EXPECT_EQ(i.rodar(), "versao velha\n");
  EXPECT_EQ(test::ReadFile(i.bin / "libjox.so.1"), "biblioteca velha");
  inst.trocar();
  EXPECT_EQ(i.rodar(), "versao nova\n");
  EXPECT_EQ(test::ReadFile(i.bin / "libjox.so.1"), "biblioteca nova");
  EXPECT_EQ(test::ReadFile(i.bin / "libextra.so"), "extra");
  EXPECT_EQ(test::ReadFile(i.bin / "leia.txt"), "novidades");
  EXPECT_EQ(test::ReadFile(i.bin / "enderecos.ini"), "[SP]");
  EXPECT_EQ(test::ReadFile(i.bin / "plugins/libqoffscreen.so"), "plugin");
  EXPECT_EQ(fs::read_symlink(i.bin / "libjox.so"), "libjox.so.1");
  // Nothing is left beside the program's folder.
  EXPECT_EQ(Nomes(i.dir / "opt"), std::vector<std::string>{"bin"});
  // The old files copied (28 + 16 + 4 + 6 bytes), then the program package (27 + 9) and the
  // library package (15 + 5).
  EXPECT_EQ(ultimo, 54u + 36u + 20u);
}

TEST(InstalacaoVersaoTest, APackageThatIsNotThisProgramsOrBreaksTheRulesChangesNothing) {
  struct Caso {
    const char* nome;
    std::vector<ArchiveEntry> entradas;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"windows.pdf",
       {{"JOXPLAU.EXE", "MZ"}, {"LEIAME.TXT", "x"}},
       "O pacote windows.pdf foi recusado: não traz o programa \"joxplau\" na sua raiz."},
      {"fundo.pdf",
       {{"pasta/joxplau", test::kScriptNovo}},
       "O pacote fundo.pdf foi recusado: não traz o programa \"joxplau\" na sua raiz."},
      {"fuga.pdf",
       {{"joxplau", test::kScriptNovo}, {"../x", "fora"}},
       "O pacote fuga.pdf foi recusado: a entrada \"../x\" sai da pasta do pacote (\"..\")."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Instalado i;
    test::WriteArchive(i.dir / c.nome, ArchiveFormat::Zip, c.entradas);
    ArchiveReaderLibarchive leitor;
    InstalacaoVersao inst(leitor, i.bin / "joxplau", i.trabalho);
    EXPECT_THAT([&] { inst.preparar(i.dir / c.nome, std::nullopt); },
                ThrowsMessage<EAtualizacao>(StrEq(c.mensagem)));
    EXPECT_FALSE(inst.preparada());
    EXPECT_THROW(inst.trocar(), EAtualizacao);
    EXPECT_EQ(i.rodar(), "versao velha\n");
    EXPECT_EQ(Nomes(i.bin), (std::vector<std::string>{"enderecos.ini", "joxplau", "libjox.so",
                                                      "libjox.so.1", "plugins"}));
    EXPECT_EQ(Nomes(i.dir / "opt"), std::vector<std::string>{"bin"});
    EXPECT_FALSE(fs::exists(i.dir / "x"));
  }
}

TEST(InstalacaoVersaoTest, AWorkingFolderInsideTheProgramsFolderRefusesTheUpdate) {
  Instalado i;
  ArchiveReaderLibarchive leitor;
  for (const fs::path& trabalho : {i.bin, i.bin / "dados", i.dir / "opt"}) {
    SCOPED_TRACE(trabalho);
    fs::create_directories(trabalho);
    InstalacaoVersao inst(leitor, i.bin / "joxplau", trabalho);
    const bool dentro = trabalho != i.dir / "opt";
    ASSERT_EQ(inst.impedimento().has_value(), dentro);
    if (dentro) {
      EXPECT_EQ(*inst.impedimento(), "A atualização foi recusada: a pasta de trabalho " +
                                         fs::weakly_canonical(trabalho).string() +
                                         " fica dentro da pasta do programa " +
                                         fs::weakly_canonical(i.bin).string() + ".");
    }
  }
}

// The child of the test below: the update's check of the program's folder (argumentos[0]) with
// the working folder argumentos[1], run by an unprivileged user when the tests run as root, who
// may write anywhere; 0 when it refuses with the text argumentos[2].
int ImpedimentoComoUsuarioComum(const std::vector<std::string>& argumentos) {
  ArchiveReaderLibarchive leitor;
  InstalacaoVersao inst(leitor, fs::path(argumentos.at(0)) / "joxplau", argumentos.at(1));
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
  const auto motivo = inst.impedimento();
  return motivo && *motivo == argumentos.at(2) ? 0 : 1;
}
const bool kImpedimentoComoUsuarioComum =
    test::RegistrarPapel("impedimento-como-usuario-comum", ImpedimentoComoUsuarioComum);

// A user who cannot write into the program's folder gets a refusal. The check runs in a child
// that drops to an unprivileged user when the tests run as root, who may write anywhere.
TEST(InstalacaoVersaoTest, AProgramsFolderTheUserCannotWriteRefusesTheUpdate) {
  Instalado i;
  fs::permissions(i.dir.path(), fs::perms::all);
  fs::permissions(i.dir / "opt", fs::perms::all);
  fs::permissions(i.trabalho, fs::perms::all);
  fs::permissions(i.bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  const std::string esperado =
      "A atualização foi recusada: este usuário não pode gravar na pasta do programa " +
      fs::weakly_canonical(i.bin).string() + ".";
  test::ProcessoDeTeste filho = test::ProcessoDeTeste::Papel(
      "impedimento-como-usuario-comum", {i.bin.string(), i.trabalho.string(), esperado});
  const int estado = filho.esperar();
  ASSERT_TRUE(WIFEXITED(estado)) << estado;
  EXPECT_EQ(WEXITSTATUS(estado), 0);
  fs::permissions(i.bin, fs::perms::owner_all);
}

// The child of the test below: unpacks the package argumentos[2] over the program's folder
// argumentos[0] (working folder argumentos[1]); after the copy and a few files of the package it
// tells the test and waits to be killed.
int DesempacotaAteSerMorto(const std::vector<std::string>& argumentos) {
  ArchiveReaderLibarchive leitor;
  InstalacaoVersao inst(leitor, fs::path(argumentos.at(0)) / "joxplau", argumentos.at(1));
  int arquivos = 0;
  inst.preparar(argumentos.at(2), std::nullopt, {}, [&](std::uint64_t) {
    if (++arquivos == 9) {
      const char c = 'k';
      if (::write(3, &c, 1) != 1) ::_exit(4);
      for (;;) ::pause();
    }
  });
  return 5;
}
const bool kDesempacotaAteSerMorto =
    test::RegistrarPapel("desempacota-ate-ser-morto", DesempacotaAteSerMorto);

// Killed while the packages are being unpacked, the old version is whole and runs; the next
// start removes the half-built one.
TEST(InstalacaoVersaoTest, KilledWhileUnpackingTheOldVersionRuns) {
  Instalado i;
  std::vector<ArchiveEntry> entradas = {{"joxplau", test::kScriptNovo}};
  for (int n = 0; n < 20; ++n)
    entradas.push_back({"lib" + std::to_string(n) + ".so", std::string(10000, 'z')});
  test::WriteArchive(i.dir / "pacote.pdf", ArchiveFormat::SevenZip, entradas);
  test::ProcessoDeTeste filho = test::ProcessoDeTeste::Papel(
      "desempacota-ate-ser-morto",
      {i.bin.string(), i.trabalho.string(), (i.dir / "pacote.pdf").string()});
  ASSERT_EQ(filho.aviso(), 'k');
  const int estado = filho.matar();
  ASSERT_TRUE(WIFSIGNALED(estado)) << estado;

  EXPECT_EQ(i.rodar(), "versao velha\n");
  EXPECT_EQ(test::ReadFile(i.bin / "libjox.so.1"), "biblioteca velha");
  EXPECT_EQ(Nomes(i.bin), (std::vector<std::string>{"enderecos.ini", "joxplau", "libjox.so",
                                                    "libjox.so.1", "plugins"}));
  ASSERT_NE(Nomes(i.dir / "opt"), std::vector<std::string>{"bin"});  // the half-built version

  ArchiveReaderLibarchive leitor;
  InstalacaoVersao(leitor, i.bin / "joxplau", i.trabalho).limparRestos();
  EXPECT_EQ(Nomes(i.dir / "opt"), std::vector<std::string>{"bin"});
  EXPECT_EQ(i.rodar(), "versao velha\n");
}

}  // namespace
}  // namespace jox
