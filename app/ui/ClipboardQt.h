/*
 * Gives the logic the desktop's clipboard through `IClipboard`, keeping no state.
 */
#pragma once

#include "app/core/IClipboard.h"

namespace jox {

class ClipboardQt : public IClipboard {
 public:
  void definirTexto(std::string_view texto) override;
  std::string texto() override;
};

}  // namespace jox
