#pragma once

#include "app/core/IScreenCapture.h"

class QWidget;

namespace jox {

// The picture of a failure saved as BMP: the whole screen where the window system lets a
// program read it (X11); elsewhere (Wayland, no screen at all) the program's own window, the
// part of the screen it may read.
class ScreenCaptureQt : public IScreenCapture {
 public:
  // janela: the main window (a reference, so it may be set later).
  explicit ScreenCaptureQt(QWidget*& janela) : janela_(janela) {}
  bool capturar(const std::filesystem::path& arquivoBmp) override;

 private:
  QWidget*& janela_;
};

}  // namespace jox
