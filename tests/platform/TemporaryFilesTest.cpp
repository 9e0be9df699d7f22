#include "platform/TemporaryFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "support/ProcessoDeTeste.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::MatchesRegex;
using testing::UnorderedElementsAre;

TEST(TemporaryFiles, ANameBesideItsTargetOfTheOnePattern) {
  const fs::path alvo = fs::path("/dados/Downloads/P2024_05") / "CONTROLE.TXT";
  const fs::path a = TemporaryPathFor(alvo);
  const fs::path b = TemporaryPathFor(alvo);
  EXPECT_EQ(a.parent_path(), alvo.parent_path());
  EXPECT_THAT(a.filename().string(), MatchesRegex("\\.CONTROLE\\.TXT\\.[0-9a-f]{16}\\.tmp"));
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsTemporaryFileName(a.filename().string()));
  // A bare name: beside it, in the current folder.
  EXPECT_EQ(TemporaryPathFor("config.jox").parent_path(), fs::path("."));
}

// Any legal name may come from the watch folder: a target whose temporary name would pass the
// smallest usual name limit (143 bytes, eCryptfs's) is named in it by the first 16 hexadecimal
// digits of its SHA-256, so the temporary file can be made beside a target of 255 bytes.
TEST(TemporaryFiles, ATargetNameAtTheLimitGivesAShortTemporaryName) {
  test::TempDir dir;
  const std::string cabe(121, 'c');  // "." + 121 + "." + 16 + ".tmp" = 143 bytes
  EXPECT_THAT(TemporaryPathFor(dir / cabe).filename().string(),
              MatchesRegex("\\." + cabe + "\\.[0-9a-f]{16}\\.tmp"));
  for (const std::string& nome : {std::string(122, 'c'), std::string(251, 'n') + ".txt"}) {
    SCOPED_TRACE(nome.size());
    const std::string resumo = test::RunOrFail("printf '%s' " + test::ShellQuote(nome) +
                                               " | openssl dgst -sha256 -r | cut -c1-16");
    const fs::path temporario = TemporaryPathFor(dir / nome);
    EXPECT_EQ(temporario.parent_path(), dir.path());
    EXPECT_THAT(temporario.filename().string(),
                MatchesRegex("\\." + resumo.substr(0, 16) + "\\.[0-9a-f]{16}\\.tmp"));
    EXPECT_TRUE(IsTemporaryFileName(temporario.filename().string()));
    test::WriteFile(temporario, "x");
    EXPECT_TRUE(fs::exists(temporario));
  }
}

