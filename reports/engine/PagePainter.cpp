/*
 * Draws laid pages through QPainter. Render makes a white image, scales its painter from 96 dpi
 * report pixels to the wanted resolution and hands the page to Paint, which draws the items in
 * list order, so later ones cover earlier ones. Text is placed by PlaceLines, shaped by fonts_ and
 * drawn as glyph runs, while barcodes and pixelated pictures become filled black rectangles.
 */
#include "reports/engine/PagePainter.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <cmath>

#include "reports/engine/DarkRuns.h"
#include "reports/engine/ReportFonts.h"
#include "reports/engine/TextPlacement.h"

namespace jox {

namespace {

QColor Rgb(std::uint32_t c) {
  return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

template <class IsDark>
void Cells(QPainter& p, const QRectF& box, int columns, int rows, IsDark dark) {
  if (columns <= 0 || rows <= 0) return;
  const double cw = box.width() / columns;
  const double ch = box.height() / rows;
  // last is exclusive: with cells 2 wide, a run from 3 to 7 fills x from 6 to 14. One rectangle
  // per run leaves no antialiased seams between its cells.
  ForEachDarkRun(columns, rows, dark, [&](int row, int first, int last) {
    p.fillRect(QRectF(box.left() + first * cw, box.top() + row * ch, (last - first) * cw, ch), Qt::black);
  });
}

}  // namespace

PagePainter::PagePainter(std::shared_ptr<ReportFonts> fonts) : fonts_(std::move(fonts)) {}

// Defined where QRawFont is complete, which deleting the cached fonts requires.
PagePainter::~PagePainter() = default;

const QRawFont& PagePainter::RawFont(const TrueTypeFont& font, double size) {
  // Keyed by the font's address and size, so each pair is loaded once in this painter's lifetime.
  auto& slot = rawFonts_[{&font, size}];
  if (!slot)
    slot = std::make_unique<QRawFont>(QString::fromStdString(font.File().string()), size, QFont::PreferNoHinting);
  return *slot;
}

void PagePainter::Paint(QPainter& painter, const LaidPage& page) {
  std::vector<ShapedGlyph> shaped;
  for (const LaidItem& item : page.items) {
    switch (item.kind) {
      case LaidItem::Kind::Rect:
        if (item.fill) painter.fillRect(item.box, Rgb(*item.fill));
        if (item.pen) {
          QPen pen(Rgb(*item.pen));
          pen.setWidthF(item.penWidth);
          pen.setJoinStyle(Qt::MiterJoin);
          painter.setPen(pen);
          painter.setBrush(Qt::NoBrush);
          // A stroke is centred on its path, so the inset keeps it inside the box: a pen of 2 on 0
          // to 100 runs from 1 to 99.
          double h = item.penWidth / 2;
          painter.drawRect(item.box.adjusted(h, h, -h, -h));
        }
        break;
      case LaidItem::Kind::Line: {
        QPen pen(Rgb(item.color));
        pen.setWidthF(item.penWidth);
        pen.setCapStyle(Qt::FlatCap);
        // Qt counts dashes in pen widths: at width 0.5 the pattern is 2 on, 2 off, which is one
        // report pixel each.
        if (item.dotted) pen.setDashPattern({1.0 / item.penWidth, 1.0 / item.penWidth});
        painter.setPen(pen);
        painter.drawLine(item.p1, item.p2);
        break;
      }
      case LaidItem::Kind::Image:
        if (item.pixelated) {
          const QImage& img = *item.image;
          Cells(painter, item.box, img.width(), img.height(),
                [&img](int row, int col) { return qGray(img.pixel(col, row)) < 128; });
        } else {
          // Saved so that smoothing doesn't carry over to later items.
          painter.save();
          painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
          painter.drawImage(item.box, *item.image);
          painter.restore();
        }
        break;
      case LaidItem::Kind::Barcode:
        Cells(painter, item.box, item.bars->columns, item.bars->rows,
              [&item](int row, int col) { return item.bars->Dark(row, col); });
        break;
      case LaidItem::Kind::Text: {
        painter.setPen(Rgb(item.color));
        for (const PlacedLine& line : PlaceLines(item, *fonts_)) {
          fonts_->Shape(item.font, line.text, shaped);
          double x = 0;
          // One glyph run per font file: a character the family lacks comes from the fallback.
          for (std::size_t i = 0; i < shaped.size();) {
            const TrueTypeFont* font = shaped[i].font;
            QList<quint32> indexes;
            QList<QPointF> positions;
            // Takes at least one glyph, so the outer loop advances; x runs on across fonts, so a
            // fallback run starts where the last one ended.
            for (; i < shaped.size() && shaped[i].font == font; ++i) {
              indexes.push_back(shaped[i].glyph);
              positions.push_back(QPointF(x, 0));
              x += shaped[i].advance;
            }
            QGlyphRun run;
            run.setRawFont(RawFont(*font, item.font.size));
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            if (item.rotation == 90) {
              painter.save();
              // Text reads upwards from the bottom left corner: x 5 and baseline 12 land at left +
              // 12, bottom - 5.
              painter.translate(item.box.left(), item.box.bottom());
              painter.rotate(-90);
              painter.drawGlyphRun(QPointF(line.x, line.baseline), run);
              painter.restore();
            } else {
              painter.drawGlyphRun(QPointF(line.x, line.baseline), run);
            }
          }
        }
        break;
      }
    }
  }
}

QImage PagePainter::Render(const LaidDocument& doc, std::size_t pageIndex, double dpi) {
  // Throws std::out_of_range for a page that doesn't exist.
  const LaidPage& page = doc.pages.at(pageIndex);
  const double k = dpi / 96.0;
  // Rounded up so that no partial edge pixel is lost: 794 wide at 150 dpi is 1240.625, giving
  // 1241.
  QImage img(static_cast<int>(std::ceil(page.width * k)), static_cast<int>(std::ceil(page.height * k)),
             QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.scale(k, k);
  PagePainter(doc.fonts).Paint(p, page);
  return img;
}

}  // namespace jox
