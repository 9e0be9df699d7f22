#pragma once

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <utility>

#include "reports/engine/LaidDocument.h"

class QRawFont;

namespace jox {
class TrueTypeFont;
}

namespace jox {

// Draws prepared pages with a QPainter on any paint device (a printer, a picture, a preview),
// with the same font files and positions as the layout and the PDF.
class PagePainter {
 public:
  explicit PagePainter(std::shared_ptr<ReportFonts> fonts);
  ~PagePainter();
  PagePainter(const PagePainter&) = delete;
  PagePainter& operator=(const PagePainter&) = delete;

  // Draws the page in report pixels; the caller's transform maps them to the device.
  void Paint(QPainter& painter, const LaidPage& page);

  // The page as a white picture at the resolution given in dots per inch.
  static QImage Render(const LaidDocument& doc, std::size_t pageIndex, double dpi);

 private:
  const QRawFont& RawFont(const TrueTypeFont& font, double size);

  std::shared_ptr<ReportFonts> fonts_;
  std::map<std::pair<const TrueTypeFont*, double>, std::unique_ptr<QRawFont>> rawFonts_;
};

}  // namespace jox
