#include "app/core/LimpezaPastas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;

TEST(LimpezaPastasTest, TheMailFolderLosesItsFilesAndKeepsItsSubfolders) {
  test::NucleoDeTeste n;
  const fs::path email = n.trabalho() / "Email";
  n.core.estado.setText(C::E_PATHEMAIL, email.string());
  test::WriteFile(email / "35240511222333000181550010000012341123456789-nfe.pdf", "%PDF");
  test::WriteFile(email / "35240511222333000181550010000012341123456789-nfe.xml", "<nfeProc/>");
  test::WriteFile(email / "boletos" / "boleto.pdf", "%PDF");
  n.core.limpeza.LimpaPathEmail();
  EXPECT_FALSE(fs::exists(email / "35240511222333000181550010000012341123456789-nfe.pdf"));
  EXPECT_FALSE(fs::exists(email / "35240511222333000181550010000012341123456789-nfe.xml"));
  EXPECT_EQ(test::ReadFile(email / "boletos" / "boleto.pdf"), "%PDF");

  // A folder that does not exist ends at once, and nothing is said.
  n.core.estado.setText(C::E_PATHEMAIL, (n.trabalho() / "sem-pasta").string());
  n.core.limpeza.LimpaPathEmail();
  EXPECT_FALSE(fs::exists(n.trabalho() / "sem-pasta"));
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());
}

// The work folder keeps a document a pending mark names, by its name in that very folder however
// the mark spells the folder (through a link to it, say); the same name in another folder keeps
// nothing, nor does a mark that names the file by another name.
TEST(LimpezaPastasTest, TheWorkFolderKeepsTheDocumentsPendingMarksNameThere) {
  test::NucleoDeTeste n;
  const fs::path geraxml = n.trabalho() / "GERAXML";
  fs::create_directories(geraxml);
  fs::create_directory_symlink(geraxml, n.trabalho() / "atalho");
  n.core.estado.setText(C::E_PATHGERAXML, geraxml.string());
  struct Caso {
    const char* arquivo;
    fs::path nomeado;  // what the mark names
    bool fica;
  };
  const Caso casos[] = {
      {"a-nfe.xml", geraxml / "a-nfe.xml", true},
      {"b-nfe.xml", n.trabalho() / "atalho" / "b-nfe.xml", true},
      {"c-nfe.xml", n.trabalho() / "NFE" / "P2024_05" / "c-nfe.xml", false},
      {"d-nfe.xml", geraxml / "D-nfe.xml", false},
      {"e.xml", {}, false},
  };
  std::vector<fs::path> pendentes;
  for (const Caso& c : casos) {
    test::WriteFile(geraxml / c.arquivo, "x");
    if (!c.nomeado.empty()) pendentes.push_back(c.nomeado);
  }
  n.core.limpeza.documentosPendentes = [&pendentes] { return pendentes; };
  n.core.limpeza.LimpaPathGeraxml();
  for (const Caso& c : casos) EXPECT_EQ(fs::exists(geraxml / c.arquivo), c.fica) << c.arquivo;
}

TEST(LimpezaPastasTest, TheScreenshotMarkGoesEvenWithTheFolderAlreadyEmpty) {
  test::NucleoDeTeste n;
  fs::create_directories(n.trabalho() / "CAPTURA");
  n.core.estado.setVisible(C::CIRCULOCAPTURA);
  n.core.limpeza.LimpaPathCaptura();
  EXPECT_FALSE(n.core.estado.visible(C::CIRCULOCAPTURA));
  EXPECT_TRUE(fs::is_directory(n.trabalho() / "CAPTURA"));
}

}  // namespace
}  // namespace jox
