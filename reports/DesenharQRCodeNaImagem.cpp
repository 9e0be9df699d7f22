/*
 * Paints the dark modules of an encoded text on an all-white image two pixels larger each way, so
 * 21 modules give 23 pixels.
 */
#include "reports/DesenharQRCodeNaImagem.h"

#include "reports/engine/BarcodeEncoder.h"

namespace jox {

void DesenharQRCodeNaImagem(const std::string& aQRCode, QImage& aImagem) {
  BarcodeModules m = BarcodeEncoder::QrCode(aQRCode);
  QImage img(m.columns + 2, m.rows + 2, QImage::Format_RGB32);
  img.fill(qRgb(255, 255, 255));
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns; ++c)
      if (m.Dark(r, c)) img.setPixel(c + 1, r + 1, qRgb(0, 0, 0));
  aImagem = img;
}

}  // namespace jox
