#pragma once

#include <QImage>

#include <string>

namespace jox {

// The QR code of the text (its UTF-8 bytes, error correction L) as a picture of one pixel per
// module with a white border of one module: black 000000 on white FFFFFF. Scaling to the
// printed size is the layout's work.
void DesenharQRCodeNaImagem(const std::string& aQRCode, QImage& aImagem);

}  // namespace jox
