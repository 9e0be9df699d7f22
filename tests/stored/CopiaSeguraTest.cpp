/*
 * Checks how files are copied and archived on a real disk, in temporary folders the tests fill
 * themselves. Single copies and writes go one file at a time, while a group archived together is
 * settled as a whole, with one result for each pair of source and target. The outcome comes back
 * as a result value and the reason in the text passed by reference, so the tests read both, then
 * list the folders to see what was left behind. The last tests cover what depends on the file
 * system: sources that are links, and targets on another device.
 */
#include "stored/CopiaSegura.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/NomesNaPasta.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using ResultadoCopia = CopiaSegura::Resultado;

TEST(CopiaSegura, NeverOverwritesAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  test::WriteFile(dir / "origem.xml", "novo");
  test::WriteFile(dir / "existente.xml", "antigo");
  std::string erro;
  // The existing target holds other bytes than the source, so reading "antigo" afterwards proves
  // that nothing was written through it.
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "existente.xml", erro), ResultadoCopia::JaExistia);
  EXPECT_EQ(test::ReadFile(dir / "existente.xml"), "antigo");
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "copia.xml", erro), ResultadoCopia::Copiado);
  EXPECT_EQ(test::ReadFile(dir / "copia.xml"), "novo");
  EXPECT_TRUE(CopiaSegura::MesmoConteudo(dir / "origem.xml", dir / "copia.xml"));
  // Gravar takes the text itself instead of a source file, and keeps to the same rule: a name
  // already taken gives JaExistia and the file stays as it was.
  EXPECT_EQ(CopiaSegura::Gravar(dir / "copia.xml", "outro", erro), ResultadoCopia::JaExistia);
  EXPECT_EQ(test::ReadFile(dir / "copia.xml"), "novo");
  EXPECT_EQ(CopiaSegura::Gravar(dir / "gravado.xml", "texto", erro), ResultadoCopia::Copiado);
  EXPECT_EQ(test::ReadFile(dir / "gravado.xml"), "texto");
  // The listing is exact, so a temporary file left by any of the four calls above, refused or
  // done, would show here.
  EXPECT_THAT(test::NomesNaPasta(dir.path()),
              testing::ElementsAre("copia.xml", "existente.xml", "gravado.xml", "origem.xml"));
}

TEST(CopiaSegura, AMissingSourceOrFolderFailsWithTheReason) {
  test::TempDir dir;
  std::string erro;
  // The text begins with the path that could not be read. The rest of the message is left open
  // here, unlike the folder case below, where it is compared whole.
  EXPECT_EQ(CopiaSegura::Copiar(dir / "nao-existe.xml", dir / "copia.xml", erro), ResultadoCopia::Falhou);
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível ler " + (dir / "nao-existe.xml").string()));
  // A folder under the source's name is no file to copy.
  fs::create_directory(dir / "pasta.xml");
  // Cleared before each call, so that the text compared afterwards can only come from that call.
  erro.clear();
  EXPECT_EQ(CopiaSegura::Copiar(dir / "pasta.xml", dir / "copia.xml", erro), ResultadoCopia::Falhou);
  EXPECT_EQ(erro, "Não foi possível ler " + (dir / "pasta.xml").string() + ": é uma pasta.");
  EXPECT_FALSE(fs::exists(dir / "copia.xml"));
  test::WriteFile(dir / "origem.xml", "x");
  erro.clear();
  // Here the source is readable and the target's folder is missing. The message starts with
  // "criar" instead of "ler", which tells the user which side failed.
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "sem-pasta" / "copia.xml", erro), ResultadoCopia::Falhou);
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível criar"));
}

