#pragma once

#include <QFrame>

namespace jox {

class TelaVariosEmails;

// P_VEMAIL, the multi-document mail screen: the year and the three number fields (entering one
// clears the others), the boletos' box, the adding with its bar, starting over, the addresses,
// the body, the send image with its five progress boxes, and the close image.
class PainelVEmail : public QFrame {
 public:
  PainelVEmail(TelaVariosEmails& tela, QWidget* pai);

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  TelaVariosEmails& tela_;
  QWidget* numeros_[3] = {};
};

}  // namespace jox
