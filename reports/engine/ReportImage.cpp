#include "reports/engine/ReportImage.h"

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace jox {

namespace {

// A picture file as it was when decoded: the same name, inode, size and modification time read
// as the same picture.
struct RetratoDoArquivo {
  std::string arquivo;
  dev_t dispositivo = 0;
  ino_t inode = 0;
  off_t tamanho = 0;
  timespec modificado{};
  std::shared_ptr<const QImage> imagem;

  bool Mesmo(const std::string& nome, const struct stat& st) const {
    return arquivo == nome && dispositivo == st.st_dev && inode == st.st_ino &&
           tamanho == st.st_size && modificado.tv_sec == st.st_mtim.tv_sec &&
           modificado.tv_nsec == st.st_mtim.tv_nsec;
  }
};

// The last pictures decoded from files, the newest last: a form's logo is the same file for
// every document, and decoding it again each time costs more than the rest of the page.
constexpr std::size_t kRetratosGuardados = 4;
std::mutex retratosMutex;
std::vector<RetratoDoArquivo> retratos;

}  // namespace

bool ReportImage::LoadFromFile(const std::string& file) {
  struct stat st {};
  const bool visto = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (visto) {
    const std::lock_guard<std::mutex> trava(retratosMutex);
    for (const RetratoDoArquivo& r : retratos)
      if (r.Mesmo(file, st)) {
        image = r.imagem;
        return true;
      }
  }
  auto img = std::make_shared<QImage>();
  if (!img->load(QString::fromStdString(file)) || img->isNull()) {
    image.reset();
    return false;
  }
  image = std::move(img);
  if (visto) {
    const std::lock_guard<std::mutex> trava(retratosMutex);
    if (retratos.size() == kRetratosGuardados) retratos.erase(retratos.begin());
    retratos.push_back({file, st.st_dev, st.st_ino, st.st_size, st.st_mtim, image});
  }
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
