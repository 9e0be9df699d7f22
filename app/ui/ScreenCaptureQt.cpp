/*
 * Grabs the screen or the program's window into a pixmap and writes it to the given file.
 */
#include "app/ui/ScreenCaptureQt.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "app/ui/TextoQt.h"

namespace jox {

bool ScreenCaptureQt::capturar(const std::filesystem::path& arquivoBmp) {
  QPixmap imagem;
  QScreen* tela = QGuiApplication::primaryScreen();
  if (QGuiApplication::platformName() == QLatin1String("xcb") && tela)
    imagem = tela->grabWindow(0);
  else if (janela_)
    imagem = janela_->window()->grab();
  // When neither branch ran, the pixmap is still null and the answer is false.
  return !imagem.isNull() && imagem.save(Qs(arquivoBmp.string()), "BMP");
}

}  // namespace jox
