#include "reports/TZeltNFeDANFeRL.h"

#include <gtest/gtest.h>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

class DANFe : public ::testing::Test {
 protected:
  DANFe() : danfe(test::Fonts()) {
    danfe.SetPathPDF(dir.path().string());
    danfe.MostraPreview = false;
  }
  test::TempDir dir;
  TZeltNFeDANFeRL danfe;
};

TEST_F(DANFe, PicturesOfAnAuthorisedDocument) {
  TNFe nfe = test::NFeComItens(120);
  LaidDocument doc = danfe.Preparar(&nfe);
  ASSERT_GE(doc.pages.size(), 2u);
  test::WritePagePicture(doc, 0, "danfe-retrato-pagina1");
  test::WritePagePicture(doc, 1, "danfe-retrato-pagina2");
}

}  // namespace
}  // namespace jox
