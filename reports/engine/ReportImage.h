#pragma once

#include <QImage>

#include <memory>
#include <string>

#include "reports/engine/ReportElement.h"

namespace jox {

// A picture in its box: stretched to the box, scaled keeping its proportions, or at its own
// size; centred or at the top left. Pixelated pictures (QR codes) are drawn as sharp squares.
class ReportImage : public ReportElement {
 public:
  using ReportElement::ReportElement;

  std::shared_ptr<const QImage> image;
  bool stretch = false;
  bool scaled = true;
  bool center = true;
  bool pixelated = false;

  bool Empty() const { return !image || image->isNull(); }
  void Clear() { image.reset(); }
  // False, leaving the element empty, when the file is missing or not a picture.
  bool LoadFromFile(const std::string& file);
  // False, leaving the element empty, when the bytes are no picture.
  bool LoadFromData(const std::string& bytes);

  // The rectangle the picture takes inside box.
  QRectF PictureRect(const QRectF& box) const;
  void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const override;
};

}  // namespace jox
