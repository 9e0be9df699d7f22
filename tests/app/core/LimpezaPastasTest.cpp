#include "app/core/LimpezaPastas.h"

#include <gtest/gtest.h>

#include <filesystem>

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
