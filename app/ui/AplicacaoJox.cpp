#include "app/ui/AplicacaoJox.h"

#include <QThread>

#include "app/core/Despacho.h"

namespace jox {

AplicacaoJox* AplicacaoJox::instancia() {
  return dynamic_cast<AplicacaoJox*>(QCoreApplication::instance());
}

bool AplicacaoJox::notify(QObject* receptor, QEvent* evento) {
  // Qt's own threads deliver their events without the window's logic.
  if (!despacho_ || QThread::currentThread() != thread())
    return QApplication::notify(receptor, evento);
  bool entregue = false;
  despacho_->evento([&] { entregue = QApplication::notify(receptor, evento); });
  return entregue;
}

}  // namespace jox
