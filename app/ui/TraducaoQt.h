#pragma once

#include <QLocale>
#include <memory>

class QCoreApplication;
class QFileDialog;
class QObject;
class QTranslator;

namespace jox {

// Qt's own texts in Brazilian Portuguese while it lives: the translations the distribution
// installs beside Qt (the file and password dialogs, the buttons of every message box), the few
// texts they lack (the kinds of entry of the file dialogs), Brazilian Portuguese as the default
// locale, and the dates of every file dialog's entries in it. Without Qt's translations the
// dialogs keep Qt's English except for the texts the program supplies itself.
class TraducaoQt {
 public:
  explicit TraducaoQt(QCoreApplication& aplicacao);
  ~TraducaoQt();
  TraducaoQt(const TraducaoQt&) = delete;
  TraducaoQt& operator=(const TraducaoQt&) = delete;

  // Whether Qt's own translations were found.
  bool traducoesDoQt() const { return qt_ != nullptr; }

 private:
  QCoreApplication& aplicacao_;
  QLocale anterior_;
  std::unique_ptr<QTranslator> complementar_;
  std::unique_ptr<QTranslator> qt_;
  std::unique_ptr<QObject> vigia_;
};

// A file dialog as the program shows it: the dates of its entries in Brazilian Portuguese
// (Qt's model writes them in the system's locale, whatever the default is).
void DatasEmPortugues(QFileDialog& dialogo);

}  // namespace jox
