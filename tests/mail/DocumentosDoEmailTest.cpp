#include "mail/DocumentosDoEmail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// Keys whose check digits were worked out by hand (modulo 11, weights 2 to 9 from the right).
constexpr char kNFe[] = "35240511222333000181550010000001231000001232";
constexpr char kNFCe[] = "35240511222333000181650010000000771000000773";

TEST(DocumentosDoEmail, TheDocumentsAreTheKeysOfTheXmlsThatTravel) {
  test::TempDir dir;
  const std::string nfe = kNFe, nfce = kNFCe;
  const struct {
    std::string nome;
    bool documento;
  } arquivos[] = {
      {nfe + "-nfe.xml", true},
      {nfe + "-nfe.pdf", false},
      {nfce + "-NFE.XML", true},
      // The last digit is not the check digit of the others.
      {"35240511222333000181550010000001231000001233-nfe.xml", false},
      {"3524051122233300018155001000000123100000123-nfe.xml", false},
      {"110110" + nfe + "01-procEventoNFe.xml", false},
      {"boleto-nfe.xml", false},
  };
  std::vector<fs::path> anexos;
  for (const auto& a : arquivos) {
    test::WriteFile(dir / a.nome, "<nfeProc/>");
    anexos.push_back(dir / a.nome);
  }
  // The same document staged twice counts once.
  test::WriteFile(dir / "outra" / (nfe + "-nfe.xml"), "<nfeProc/>");
  anexos.push_back(dir / "outra" / (nfe + "-nfe.xml"));
  EXPECT_THAT(ChavesDosXmls(anexos), ElementsAre(nfe, nfce));
}

// Only regular files travel: a link or a folder under a document's name, or a file that is not
// there, carries no document.
TEST(DocumentosDoEmail, WhatDoesNotTravelCarriesNoDocument) {
  test::TempDir dir;
  const std::string nfe = kNFe, nfce = kNFCe;
  test::WriteFile(dir / "real.xml", "<nfeProc/>");
  fs::create_symlink(dir / "real.xml", dir / (nfe + "-nfe.xml"));
  fs::create_directories(dir / (nfce + "-nfe.xml"));
  EXPECT_THAT(ChavesDosXmls({dir / (nfe + "-nfe.xml"), dir / (nfce + "-nfe.xml"),
                             dir / "nada" / (nfe + "-nfe.xml")}),
              IsEmpty());
}

}  // namespace
}  // namespace jox
