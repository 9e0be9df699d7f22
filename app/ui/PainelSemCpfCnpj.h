#pragma once

#include <QFrame>

namespace jox {

class Programa;

// P_SEMCPFCNPJ: the recipient's CNPJ or CPF typed into its masked box and launched into the
// queued TXT, or the panel closed without launching (also by Esc).
class PainelSemCpfCnpj : public QFrame {
 public:
  PainelSemCpfCnpj(Programa& programa, QWidget* pai);

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Programa& programa_;
  QWidget* cnpj_ = nullptr;
  QWidget* cpf_ = nullptr;
};

}  // namespace jox
