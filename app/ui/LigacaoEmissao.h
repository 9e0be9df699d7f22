#pragma once

#include <QObject>

class QWidget;

namespace jox {

class AppCore;
class Emissao;

// The main panel's controls of the document chain bound to their handlers: the start
// (I_EMITE), the automatic-mode switch (B_AUT), the double click that closes the message panel
// (M_ERROS), the screenshot mark (CIRCULOCAPTURA), and the message panel's colours while it
// shows SEFAZ's message to the issuer.
class LigacaoEmissao : public QObject {
 public:
  LigacaoEmissao(AppCore& core, Emissao& emissao, QWidget& janela);
  ~LigacaoEmissao() override;

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void pintarErros();

  AppCore& core_;
  Emissao& emissao_;
  QWidget* erros_ = nullptr;
  // The memo's viewport, kept from the start: while the window is being destroyed the memo is
  // no longer a QPlainTextEdit, so it must not be cast to reach it.
  QObject* viewportErros_ = nullptr;
  QWidget* marca_ = nullptr;
  int ouvinte_ = 0;
};

}  // namespace jox
