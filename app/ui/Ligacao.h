#pragma once

#include <QEvent>
#include <QObject>
#include <functional>
#include <vector>

class QWidget;

namespace jox {

class Programa;

// A wiring of the window's widgets to the program, owned by the window: the program it calls,
// and the events of plain widgets (a caption's click, a field's entry, the mouse over a link)
// turned into calls of its logic.
class Ligacao : public QObject {
 protected:
  Ligacao(Programa& programa, QWidget& janela);

  // `acao` runs each time `alvo` receives an event of kind `tipo`; a null `alvo` (a widget the
  // window does not have) is passed over.
  void aoEvento(QObject* alvo, QEvent::Type tipo, std::function<void()> acao);

  bool eventFilter(QObject* alvo, QEvent* e) override;

  Programa& programa_;

 private:
  struct Gatilho {
    QObject* alvo;
    QEvent::Type tipo;
    std::function<void()> acao;
  };
  std::vector<Gatilho> gatilhos_;
};

}  // namespace jox
