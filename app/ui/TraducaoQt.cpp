#include "app/ui/TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace jox {

QTranslator* InstalarTraducaoQt(QCoreApplication& aplicacao) {
  // The operator's language is the program's, whatever the machine's locale says.
  const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
  auto* traducao = new QTranslator(&aplicacao);
  if (!traducao->load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traducao;
    return nullptr;
  }
  QCoreApplication::installTranslator(traducao);
  return traducao;
}

}  // namespace jox
