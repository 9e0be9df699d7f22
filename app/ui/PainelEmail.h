#pragma once

#include <QFrame>

class QPushButton;

namespace jox {

class FerramentasDocumento;

// P_EMAIL, the single-document mail screen: the addresses, the extra attachments with their
// count, the body, the send image with its five progress boxes, and the close image. The body
// is written by the main panel's re-send tool; the sending and the attachment picker join with
// the mail tools through enviar() and anexar().
class PainelEmail : public QFrame {
 public:
  PainelEmail(FerramentasDocumento& ferramentas, QWidget* pai);

  QPushButton* enviar() const { return enviar_; }
  QPushButton* anexar() const { return anexar_; }

 private:
  QPushButton* enviar_ = nullptr;
  QPushButton* anexar_ = nullptr;
};

}  // namespace jox
