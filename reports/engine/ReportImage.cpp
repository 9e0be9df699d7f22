#include "reports/engine/ReportImage.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace jox {

bool ReportImage::LoadFromFile(const std::string& file) {
  auto img = std::make_shared<QImage>();
  if (!img->load(QString::fromStdString(file)) || img->isNull()) {
    image.reset();
    return false;
  }
  image = std::move(img);
  return true;
}

bool ReportImage::LoadFromData(const std::string& bytes) {
  auto img = std::make_shared<QImage>();
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (!img->loadFromData(data) || img->isNull()) {
    image.reset();
    return false;
  }
  image = std::move(img);
  return true;
}

QRectF ReportImage::PictureRect(const QRectF& box) const {
  if (Empty() || stretch) return box;
  double w = image->width();
  double h = image->height();
  if (scaled) {
    double k = std::min(box.width() / w, box.height() / h);
    w *= k;
    h *= k;
  }
  if (!center) return QRectF(box.left(), box.top(), w, h);
  return QRectF(box.left() + (box.width() - w) / 2, box.top() + (box.height() - h) / 2, w, h);
}

void ReportImage::Lay(ReportFonts&, const QRectF& box, std::vector<LaidItem>& out) const {
  if (Empty()) return;
  LaidItem i;
  i.kind = LaidItem::Kind::Image;
  i.name = name;
  i.box = PictureRect(box);
  i.image = image;
  i.pixelated = pixelated;
  out.push_back(std::move(i));
}

}  // namespace jox
