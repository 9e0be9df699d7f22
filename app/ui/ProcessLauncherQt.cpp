/*
 * Starts other programs detached from this one, so they go on running after it ends, and gives the
 * path of the running executable.
 */
#include "app/ui/ProcessLauncherQt.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "app/ui/TextoQt.h"

namespace jox {

std::filesystem::path ProcessLauncherQt::esteExecutavel() const {
  return QCoreApplication::applicationFilePath().toStdString();
}

bool ProcessLauncherQt::iniciar(const std::filesystem::path& programa,
                                const std::vector<std::string>& argumentos,
                                const std::filesystem::path& pastaDeTrabalho) {
  QStringList lista;
  // Each argument stays a separate item, so one with spaces needs no quoting.
  for (const auto& a : argumentos) lista << Qs(a);
  return QProcess::startDetached(Qs(programa.string()), lista, Qs(pastaDeTrabalho.string()));
}

}  // namespace jox
