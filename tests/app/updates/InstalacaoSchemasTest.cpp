/*
 * Checks how a folder of XSD schemas is replaced by the set in a downloaded package, using real 7z
 * and zip files in temporary folders. desempacotar reads the package and answers with a refusal
 * text or nullopt, and leaves the current set in place either way. After a nullopt, instalar puts
 * the new set in the folder and writes its listing. The old entries are then deleted one at a time
 * through entradasAntigas and apagar, and limparRestos clears what remains beside the folder.
 */
#include "app/updates/InstalacaoSchemas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ArchiveReaderLibarchive.h"
#include "support/ArchiveBuilder.h"
#include "support/TestSupport.h"
#include "tests/app/updates/ArquivosDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::ArchiveEntry;
using test::ArchiveFormat;
using test::Nomes;

// The working folder with an old schema set: a read-only file and a read-only folder among it.
struct Trabalho {
  test::TempDir dir;
  // Built from dir, so it has to stay declared after it.
  fs::path schemas = dir / "Schemas";
  Trabalho() {
    fs::create_directories(schemas / "antigos");
    test::WriteFile(schemas / "nfe_v3.10.xsd", "velho");
    test::WriteFile(schemas / "PL_008.txt", "listagem velha");
    test::WriteFile(schemas / "antigos/x.xsd", "velho");
    fs::permissions(schemas / "nfe_v3.10.xsd", fs::perms::owner_read);
    // Set last, since an ordinary user could not create x.xsd here afterwards. Without write
    // permission on the folder its content cannot be unlinked either, which apagar has to
    // overcome.
    fs::permissions(schemas / "antigos", fs::perms::owner_read | fs::perms::owner_exec);
  }
  // Top-level names in byte order, capitals first, to compare with Nomes; x.xsd lies inside a
  // folder and does not appear.
  std::vector<std::string> antigos() const { return {"PL_008.txt", "antigos", "nfe_v3.10.xsd"}; }
};

TEST(InstalacaoSchemasTest, A7zOrZipSetReplacesTheOldOneWithItsListing) {
  for (ArchiveFormat formato : {ArchiveFormat::SevenZip, ArchiveFormat::Zip}) {
    SCOPED_TRACE(formato == ArchiveFormat::Zip ? "zip" : "7z");
    Trabalho t;
    // Both formats go under a .pdf name, so the format has to be told from the content.
    test::WriteArchive(t.dir / "schemas.pdf", formato,
                       {{"PL_009_V4/", "", ArchiveEntry::Kind::Folder},
                        {"PL_009_V4/tiposBasico_v4.00.xsd", "<b/>"},
                        {"PL_009_V4/nfe_v4.00.xsd", "<a/>"},
                        {"PL_009_V4/Leiame.TXT", "leia"},
                        {"PL_009_V4/CCe_v1.00.XSD", "<c/>"}});
    ArchiveReaderLibarchive leitor;
    InstalacaoSchemas inst(leitor, t.schemas);
    ASSERT_EQ(inst.desempacotar(t.dir / "schemas.pdf"), std::nullopt);
    // .XSD counts as well as .xsd; Leiame.TXT is not in this list although it is installed with
    // the rest.
    EXPECT_EQ(inst.xsds(), (std::vector<std::string>{"CCe_v1.00.XSD", "nfe_v4.00.xsd",
                                                     "tiposBasico_v4.00.xsd"}));
    // Until it is installed the old set is what the validation sees.
    EXPECT_EQ(Nomes(t.schemas), t.antigos());
    inst.instalar("PL_009_V4.txt");
    // The old set now lies beside, each entry removable, read-only ones included.
    const auto antigas = inst.entradasAntigas();
    ASSERT_EQ(antigas.size(), 3u);
    // This order ignores case: antigos, nfe_v3.10.xsd, PL_008.txt. In byte order PL_008.txt would
    // come first.
    EXPECT_EQ(antigas[0].filename(), "antigos");
    EXPECT_EQ(antigas[2].filename(), "PL_008.txt");
    for (const fs::path& a : antigas) EXPECT_TRUE(inst.apagar(a)) << a;
    inst.limparRestos();
    EXPECT_EQ(Nomes(t.schemas),
              (std::vector<std::string>{"CCe_v1.00.XSD", "Leiame.TXT", "PL_009_V4.txt",
                                        "nfe_v4.00.xsd", "tiposBasico_v4.00.xsd"}));
    // Each line, the last included, ends in CR LF, and neither Leiame.TXT nor the listing itself
    // is named.
    EXPECT_EQ(test::ReadFile(t.schemas / "PL_009_V4.txt"),
              "CCe_v1.00.XSD\r\nnfe_v4.00.xsd\r\ntiposBasico_v4.00.xsd\r\n");
    EXPECT_EQ(test::ReadFile(t.schemas / "nfe_v4.00.xsd"), "<a/>");
    EXPECT_EQ(Nomes(t.dir.path()), (std::vector<std::string>{"Schemas", "schemas.pdf"}));
  }
}

