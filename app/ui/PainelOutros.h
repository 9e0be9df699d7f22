#pragma once

#include <QFrame>

class QPlainTextEdit;

namespace jox {

class Programa;

// P_OUTROS, the event panel: the operation group G_CC with its headings, mode pictures, the
// inutilização's number and the correction letter's sequence, the justification with its counter
// and the two buttons; the conciliation group G_conc; and the close image. The justification
// writes every edit into the state, which may cut it or replace its line breaks.
class PainelOutros : public QFrame {
 public:
  PainelOutros(Programa& programa, QWidget* pai);

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void motivoEditado();

  Programa& programa_;
  QPlainTextEdit* motivo_ = nullptr;
};

// The main panel's openers of the event panel: the correction letter, cancellation and
// conciliation pictures beside the search of the group " Re abrir XML: " (a group of their own
// when that one is not there), and the group " Inut. Nº:  ".
class AbridoresEventos : public QWidget {
 public:
  AbridoresEventos(Programa& programa, QWidget& janela, QWidget* pai);
};

}  // namespace jox
