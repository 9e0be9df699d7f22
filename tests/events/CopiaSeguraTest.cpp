#include "events/CopiaSegura.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using R = CopiaSegura::Resultado;

std::vector<std::string> Nomes(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

TEST(CopiaSegura, NeverOverwritesAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  test::WriteFile(dir / "origem.xml", "novo");
  test::WriteFile(dir / "existente.xml", "antigo");
  std::string erro;
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "existente.xml", erro), R::JaExistia);
  EXPECT_EQ(test::ReadFile(dir / "existente.xml"), "antigo");
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "copia.xml", erro), R::Copiado);
  EXPECT_EQ(test::ReadFile(dir / "copia.xml"), "novo");
  EXPECT_TRUE(CopiaSegura::MesmoConteudo(dir / "origem.xml", dir / "copia.xml"));
  EXPECT_EQ(CopiaSegura::Gravar(dir / "copia.xml", "outro", erro), R::JaExistia);
  EXPECT_EQ(test::ReadFile(dir / "copia.xml"), "novo");
  EXPECT_EQ(CopiaSegura::Gravar(dir / "gravado.xml", "texto", erro), R::Copiado);
  EXPECT_EQ(test::ReadFile(dir / "gravado.xml"), "texto");
  EXPECT_THAT(Nomes(dir.path()),
              testing::ElementsAre("copia.xml", "existente.xml", "gravado.xml", "origem.xml"));
}

TEST(CopiaSegura, AMissingSourceOrFolderFailsWithTheReason) {
  test::TempDir dir;
  std::string erro;
  EXPECT_EQ(CopiaSegura::Copiar(dir / "nao-existe.xml", dir / "copia.xml", erro), R::Falhou);
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível ler " + (dir / "nao-existe.xml").string()));
  test::WriteFile(dir / "origem.xml", "x");
  erro.clear();
  EXPECT_EQ(CopiaSegura::Copiar(dir / "origem.xml", dir / "sem-pasta" / "copia.xml", erro), R::Falhou);
  EXPECT_THAT(erro, testing::StartsWith("Não foi possível criar"));
}

}  // namespace
}  // namespace jox
