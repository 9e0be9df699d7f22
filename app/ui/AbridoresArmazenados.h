#pragma once

#include <QWidget>

namespace jox {

class Programa;

// The main panel's openers of the stored-document tools: the group " Re abrir XML: " with the
// search image and the "?" label, and the image of the month's package.
class AbridoresArmazenados : public QWidget {
 public:
  AbridoresArmazenados(Programa& programa, QWidget* pai);

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  Programa& programa_;
};

}  // namespace jox
