#pragma once

#include <QApplication>

namespace jox {

class Despacho;

// The program's application object. Every event Qt delivers on the window's thread reaches the
// logic through the dispatch: the operator's document is in place while it runs, even when a
// step of the chain handed the event over from a loop of its own (its boxes, its preview, a print
// or a file dialog), and an error that escapes a handler is told there, not let into Qt's loop.
class AplicacaoJox : public QApplication {
 public:
  AplicacaoJox(int& argc, char** argv) : QApplication(argc, argv) {}

  // The window's dispatch, while the window lives; none: Qt's delivery alone.
  void definirDespacho(Despacho* despacho) { despacho_ = despacho; }
  // The application object, when it is this program's own.
  static AplicacaoJox* instancia();

  bool notify(QObject* receptor, QEvent* evento) override;

 private:
  Despacho* despacho_ = nullptr;
};

}  // namespace jox
