#pragma once

#include <QObject>
#include <QPointer>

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
  // Compared, never reached through, while the window is being taken down.
  QPointer<QWidget> erros_;
  QPointer<QWidget> areaErros_;
  QPointer<QWidget> marca_;
  int ouvinte_ = 0;
};

}  // namespace jox
