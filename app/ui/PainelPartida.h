#pragma once

#include <QFrame>

namespace jox {

class AppCore;

// P_RUN, the start-up frame: the start button, the bulletin lamps, the connection probe's bar
// and mark, and the lamps of the start-up steps.
class PainelPartida : public QFrame {
 public:
  PainelPartida(AppCore& core, QWidget* pai);
};

}  // namespace jox
