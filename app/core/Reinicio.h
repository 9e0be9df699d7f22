#pragma once

#include <chrono>

#include "app/core/AppContext.h"
#include "platform/SmtpSettings.h"

namespace jox {

// The program's restarts (first run, server switch, update): a new process of this program's
// own executable in the working folder, then the window closes.
class Reinicio {
 public:
  // The new process's one argument: it starts while this one still holds the working folder, and
  // waits for it to let the folder go instead of being refused.
  static constexpr char kArgumento[] = "--reinicio";
  // How long it waits: this process, before it ends, may wait one time-out of the mail server's
  // answer for a sending in flight, then closes its window.
  static constexpr std::chrono::milliseconds kEsperaPelaPasta =
      SmtpSettings::kResponseTimeout + std::chrono::seconds(60);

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
