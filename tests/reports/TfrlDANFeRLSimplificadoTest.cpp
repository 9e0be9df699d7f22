#include "reports/TfrlDANFeRLSimplificado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "model/DateTime.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

class Simplificado : public ::testing::Test {
 protected:
  Simplificado() : danfe(test::Fonts()) {
    danfe.SetPathPDF(dir.path().string());
    danfe.MostraPreview = false;
    danfe.SetTipoDANFE(tiSimplificado);
  }
  LaidDocument Preparar(const TNFe& nfe) { return danfe.Preparar(&nfe); }

  test::TempDir dir;
  TZeltNFeDANFeRL danfe;
};

TEST_F(Simplificado, Picture) {
  TNFe nfe = test::NFeAutorizada();
  nfe.Cobr.Fat.nFat = "4512";
  nfe.Cobr.Fat.vOrig = Decimal4::Parse("110.00");
  nfe.Cobr.Fat.vLiq = Decimal4::Parse("110.00");
  for (int i = 1; i <= 3; ++i) {
    auto& d = nfe.Cobr.Dup.New();
    d.nDup = "00" + std::to_string(i);
    d.dVenc = EncodeDate(2024, 6, 10) + 30 * (i - 1);
    d.vDup = Decimal4::Parse("36.67");
  }
  nfe.Det.Items(1).infAdProd = "LOTE 42";
  LaidDocument doc = Preparar(nfe);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(test::WritePagePicture(doc, 0, "danfe-simplificado", 150)));
}

}  // namespace
}  // namespace jox
