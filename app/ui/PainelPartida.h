#pragma once

#include <QFrame>

namespace jox {

class AppCore;

// The start-up frame: the probe's lamps and bars, the bulletin's lamps and checks, and over them
// P_RUN with the start button, which the start hides to show the frame's progress beneath.
class PainelPartida : public QFrame {
 public:
  PainelPartida(AppCore& core, QWidget* pai);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QFrame* run_ = nullptr;
};

}  // namespace jox
