#pragma once

#include "app/core/AppContext.h"

namespace jox {

// The program's restarts (first run, server switch, update): a new process of this program's
// own executable in the working folder, then the window closes.
class Reinicio {
 public:
  // The new process's one argument: it starts while this one still holds the working folder, and
  // waits for it to let the folder go, as long as this one runs, instead of being refused.
  static constexpr char kArgumento[] = "--reinicio";

  explicit Reinicio(AppContext& ctx) : ctx_(ctx) {}
  // Starts the new process; a failure is logged and told, and gives false.
  bool iniciarNovaInstancia();
  // Starts the new process and closes the window (which ends this one) even when the start
  // failed: the operator then starts it by hand, as the message says.
  void reiniciar();

 private:
  AppContext& ctx_;
};

}  // namespace jox
