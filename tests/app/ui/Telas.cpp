/*
 * Runs the pending events, then grabs the widget into a PNG under JOX_TELAS_DIR, a folder created
 * if absent, and returns the path.
 */
#include "Telas.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace jox::test {

std::filesystem::path GravarTela(QWidget& widget, const std::string& nome) {
  const std::filesystem::path pasta = JOX_TELAS_DIR;
  std::filesystem::create_directories(pasta);
  const auto arquivo = pasta / (nome + ".png");
  QApplication::processEvents();
  widget.grab().save(QString::fromStdString(arquivo.string()), "PNG");
  return arquivo;
}

}  // namespace jox::test
