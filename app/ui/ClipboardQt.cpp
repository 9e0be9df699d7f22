/*
 * Converts between the logic's std::string and Qt's QString around the system clipboard, which
 * needs a live QGuiApplication.
 */
#include "app/ui/ClipboardQt.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/ui/TextoQt.h"

namespace jox {

void ClipboardQt::definirTexto(std::string_view texto) { QGuiApplication::clipboard()->setText(Qs(texto)); }

std::string ClipboardQt::texto() { return Us(QGuiApplication::clipboard()->text()); }

}  // namespace jox
