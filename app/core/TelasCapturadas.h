#pragma once

#include "app/core/AppContext.h"

namespace jox {

// The way to the screenshots taken when a step failed: the picture on the main panel opens
// their viewer while the mark says there are some.
class TelasCapturadas {
 public:
  explicit TelasCapturadas(AppContext& ctx) : ctx_(ctx) {}
  void Image121Click();
  // The viewer's close picture.
  void Image122Click();

 private:
  AppContext& ctx_;
};

}  // namespace jox
