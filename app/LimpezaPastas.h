#pragma once

#include "app/AppContext.h"

namespace jox {

// Empties the work folders between documents: the current document's work folder (HOMO during
// the homologation pre-run, since it follows E_PATHGERAXML) and the screenshot folder. A file
// that cannot be deleted is left; the folders themselves stay.
class LimpezaPastas {
 public:
  explicit LimpezaPastas(AppContext& ctx) : ctx_(ctx) {}
  void LimpaPathGeraxml();
  void LimpaPathCaptura();

 private:
  AppContext& ctx_;
};

}  // namespace jox
