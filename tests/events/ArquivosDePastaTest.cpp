/*
 * Checks, on real files in a temporary folder, the order in which a folder is listed and what
 * emptying it removes, including the case of a folder that does not exist.
 */
#include "events/ArquivosDePasta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Keeps the order EntradasOrdenadas gives and does no sorting of its own, so the tests can check
// that order.
std::vector<std::string> Nomes(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : EntradasOrdenadas(pasta)) nomes.push_back(e.path().filename().string());
  return nomes;
}

TEST(ArquivosDePasta, ListingIsInNameOrderIgnoringCase) {
  test::TempDir dir;
  // Created out of order and in mixed case. A.XML precedes a2.xml because the dot (46) sorts
  // before the digit 2 (50).
  for (const char* nome : {"b.xml", "A.XML", "c.pdf", "a2.xml"}) test::WriteFile(dir / nome, nome);
  fs::create_directory(dir / "B-pasta");
  // "-" comes before "." in the character table.
  EXPECT_THAT(Nomes(dir.path()), ElementsAre("A.XML", "a2.xml", "B-pasta", "b.xml", "c.pdf"));
  EXPECT_TRUE(Nomes(dir / "nao-existe").empty());
}

TEST(ArquivosDePasta, CleaningDeletesFilesAndKeepsSubfoldersWithTheirContent) {
  test::TempDir dir;
  const fs::path email = dir / "Email";
  fs::create_directories(email / "guardados");
  test::WriteFile(email / "nota.pdf", "%PDF");
  test::WriteFile(email / "nota.xml", "<x/>");
  test::WriteFile(email / "guardados" / "antigo.pdf", "%PDF");
  int entradas = 0;
  // The callback runs once per direct entry, so antigo.pdf, one level down, is neither counted nor
  // deleted.
  ApagarArquivos(email, [&] { ++entradas; });
  EXPECT_THAT(Nomes(email), ElementsAre("guardados"));
  EXPECT_THAT(Nomes(email / "guardados"), ElementsAre("antigo.pdf"));
  EXPECT_EQ(entradas, 3);  // the subfolder is an entry too

  // A folder that does not exist ends at once.
  entradas = 0;
  ApagarArquivos(dir / "sem-pasta", [&] { ++entradas; });
  EXPECT_EQ(entradas, 0);
}

}  // namespace
}  // namespace jox
