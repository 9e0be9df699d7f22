#include "app/pipeline/PastaEntrada.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;

TEST(PastaEntrada, FilesInNameOrderIgnoringCaseWithoutFolders) {
  test::TempDir pasta;
  for (const char* nome : {"b.txt", "A.TXT", "0000125.txt", "0000124.TXT", "lote_rps_10.txt"})
    test::WriteFile(pasta / nome, "x");
  fs::create_directory(pasta / "0000001");
  std::vector<std::string> nomes;
  for (const fs::path& p : PastaEntrada::Listar(pasta.path())) {
    EXPECT_EQ(p.parent_path(), pasta.path());
    nomes.push_back(p.filename().string());
  }
  EXPECT_THAT(nomes,
              testing::ElementsAre("0000124.TXT", "0000125.txt", "A.TXT", "b.txt", "lote_rps_10.txt"));
  EXPECT_EQ(PastaEntrada::Primeiro(pasta.path()), pasta.path() / "0000124.TXT");
}

TEST(PastaEntrada, AnEmptyOrMissingFolderHasNoFirstFile) {
  test::TempDir pasta;
  fs::create_directory(pasta / "sub");
  EXPECT_EQ(PastaEntrada::Primeiro(pasta.path()), std::nullopt);
  EXPECT_EQ(PastaEntrada::Primeiro(pasta / "nao-existe"), std::nullopt);
  EXPECT_EQ(PastaEntrada::Primeiro(""), std::nullopt);
}

}  // namespace
}  // namespace jox
