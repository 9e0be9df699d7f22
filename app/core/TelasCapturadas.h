#pragma once

#include "app/core/AppContext.h"

namespace jox {

// The way to the screenshots taken when a step failed: the picture on the main panel opens
// their viewer while the mark says there are some.
class TelasCapturadas {
 public:
  explicit TelasCapturadas(AppContext& ctx) : ctx_(ctx) {}
  // The picture on the main panel.
  void Image121Click() { abrirVisualizador(); }
  // The viewer's close picture.
  void Image122Click();

 private:
  // The viewer when the mark says there are screenshots; else the operator is told there are
  // none.
  void abrirVisualizador();

  AppContext& ctx_;
};

}  // namespace jox
