#pragma once

#include <QFrame>

namespace jox {

class Programa;

// P_FERRJOX, the pointing finger on the status panel: it moves with the locator's animation and
// a click on it opens the record editor on the field the failure points to.
class PainelDedo : public QFrame {
 public:
  PainelDedo(Programa& programa, QWidget* pai);
  ~PainelDedo() override;

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void mover();

  Programa& programa_;
  QWidget* dedo_ = nullptr;
  int ouvinte_ = 0;
};

}  // namespace jox
