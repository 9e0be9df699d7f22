#pragma once

#include <QFrame>

namespace jox {

class AppCore;

// P_OBRIGADO, the closing panel with the three lines the exit ticks off.
class PainelObrigado : public QFrame {
 public:
  PainelObrigado(AppCore& core, QWidget* pai);
};

}  // namespace jox
