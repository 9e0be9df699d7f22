#include "reports/TfrlDANFeRLPaisagem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "model/DateTime.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "support/RecordingPrintSink.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kChave = test::kChaveBase55;

class Paisagem : public ::testing::Test {
 protected:
  Paisagem() : danfe(test::Fonts()) {
    danfe.SetPathPDF(dir.path().string());
    danfe.MostraPreview = false;
    danfe.SetImpressora(&sink);
    danfe.SetTipoDANFE(tiPaisagem);
  }

  LaidDocument Preparar(const TNFe& nfe) { return danfe.Preparar(&nfe); }

  static std::string Texto(const LaidPage& p, const std::string& nome) {
    const LaidItem* i = p.TextItem(nome);
    return i ? i->Text() : "<ausente>";
  }

  test::TempDir dir;
  test::RecordingPrintSink sink;
  TZeltNFeDANFeRL danfe;
};

TEST_F(Paisagem, PicturesOfTwoPages) {
  TNFe nfe = test::NFeComItens(80);
  nfe.InfAdic.infCpl = "PEDIDO 4512;ENTREGA NO PERIODO DA MANHA;VOLUMES CONFERIDOS NA EXPEDICAO";
  for (int i = 1; i <= 7; ++i) {
    auto& d = nfe.Cobr.Dup.New();
    d.nDup = "00" + std::to_string(i);
    d.dVenc = EncodeDate(2024, 6, 10) + 30 * (i - 1);
    d.vDup = Decimal4::Parse("1210.00");
  }
  nfe.Cobr.Fat.nFat = "4512";
  nfe.Cobr.Fat.vOrig = Decimal4::Parse("7260.00");
  nfe.Cobr.Fat.vLiq = Decimal4::Parse("7260.00");
  nfe.Retirada.xLgr = "RUA DA RETIRADA";
  nfe.Retirada.nro = "10";
  nfe.Retirada.xNome = "DEPOSITO CENTRAL";
  LaidDocument doc = Preparar(nfe);
  ASSERT_GE(doc.pages.size(), 2u);
  auto f1 = test::WritePagePicture(doc, 0, "danfe-paisagem-pagina1");
  auto f2 = test::WritePagePicture(doc, 1, "danfe-paisagem-pagina2");
  EXPECT_TRUE(std::filesystem::exists(f1));
  EXPECT_TRUE(std::filesystem::exists(f2));
}

}  // namespace
}  // namespace jox
