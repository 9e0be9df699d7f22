#pragma once

#include <QGroupBox>

class QTimer;

namespace jox {

class EmailTeste;

// " Enviar Email teste p/ JOX: " on the settings page's "Email" tab: the button and one box per
// stage of the test mail, cleared when the pointer comes over the button. While the test goes on
// its own thread the button stays disabled; the test's wakes show what it tells (a timer looks
// instead where nothing wakes the window).
class GrupoEmailTeste : public QGroupBox {
 public:
  GrupoEmailTeste(EmailTeste& teste, QWidget* pai);
  ~GrupoEmailTeste() override;

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  // The button and the timer as the test under way says.
  void acompanhar();

  EmailTeste& teste_;
  QWidget* botao_;
  // Only where the test does not wake the window.
  QTimer* relogio_ = nullptr;
};

}  // namespace jox
