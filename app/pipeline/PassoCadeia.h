#pragma once

#include <string>
#include <string_view>

#include "app/core/AppContext.h"

namespace jox {

// One step of the document chain as its timer runs it: each tick widens the step's lamp by one
// pixel (the steps with the jump turn a width of 2 into 30) and the step acts only on the tick
// at which the lamp is exactly 40 wide: it turns its own timer off, sets its status caption and
// lets the window repaint, and only then does its work. A lamp already past 40 waits for the
// next emission to reset it. The step works on the chain's own document, which the dispatch has
// put in place for its timer.
class PassoCadeia {
 public:
  // An empty caption: the step sets its own once its work tells which.
  PassoCadeia(AppContext& ctx, Temporizador temporizador, Controle lampada, bool salto,
              std::string_view legenda)
      : ctx_(ctx),
        temporizador_(temporizador),
        lampada_(lampada),
        salto_(salto),
        legenda_(legenda) {}

  // One tick; true when the step must do its work now.
  bool agir();

  static constexpr int kLarguraAcao = 40;

 private:
  AppContext& ctx_;
  Temporizador temporizador_;
  Controle lampada_;
  bool salto_;
  std::string legenda_;
};

}  // namespace jox
