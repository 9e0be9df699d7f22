#include "reports/DesenharQRCodeNaImagem.h"

#include <gtest/gtest.h>

#include "ReportsTestSupport.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

TEST(DesenharQRCodeNaImagem, OnePixelPerModuleWithAOneModuleBorder) {
  const std::string texto =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35240511222333000181650010000012351123456789|2|2|1|"
      "3A5B7C9D1E2F3A4B5C6D7E8F9A0B1C2D3E4F5A6B";
  QImage img;
  DesenharQRCodeNaImagem(texto, img);
  // A QR symbol of version v has 17 + 4v modules a side, so n + 2 is odd, between 23 and 179.
  ASSERT_EQ(img.width(), img.height());
  const int n = img.width() - 2;
  EXPECT_EQ((n - 17) % 4, 0);
  for (int i = 0; i < img.width(); ++i) {
    EXPECT_EQ(img.pixel(i, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(0, i), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(i, n + 1), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(n + 1, i), qRgb(255, 255, 255));
  }
  // The finder pattern's corner module is dark, the only other colour.
  EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
  // Enlarged without smoothing (with a quiet zone for the reader), zbarimg reads the text back.
  test::TempDir dir;
  QImage grande(img.width() * 8 + 64, img.height() * 8 + 64, QImage::Format_RGB32);
  grande.fill(Qt::white);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      for (int k = 0; k < 64; ++k) grande.setPixel(32 + x * 8 + k % 8, 32 + y * 8 + k / 8, img.pixel(x, y));
  const std::string png = (dir / "qr.png").string();
  ASSERT_TRUE(grande.save(QString::fromStdString(png)));
  EXPECT_EQ(test::ZbarImg(png), std::vector<std::string>{texto});
}

}  // namespace
}  // namespace jox
