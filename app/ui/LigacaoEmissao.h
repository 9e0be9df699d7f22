#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace jox {

class AppCore;
class Emissao;

// The main panel's controls of the document chain bound to their handlers: the start
// (I_EMITE), the automatic-mode switch (B_AUT), the double click that closes the message panel
// (M_ERROS), the screenshot mark (CIRCULOCAPTURA), the message panel's colours while it shows
// SEFAZ's message to the issuer, and the duplicate button (Image55), which answers only while the
// start panel does: with a document on its way the recovery would be refused.
class LigacaoEmissao : public QObject {
 public:
  LigacaoEmissao(AppCore& core, Emissao& emissao, QWidget& janela);
  ~LigacaoEmissao() override;

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void pintarErros();
  void habilitarDuplicidade();

  AppCore& core_;
  Emissao& emissao_;
  // Compared, never reached through, while the window is being taken down.
  QPointer<QWidget> erros_;
  QPointer<QWidget> areaErros_;
  QPointer<QWidget> marca_;
  QPointer<QWidget> duplicidade_;
  int ouvinte_ = 0;
};

}  // namespace jox
