#pragma once

#include "app/IScreenCapture.h"

namespace jox {

// The primary screen grabbed whole and saved as BMP.
class ScreenCaptureQt : public IScreenCapture {
 public:
  bool capturar(const std::filesystem::path& arquivoBmp) override;
};

}  // namespace jox
