/*
 * Checks file copies and writes that never replace an existing target, on real files in a
 * temporary folder that each test creates for itself. Results come back as a status with a reason
 * in a shared error string, and the folder listing afterwards shows whether a temporary file was
 * left. Copies made as a group are held to all or nothing: one failure leaves every target name of
 * the group untaken, whereas a target that already exists is no failure.
 */
#include "events/CopiaSegura.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/NomesNaPasta.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using R = CopiaSegura::Resultado;

TEST(CopiaSegura, NeverOverwritesAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  test::WriteFile(dir / "origem.xml", "novo");
  test::WriteFile(dir / "existente.xml", "antigo");
  std::string erro;
  // An existing target is reported apart from a failure, and its old content must survive.
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "existente.xml", erro), R::JaExistia);
  EXPECT_EQ(test::ReadFile(dir / "existente.xml"), "antigo");
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "copia.xml", erro), R::Copiado);
  EXPECT_EQ(test::ReadFile(dir / "copia.xml"), "novo");
  EXPECT_TRUE(CopiaSegura::MesmoConteudo(dir / "origem.xml", dir / "copia.xml"));
  // The target exists by now because of the copy above, so writing different text to it is refused
  // too.
  EXPECT_EQ(CopiaSegura::Gravar(dir / "copia.xml", "outro", erro), R::JaExistia);
  EXPECT_EQ(test::ReadFile(dir / "copia.xml"), "novo");
  EXPECT_EQ(CopiaSegura::Gravar(dir / "gravado.xml", "texto", erro), R::Copiado);
  EXPECT_EQ(test::ReadFile(dir / "gravado.xml"), "texto");
  // Listing the whole folder is what catches a leftover temporary file. ElementsAre compares in
  // order, so this relies on the names coming back sorted.
  EXPECT_THAT(test::NomesNaPasta(dir.path()),
              testing::ElementsAre("copia.xml", "existente.xml", "gravado.xml", "origem.xml"));
}

TEST(CopiaSegura, AMissingSourceOrFolderFailsWithTheReason) {
  test::TempDir dir;
  std::string erro;
  EXPECT_EQ(CopiaSegura::Copiar(dir / "nao-existe.xml", dir / "copia.xml", erro), R::Falhou);
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível ler " + (dir / "nao-existe.xml").string()));
  test::WriteFile(dir / "origem.xml", "x");
  // Emptied so that the next check reads only the message of its own call.
  erro.clear();
  // The missing target folder is not created on the way; the copy fails with another reason than
  // an unreadable source.
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "sem-pasta" / "copia.xml", erro), R::Falhou);
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível criar"));
}

