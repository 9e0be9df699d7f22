#include "app/ui/ScreenCaptureQt.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "app/ui/TextoQt.h"

namespace jox {

bool ScreenCaptureQt::capturar(const std::filesystem::path& arquivoBmp) {
  QScreen* tela = QGuiApplication::primaryScreen();
  if (!tela) return false;
  const QPixmap imagem = tela->grabWindow(0);
  return !imagem.isNull() && imagem.save(Qs(arquivoBmp.string()), "BMP");
}

}  // namespace jox
