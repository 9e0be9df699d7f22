#include "app/ui/TraducaoQt.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace jox {

namespace {

const QLocale& Portugues() {
  static const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
  return portugues;
}

// What Qt's Portuguese translation lacks: the kinds of entry the file dialogs name (their
// context was renamed in Qt 6 and the translation kept the old one).
class TraducaoComplementar : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* contexto, const char* texto, const char*, int) const override {
    struct Texto {
      const char* contexto;
      const char* ingles;
      const char* portugues;
    };
    static constexpr Texto kTextos[] = {
        {"QAbstractFileIconProvider", "Drive", "Unidade"},
        {"QAbstractFileIconProvider", "Folder", "Pasta"},
        {"QAbstractFileIconProvider", "Directory", "Pasta"},
        {"QAbstractFileIconProvider", "File Folder", "Pasta"},
        {"QAbstractFileIconProvider", "File", "Arquivo"},
        {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
        {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
        {"QAbstractFileIconProvider", "Alias", "Atalho"},
    };
    if (!contexto || !texto) return {};
    for (const Texto& t : kTextos)
      if (std::strcmp(contexto, t.contexto) == 0 && std::strcmp(texto, t.ingles) == 0)
        return QString::fromUtf8(t.portugues);
    return {};
  }
};

// The date column of a file dialog's model, written in Brazilian Portuguese.
class ModeloComDatas : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& indice, int papel) const override {
    if (indice.column() == 3 && papel == Qt::DisplayRole)
      if (auto* arquivos = qobject_cast<QFileSystemModel*>(sourceModel()))
        return Portugues().toString(arquivos->lastModified(mapToSource(indice)),
                                    QLocale::ShortFormat);
    return QIdentityProxyModel::data(indice, papel);
  }
};

// Every file dialog the program opens, Qt's static ones included, gets the Portuguese dates
// before it is first shown.
class VigiaDialogos : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* alvo, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* dialogo = qobject_cast<QFileDialog*>(alvo); dialogo && !dialogo->proxyModel())
        DatasEmPortugues(*dialogo);
    return false;
  }
};

}  // namespace

void DatasEmPortugues(QFileDialog& dialogo) {
  if (dialogo.proxyModel()) return;
  dialogo.setProxyModel(new ModeloComDatas(&dialogo));
}

TraducaoQt::TraducaoQt(QCoreApplication& aplicacao)
    : aplicacao_(aplicacao),
      complementar_(std::make_unique<TraducaoComplementar>()),
      vigia_(std::make_unique<VigiaDialogos>()) {
  // The operator's language is the program's, whatever the machine's locale says.
  QLocale::setDefault(Portugues());
  QCoreApplication::installTranslator(complementar_.get());
  aplicacao_.installEventFilter(vigia_.get());
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(Portugues(), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt.get());
    qt_ = std::move(qt);
  }
}

TraducaoQt::~TraducaoQt() {
  if (qt_) QCoreApplication::removeTranslator(qt_.get());
  QCoreApplication::removeTranslator(complementar_.get());
  aplicacao_.removeEventFilter(vigia_.get());
  QLocale::setDefault(anterior_);
}

}  // namespace jox
