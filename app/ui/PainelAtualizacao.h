#pragma once

#include <QFrame>

namespace jox {

class AppCore;

// P_DOWNINS, the update panel over the start-up frame: the program package's bar, the update
// timer's count, the library package's bar, then the preparing, installing and closing bars,
// and the notice that the program is to be started again once it has closed.
class PainelAtualizacao : public QFrame {
 public:
  PainelAtualizacao(AppCore& core, QWidget* pai);
};

}  // namespace jox
