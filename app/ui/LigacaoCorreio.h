#pragma once

#include <QObject>

class QWidget;

namespace jox {

class Programa;

// The mail tools wired to the window: the single-document mail screen's sending, picker and
// address field, the main panel's two openers of the multi-document mail screen, and the
// package panel's image that mails the month's archive to the accountant.
class LigacaoCorreio : public QObject {
 public:
  LigacaoCorreio(Programa& programa, QWidget& janela);

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void emailDocumento(QWidget& janela);
  void painelPrincipal(QWidget& janela);

  Programa& programa_;
  QObject* enderecos_ = nullptr;  // E_2EMAIL
  QObject* abrir_ = nullptr;      // Image59, a caption that opens like Image58
};

}  // namespace jox