// The child of the test below, a process started fresh: draws names, forks, and its forked child
// and itself each draw more, every name sent to the test, one a line.
int NomesAntesEDepoisDoFork(const std::vector<std::string>&) {
  const auto mandar = [](int quantos) {
    std::string nomes;
    for (int i = 0; i < quantos; ++i) nomes += TemporaryPathFor("a.xml").filename().string() + "\n";
    return ::write(3, nomes.data(), nomes.size()) == static_cast<ssize_t>(nomes.size());
  };
  if (!mandar(1000)) return 1;
  const pid_t filho = test::ForkComUmaThread();
  if (filho < 0) return 2;
  if (filho == 0) ::_exit(mandar(100) ? 0 : 1);
  int status = 0;
  if (::waitpid(filho, &status, 0) != filho || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return 3;
  return mandar(100) ? 0 : 1;
}
const bool kNomesAntesEDepoisDoFork =
    test::RegistrarPapel("nomes-antes-e-depois-do-fork", NomesAntesEDepoisDoFork);

// Names drawn without a system call each: none repeats in a process, and a forked child, which
// starts from the parent's state, draws names of its own (the fork made in a process of one
// thread, started for it).
TEST(TemporaryFiles, NamesNeverRepeatInAProcessNorAcrossAFork) {
  std::set<std::string> nomes;
  for (int i = 0; i < 20000; ++i) nomes.insert(TemporaryPathFor("a.xml").filename().string());
  EXPECT_EQ(nomes.size(), 20000u);

  test::ProcessoDeTeste processo = test::ProcessoDeTeste::Papel("nomes-antes-e-depois-do-fork", {});
  const std::string lidos = processo.lerAteOFim();
  const int status = processo.esperar();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::set<std::string> doProcesso;
  std::size_t linhas = 0;
  for (std::size_t ini = 0, fim; (fim = lidos.find('\n', ini)) != std::string::npos; ini = fim + 1) {
    ++linhas;
    EXPECT_TRUE(doProcesso.insert(lidos.substr(ini, fim - ini)).second)
        << lidos.substr(ini, fim - ini);
  }
  // Its first draws, its forked child's, then its own after the fork.
  EXPECT_EQ(linhas, 1200u);
  for (const std::string& n : doProcesso) EXPECT_TRUE(IsTemporaryFileName(n)) << n;
}

TEST(TemporaryFiles, OnlyThePatternIsKnown) {
  struct Caso {
    const char* nome;
    bool nosso;
  };
  const Caso casos[] = {
      {".CONTROLE.TXT.0123456789abcdef.tmp", true},
      {".35240511222333000181550010000001241795390927-nfe.pdf.00ff00ff00ff00ff.tmp", true},
      {".config.jox.1a2b.tmp", true},        // fewer digits, as earlier versions wrote them
      {".NFE_000123.xml.31337.tmp", true},   // a process number
      {".a.F.tmp", true},
      {"CONTROLE.TXT", false},
      {"35240511222333000181550010000001241795390927-nfe.pdf.tmp", false},  // not hidden
      {".x.tmp", false},
      {"..1234.tmp", false},
      {".a.12g4.tmp", false},
      {".a.0123456789abcdef0.tmp", false},  // 17 digits
      {".a.1234.TMP", false},
      {".a.1234.tmp.bak", false},
      {".bashrc", false},
      {".a.1234.parte", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(IsTemporaryFileName(c.nome), c.nosso) << c.nome;
}

// The start the kernel gives is the one ps reports (its elapsed seconds), and no file this
// process writes is older than it. ps reads its figure somewhere between the clock's two
// readings, however long a busy machine keeps it from starting.
TEST(TemporaryFiles, TheProcessStartIsTheKernels) {
  const auto inicio = ProcessStartTime();
  const auto desdeOInicio = [&inicio] {
    return std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                            inicio)
        .count();
  };
  const auto antes = desdeOInicio();
  std::string saida;
  ASSERT_EQ(test::RunCommand("ps -o etimes= -p " + std::to_string(::getpid()), &saida), 0);
  const auto depois = desdeOInicio();
  const long decorridos = std::stol(saida);
  EXPECT_GE(decorridos, antes - 1);
  EXPECT_LE(decorridos, depois + 1);
  test::TempDir dir;
  test::WriteFile(dir / "novo", "x");
  EXPECT_GE(fs::last_write_time(dir / "novo"), inicio);
}

TEST(TemporaryFiles, OnlyStaleTemporaryFilesOfTheFolderItselfGo) {
  test::TempDir dir;
  const auto antes = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto limite = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  const auto escrever = [&](const fs::path& p, bool velho) {
    fs::create_directories(p.parent_path());
    test::WriteFile(p, "x");
    if (velho) fs::last_write_time(p, antes);
  };
  const fs::path velho = TemporaryPathFor(dir / "CONTROLE.TXT");
  escrever(velho, true);
  escrever(dir / ".CONTROLE.TXT.4d2.tmp", true);
  escrever(TemporaryPathFor(dir / "NFE.xml"), false);      // written after the limit
  escrever(dir / "CONTROLE.TXT", true);                     // not of the pattern
  escrever(TemporaryPathFor(dir / "sub" / "a.xml"), true);  // in a subfolder
  // A link of the pattern to an old file is neither followed nor taken for one.
  escrever(dir / "alvo", true);
  fs::create_symlink(dir / "alvo", dir / ".alvo.0000000000000001.tmp");

  const auto removidos = RemoveStaleTemporaryFiles(dir.path(), limite);
  EXPECT_THAT(removidos, UnorderedElementsAre(velho, dir / ".CONTROLE.TXT.4d2.tmp"));
  std::vector<std::string> ficaram;
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    if (!e.is_directory()) ficaram.push_back(e.path().lexically_relative(dir.path()).string());
  std::sort(ficaram.begin(), ficaram.end());
  ASSERT_EQ(ficaram.size(), 5u);
  EXPECT_THAT(ficaram[0], MatchesRegex("\\.NFE\\.xml\\.[0-9a-f]{16}\\.tmp"));
  EXPECT_EQ(ficaram[1], ".alvo.0000000000000001.tmp");
  EXPECT_EQ(ficaram[2], "CONTROLE.TXT");
  EXPECT_EQ(ficaram[3], "alvo");
  EXPECT_THAT(ficaram[4], MatchesRegex("sub/\\.a\\.xml\\.[0-9a-f]{16}\\.tmp"));
  EXPECT_TRUE(RemoveStaleTemporaryFiles(dir / "falta", limite).empty());
}

}  // namespace
}  // namespace jox