// The official set, packed by another program: the listing names every XSD of the folder,
// in the order `sort -f` gives.
TEST(InstalacaoSchemasTest, TheOfficialSetListsEveryOneOfItsSchemas) {
  test::TempDir dir;
  const fs::path origem = test::SchemasDir();
  // os.listdir promises no order, so a sorted listing cannot be owed to the order of the entries.
  test::RunOrFail("cd " + test::ShellQuote(dir.path()) + " && " + test::Python3() +
                  " -c \"import zipfile,os,sys; z=zipfile.ZipFile('s.zip','w'); "
                  "[z.write(os.path.join(sys.argv[1],n),'PL_009_V4/'+n) for n in "
                  "os.listdir(sys.argv[1])]; z.close()\" " +
                  test::ShellQuote(origem.string()));
  const std::string esperado =
      test::RunOrFail("ls " + test::ShellQuote(origem.string()) +
                      " | grep -i '\\.xsd$' | LC_ALL=C sort -f | sed 's/$/\\r/'");
  ArchiveReaderLibarchive leitor;
  InstalacaoSchemas inst(leitor, dir / "Schemas");
  ASSERT_EQ(inst.desempacotar(dir / "s.zip"), std::nullopt);
  inst.instalar("PL_009_V4");
  inst.limparRestos();
  EXPECT_EQ(test::ReadFile(dir / "Schemas/PL_009_V4"), esperado);
  // Keeps the comparison above from passing on two empty listings.
  EXPECT_GT(inst.xsds().size(), 100u);
}

TEST(InstalacaoSchemasTest, AnArchiveWithoutSchemasOrBreakingTheRulesLeavesTheOldSet) {
  struct Caso {
    const char* nome;
    std::vector<ArchiveEntry> entradas;
    std::string motivo;
  };
  // In the first package a folder called xsd/ does not count as a schema. In the second a.xsd is
  // good, yet one entry leading outside refuses the whole package.
  const Caso casos[] = {
      {"vazio.pdf",
       {{"leiame.txt", "nada"}, {"xsd/", "", ArchiveEntry::Kind::Folder}},
       "O pacote vazio.pdf não traz nenhum arquivo Schema (.xsd)."},
      {"fuga.pdf",
       {{"a.xsd", "<a/>"}, {"../../b.xsd", "<b/>"}},
       "O pacote fuga.pdf foi recusado: a entrada \"../../b.xsd\" sai da pasta do pacote "
       "(\"..\")."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Trabalho t;
    test::WriteArchive(t.dir / c.nome, ArchiveFormat::Zip, c.entradas);
    ArchiveReaderLibarchive leitor;
    InstalacaoSchemas inst(leitor, t.schemas);
    EXPECT_EQ(inst.desempacotar(t.dir / c.nome), c.motivo);
    EXPECT_TRUE(inst.xsds().empty());
    EXPECT_EQ(Nomes(t.schemas), t.antigos());
    EXPECT_EQ(test::ReadFile(t.schemas / "nfe_v3.10.xsd"), "velho");
    // limparRestos was not called: a refused package leaves nothing beside the folder by itself.
    EXPECT_EQ(Nomes(t.dir.path()), (std::vector<std::string>{"Schemas", c.nome}));
  }
  // Not an archive at all.
  Trabalho t;
  test::WriteFile(t.dir / "pagina.pdf", "<html>Arquivo removido</html>");
  ArchiveReaderLibarchive leitor;
  InstalacaoSchemas inst(leitor, t.schemas);
  // value_or("") turns an unexpected success into a mismatch.
  EXPECT_THAT(inst.desempacotar(t.dir / "pagina.pdf").value_or(""),
              ::testing::StartsWith("Não foi possível ler o pacote pagina.pdf: "));
  EXPECT_EQ(Nomes(t.schemas), t.antigos());
}

TEST(InstalacaoSchemasTest, AMissingSchemasFolderIsCreated) {
  test::TempDir dir;
  test::WriteArchive(dir / "s.7z", ArchiveFormat::SevenZip, {{"nfe_v4.00.xsd", "<a/>"}});
  ArchiveReaderLibarchive leitor;
  InstalacaoSchemas inst(leitor, dir / "Schemas");
  ASSERT_EQ(inst.desempacotar(dir / "s.7z"), std::nullopt);
  inst.instalar("lista");
  // No set was there before, so there is nothing to delete.
  EXPECT_TRUE(inst.entradasAntigas().empty());
  inst.limparRestos();
  EXPECT_EQ(Nomes(dir / "Schemas"), (std::vector<std::string>{"lista", "nfe_v4.00.xsd"}));
  EXPECT_EQ(Nomes(dir.path()), (std::vector<std::string>{"Schemas", "s.7z"}));
}

}  // namespace
}  // namespace jox
