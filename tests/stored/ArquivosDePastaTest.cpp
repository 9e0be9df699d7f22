#include "stored/ArquivosDePasta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "support/NomesNaPasta.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

TEST(ArquivosDePasta, ListingIsInNameOrderIgnoringCase) {
  test::TempDir dir;
  for (const char* nome : {"b.xml", "A.XML", "c.pdf", "a2.xml"}) test::WriteFile(dir / nome, nome);
  fs::create_directory(dir / "B-pasta");
  // "-" comes before "." in the character table.
  EXPECT_THAT(test::NomesEmOrdem(dir.path()), ElementsAre("A.XML", "a2.xml", "B-pasta", "b.xml", "c.pdf"));
  EXPECT_TRUE(test::NomesEmOrdem(dir / "nao-existe").empty());
}

TEST(ArquivosDePasta, ADocumentIsANameEndingInItsSuffixInAnyCase) {
  const std::string chave = "35240511222333000181550010000012341123456789";
  const std::pair<std::string, bool> casos[] = {
      {chave + "-nfe.xml", true},       {chave + "-NFE.XML", true},   {"nota-Nfe.Xml", true},
      {chave + "-nfe.xml.bak", false},  {chave + "-nfe.xml~", false}, {chave + "-prot.xml", false},
      {chave + "_10_30_00.xml", false}, {chave + "-nfe.pdf", false},  {chave + "nfe.xml", false},
  };
  for (const auto& [nome, documento] : casos) {
    SCOPED_TRACE(nome);
    EXPECT_EQ(NomeDeDocumento(fs::path("/arquivo/NFE/P2024_05") / nome), documento);
  }
}

TEST(ArquivosDePasta, CleaningDeletesFilesAndKeepsSubfoldersWithTheirContent) {
  test::TempDir dir;
  const fs::path email = dir / "Email";
  fs::create_directories(email / "guardados");
  test::WriteFile(email / "nota.pdf", "%PDF");
  test::WriteFile(email / "nota.xml", "<x/>");
  test::WriteFile(email / "guardados" / "antigo.pdf", "%PDF");
  int entradas = 0;
  ApagarArquivos(email, [&] { ++entradas; });
  EXPECT_THAT(test::NomesEmOrdem(email), ElementsAre("guardados"));
  EXPECT_THAT(test::NomesEmOrdem(email / "guardados"), ElementsAre("antigo.pdf"));
  EXPECT_EQ(entradas, 3);  // the subfolder is an entry too

  // A folder that does not exist ends at once.
  entradas = 0;
  ApagarArquivos(dir / "sem-pasta", [&] { ++entradas; });
  EXPECT_EQ(entradas, 0);
}

// Links are entries as they are: one to a folder stays as the folder would, one to a file or to
// nothing goes itself, and what it points at is never touched.
TEST(ArquivosDePasta, CleaningKeepsALinkToAFolderAndDeletesOtherLinksNotWhatTheyPointAt) {
  test::TempDir dir;
  const fs::path email = dir / "Email";
  fs::create_directories(email);
  fs::create_directories(dir / "fora" / "pasta");
  test::WriteFile(dir / "fora" / "nota.pdf", "%PDF");
  fs::create_directory_symlink(dir / "fora" / "pasta", email / "link-pasta");
  fs::create_symlink(dir / "fora" / "nota.pdf", email / "link-nota.pdf");
  fs::create_symlink(dir / "fora" / "nada", email / "link-nada");
  int entradas = 0;
  ApagarArquivos(email, [&] { ++entradas; });
  EXPECT_THAT(test::NomesEmOrdem(email), ElementsAre("link-pasta"));
  EXPECT_THAT(test::NomesEmOrdem(dir / "fora"), ElementsAre("nota.pdf", "pasta"));
  EXPECT_EQ(entradas, 3);
}

// "Não" in the encodings a stored proof may come in: written by this program (UTF-8, with or
// without its mark) or by an older one (Windows-1252, where "ã" is the byte E3). The tools read
// a stored text as the file's bytes decoded by their marks; a file that is not there gives none.
TEST(ArquivosDePasta, AStoredTextReadsAsUtf8WhateverItsEncoding) {
  test::TempDir dir;
  const struct {
    const char* nome;
    std::string bytes;
  } casos[] = {{"utf8.xml", "<x>N\xC3\xA3o</x>"},
               {"marca.xml", "\xEF\xBB\xBF<x>N\xC3\xA3o</x>"},
               {"cp1252.xml", "<x>N\xE3o</x>"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    test::WriteFile(dir / c.nome, c.bytes);
    EXPECT_EQ(TextFileBytesToUtf8(ReadFileBytes(dir / c.nome)), "<x>N\xC3\xA3o</x>");
  }
  EXPECT_FALSE(TryReadFileBytes(dir / "nao-existe.xml"));
}

}  // namespace
}  // namespace jox