// A group has to be all or nothing, because a document archived without its companion file would
// look complete.
TEST(CopiaSegura, FilesArchivedTogetherTakeTheirNamesOnlyWhenAllCouldBeMade) {
  test::TempDir dir;
  fs::create_directories(dir / "nfe");
  fs::create_directories(dir / "txt");
  test::WriteFile(dir / "doc.xml", "<nfeProc/>");
  test::WriteFile(dir / "entrada.txt", "NOTAFISCAL|1");
  std::string erro;
  // A source that cannot be read: no copy takes its name, no temporary file is left.
  auto r = CopiaSegura::ArquivarJuntos(
      {{dir / "doc.xml", dir / "nfe" / "doc.xml"}, {dir / "ausente.txt", dir / "txt" / "a.txt"}},
      erro);
  // The first pair could have been copied by itself. It still gives Falhou, since the second
  // source is missing and the results speak for the group.
  EXPECT_THAT(r, testing::ElementsAre(ResultadoCopia::Falhou, ResultadoCopia::Falhou));
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível ler " + (dir / "ausente.txt").string()));
  EXPECT_TRUE(fs::is_empty(dir / "nfe"));
  EXPECT_TRUE(fs::is_empty(dir / "txt"));

  test::WriteFile(dir / "nfe" / "primeiro.xml", "primeiro");
  erro.clear();
  // The third pair aims at a name already taken. That is no failure of the group: it gives
  // JaExistia in its own position, the two others are archived and the error text stays empty.
  r = CopiaSegura::ArquivarJuntos({{dir / "doc.xml", dir / "nfe" / "doc.xml"},
                                 {dir / "entrada.txt", dir / "txt" / "entrada.txt"},
                                 {dir / "doc.xml", dir / "nfe" / "primeiro.xml"}},
                                erro);
  EXPECT_THAT(r, testing::ElementsAre(ResultadoCopia::Copiado, ResultadoCopia::Copiado, ResultadoCopia::JaExistia));
  EXPECT_EQ(erro, "");
  EXPECT_EQ(test::ReadFile(dir / "nfe" / "doc.xml"), "<nfeProc/>");
  EXPECT_EQ(test::ReadFile(dir / "txt" / "entrada.txt"), "NOTAFISCAL|1");
  EXPECT_EQ(test::ReadFile(dir / "nfe" / "primeiro.xml"), "primeiro");
  EXPECT_THAT(test::NomesNaPasta(dir / "nfe"), testing::ElementsAre("doc.xml", "primeiro.xml"));
  EXPECT_THAT(test::NomesNaPasta(dir / "txt"), testing::ElementsAre("entrada.txt"));
  // On one file system the archived file is the source itself under a second name: no byte was
  // written again.
  EXPECT_TRUE(fs::equivalent(dir / "doc.xml", dir / "nfe" / "doc.xml"));
  // Two names: the source and nfe/doc.xml. The third pair had the same source, so a temporary link
  // left from it would make the count 3.
  EXPECT_EQ(fs::hard_link_count(dir / "doc.xml"), 2u);

  // A target folder that does not exist fails the whole, naming nothing.
  r = CopiaSegura::ArquivarJuntos({{dir / "doc.xml", dir / "nfe" / "outro.xml"},
                                 {dir / "entrada.txt", dir / "sem-pasta" / "entrada.txt"}},
                                erro);
  // The first pair's folder exists and its name is free, yet outro.xml must not appear, as the
  // listing below confirms.
  EXPECT_THAT(r, testing::ElementsAre(ResultadoCopia::Falhou, ResultadoCopia::Falhou));
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível criar"));
  EXPECT_THAT(test::NomesNaPasta(dir / "nfe"), testing::ElementsAre("doc.xml", "primeiro.xml"));
}

// A source whose name is a link, to a file the program may read, is never followed: nothing is
// copied or linked from it, and nothing is the same content as it.
TEST(CopiaSegura, ASourceThatIsALinkIsNeverFollowed) {
  test::TempDir dir;
  fs::create_directories(dir / "txt");
  test::WriteFile(dir / "segredo.txt", "senha do banco");
  // Same bytes as the link's target, so a false from MesmoConteudo below can only be due to the
  // link and not to the content.
  test::WriteFile(dir / "copia.txt", "senha do banco");
  fs::create_symlink(dir / "segredo.txt", dir / "entrada.txt");
  const std::string recusa =
      "Não foi possível ler " + (dir / "entrada.txt").string() + ": é um link, que não é seguido.";
  std::string erro;
  EXPECT_EQ(CopiaSegura::Copiar(dir / "entrada.txt", dir / "txt" / "a.txt", erro),
            ResultadoCopia::Falhou);
  // The whole text is compared, and both ways of copying must give the same refusal.
  EXPECT_EQ(erro, recusa);
  erro.clear();
  EXPECT_THAT(CopiaSegura::ArquivarJuntos({{dir / "entrada.txt", dir / "txt" / "b.txt"}}, erro),
              testing::ElementsAre(ResultadoCopia::Falhou));
  EXPECT_EQ(erro, recusa);
  EXPECT_TRUE(fs::is_empty(dir / "txt"));
  EXPECT_FALSE(CopiaSegura::MesmoConteudo(dir / "entrada.txt", dir / "copia.txt"));
  EXPECT_FALSE(CopiaSegura::MesmoConteudo(dir / "copia.txt", dir / "entrada.txt"));
  // The control case: the two regular files do compare equal.
  EXPECT_TRUE(CopiaSegura::MesmoConteudo(dir / "segredo.txt", dir / "copia.txt"));
}

// Where the file system cannot link (another file system here), the bytes are copied and read
// back, and the copy is a file of its own.
TEST(CopiaSegura, AcrossFileSystemsTheArchiveIsACopy) {
  test::TempDir dir;
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system at /dev/shm";
  struct stat a {}, b {};
  ASSERT_EQ(::stat(dir.path().c_str(), &a), 0);
  ASSERT_EQ(::stat("/dev/shm", &b), 0);
  // Hard links cannot cross devices. With equal device numbers the link would succeed and the
  // copying path would not be exercised, so the test is skipped.
  if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
  // This folder lies outside the temporary one, which does not remove it; the last line of the
  // test does. The checks in between are EXPECT, which carry on after a failure, so the removal is
  // still reached.
  const fs::path outra = fs::path("/dev/shm") / dir.path().filename();
  fs::create_directories(outra);
  test::WriteFile(outra / "entrada.txt", "NOTAFISCAL|1");
  std::string erro;
  const auto r = CopiaSegura::ArquivarJuntos({{outra / "entrada.txt", dir / "entrada.txt"}}, erro);
  EXPECT_THAT(r, testing::ElementsAre(ResultadoCopia::Copiado));
  EXPECT_EQ(test::ReadFile(dir / "entrada.txt"), "NOTAFISCAL|1");
  // Equal bytes but not the same file: the opposite of what the group archived on one file system
  // shows.
  EXPECT_FALSE(fs::equivalent(outra / "entrada.txt", dir / "entrada.txt"));
  EXPECT_THAT(test::NomesNaPasta(dir.path()), testing::ElementsAre("entrada.txt"));
  fs::remove_all(outra);
}

}  // namespace
}  // namespace jox
