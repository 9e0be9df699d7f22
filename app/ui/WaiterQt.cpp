/*
 * Pauses the calling thread or runs its pending Qt events.
 */
#include "app/ui/WaiterQt.h"

#include <QCoreApplication>
#include <QThread>

namespace jox {

void WaiterQt::pausar(int milissegundos) {
  // A negative value would wrap to a huge unsigned pause.
  if (milissegundos > 0) QThread::msleep(static_cast<unsigned long>(milissegundos));
}

void WaiterQt::bombear() { QCoreApplication::processEvents(); }

}  // namespace jox
