#pragma once

#include <QFrame>

namespace jox {

class Programa;

// P_SUPJOX, the tools panel over the record editor: the amount spread, the sum of a field, the
// unit prices, the GTIN check, the audit, the preview, the ways back, and P_DEFCST over it
// (its own panel).
class PainelSupJox : public QFrame {
 public:
  PainelSupJox(Programa& programa, QWidget* pai);

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  Programa& programa_;
  QWidget* valor_ = nullptr;
};

}  // namespace jox
