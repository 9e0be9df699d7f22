#pragma once

class QCoreApplication;
class QTranslator;

namespace jox {

// Qt's own texts in Brazilian Portuguese (the file and password dialogs, the buttons of every
// message box), from the translations the distribution installs beside Qt, installed in the
// application, which owns them. None when they are not installed: the dialogs then keep Qt's
// English.
QTranslator* InstalarTraducaoQt(QCoreApplication& aplicacao);

}  // namespace jox