TEST(CopiaSegura, CopiesMadeTogetherTakeTheirNamesOnlyWhenAllCouldBeWritten) {
  test::TempDir dir;
  fs::create_directories(dir / "nfe");
  fs::create_directories(dir / "txt");
  test::WriteFile(dir / "doc.xml", "<nfeProc/>");
  test::WriteFile(dir / "entrada.txt", "NOTAFISCAL|1");
  std::string erro;
  // A source that cannot be read: no copy takes its name, no temporary file is left.
  auto r = CopiaSegura::CopiarJuntos(
      {{dir / "doc.xml", dir / "nfe" / "doc.xml"}, {dir / "ausente.txt", dir / "txt" / "a.txt"}},
      erro);
  // There is one result per pair, in the order given. The first pair could have been copied by
  // itself, yet it fails along with the second.
  EXPECT_THAT(r, testing::ElementsAre(R::Falhou, R::Falhou));
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível ler " + (dir / "ausente.txt").string()));
  EXPECT_TRUE(fs::is_empty(dir / "nfe"));
  EXPECT_TRUE(fs::is_empty(dir / "txt"));

  test::WriteFile(dir / "nfe" / "primeiro.xml", "primeiro");
  erro.clear();
  r = CopiaSegura::CopiarJuntos({{dir / "doc.xml", dir / "nfe" / "doc.xml"},
                                 {dir / "entrada.txt", dir / "txt" / "entrada.txt"},
                                 {dir / "doc.xml", dir / "nfe" / "primeiro.xml"}},
                                erro);
  // The third target already exists, which does not hold back the other two: they take their
  // names, and the error stays empty.
  EXPECT_THAT(r, testing::ElementsAre(R::Copiado, R::Copiado, R::JaExistia));
  EXPECT_EQ(erro, "");
  EXPECT_EQ(test::ReadFile(dir / "nfe" / "doc.xml"), "<nfeProc/>");
  EXPECT_EQ(test::ReadFile(dir / "txt" / "entrada.txt"), "NOTAFISCAL|1");
  EXPECT_EQ(test::ReadFile(dir / "nfe" / "primeiro.xml"), "primeiro");
  EXPECT_THAT(test::NomesNaPasta(dir / "nfe"), testing::ElementsAre("doc.xml", "primeiro.xml"));
  EXPECT_THAT(test::NomesNaPasta(dir / "txt"), testing::ElementsAre("entrada.txt"));

  // A target folder that does not exist fails the whole, naming nothing.
  r = CopiaSegura::CopiarJuntos({{dir / "doc.xml", dir / "nfe" / "outro.xml"},
                                 {dir / "entrada.txt", dir / "sem-pasta" / "entrada.txt"}},
                                erro);
  EXPECT_THAT(r, testing::ElementsAre(R::Falhou, R::Falhou));
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível criar"));
  // The first pair had a readable source and an existing folder, so the absence of outro.xml shows
  // that no name is taken before every copy could be written.
  EXPECT_THAT(test::NomesNaPasta(dir / "nfe"), testing::ElementsAre("doc.xml", "primeiro.xml"));
}

TEST(CopiaSegura, FilesWrittenBesideTheCopiesAreSyncedWithThemOrNoCopyTakesItsName) {
  test::TempDir dir;
  fs::create_directories(dir / "nfe");
  test::WriteFile(dir / "doc.xml", "<nfeProc/>");
  test::WriteFile(dir / "nfe" / "doc-prot.xml", "<protNFe/>");
  std::string erro;
  // A protocol that cannot be synced (gone): the document is not filed without it.
  auto r = CopiaSegura::CopiarJuntos({{dir / "doc.xml", dir / "nfe" / "doc.xml"}}, erro,
                                     {dir / "nfe" / "ausente-prot.xml"});
  // The extra file is a condition for the copy and not a copy itself, so the single pair still
  // gives a single result.
  EXPECT_THAT(r, testing::ElementsAre(R::Falhou));
  EXPECT_THAT(erro, testing::HasSubstr((dir / "nfe" / "ausente-prot.xml").string()));
  EXPECT_THAT(test::NomesNaPasta(dir / "nfe"), testing::ElementsAre("doc-prot.xml"));

  erro.clear();
  // The last argument names a file already in place. It is synced together with the copy, and its
  // content is left as it was.
  r = CopiaSegura::CopiarJuntos({{dir / "doc.xml", dir / "nfe" / "doc.xml"}}, erro,
                                {dir / "nfe" / "doc-prot.xml"});
  EXPECT_THAT(r, testing::ElementsAre(R::Copiado));
  EXPECT_EQ(erro, "");
  EXPECT_EQ(test::ReadFile(dir / "nfe" / "doc.xml"), "<nfeProc/>");
  EXPECT_EQ(test::ReadFile(dir / "nfe" / "doc-prot.xml"), "<protNFe/>");
  // The hyphen sorts before the dot, so doc-prot.xml comes ahead of doc.xml.
  EXPECT_THAT(test::NomesNaPasta(dir / "nfe"), testing::ElementsAre("doc-prot.xml", "doc.xml"));
}

}  // namespace
}  // namespace jox
