#pragma once

#include "app/core/AppContext.h"

namespace jox {

class AparenciaJanela;
class ConfigJox;

// The window's show event up to the start-up frame: the run's variables at their start values,
// the splash size, the working folder, then either the first-run panel (no config.jox) or the
// configuration read into the controls.
class Inicializacao {
 public:
  Inicializacao(AppContext& ctx, AparenciaJanela& aparencia, ConfigJox& config)
      : ctx_(ctx), aparencia_(aparencia), config_(config) {}

  // False when the show event stopped: the first-run panel is shown, or the configuration could
  // not be read (told to the operator; the window closes, so that the exit never overwrites a
  // file it could not read).
  bool FormShow();

 private:
  AppContext& ctx_;
  AparenciaJanela& aparencia_;
  ConfigJox& config_;
};

}  // namespace jox
