#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "app/core/AppState.h"

class QWidget;

namespace jox {

// Mirrors the controls' state on the widgets of a window and the operator's edits back into
// it: every descendant whose objectName is a control's name shows that control's text, checked
// state, value, visibility, enabled state, colours, font size and width; an edit, a click or a spin sets
// the state (which runs the control's handlers). Widgets added later are bound with ligar().
class LigacaoEstado : public QObject {
 public:
  // An editable box with this property true gives its text to the state once the entry is
  // finished (an item chosen, Enter, or the focus leaving), not at every key: for a box whose
  // change handler judges the text, which must never judge half a word.
  static constexpr const char* kAoConcluir = "joxAoConcluir";

  LigacaoEstado(AppState& estado, QWidget& raiz);
  ~LigacaoEstado() override;

  // Binds the widget and its descendants (idempotent).
  void ligar(QWidget& widget);

 private:
  void ligarUm(QWidget& w, Controle c);
  void mostrar(QWidget& w, Controle c, Prop p);
  void mostrarTudo(QWidget& w, Controle c);

  AppState& estado_;
  // By control: the widgets that show it (a control may be shown in two places).
  std::vector<std::vector<QPointer<QWidget>>> widgets_;
  int ouvinte_ = 0;
};

}  // namespace jox
