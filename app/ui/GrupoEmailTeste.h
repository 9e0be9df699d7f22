#pragma once

#include <QGroupBox>

namespace jox {

class EmailTeste;

// " Enviar Email teste p/ JOX: " on the settings page's "Email" tab: the button and one box per
// stage of the test mail, cleared when the pointer comes over the button.
class GrupoEmailTeste : public QGroupBox {
 public:
  GrupoEmailTeste(EmailTeste& teste, QWidget* pai);

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  EmailTeste& teste_;
  QWidget* botao_;
};

}  // namespace jox
