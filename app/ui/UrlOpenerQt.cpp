/*
 * Turns addresses and file paths into URLs for the desktop to open, checking addresses and PDFs
 * first.
 */
#include "app/ui/UrlOpenerQt.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/ui/TextoQt.h"

namespace jox {

bool UrlOpenerQt::abrirEndereco(std::string_view url) {
  if (!UrlAbrivel(url)) return false;
  return QDesktopServices::openUrl(QUrl(Qs(url), QUrl::StrictMode));
}

bool UrlOpenerQt::abrirArquivo(const std::filesystem::path& arquivo) {
  // fromLocalFile keeps a # or ? in the file's name as part of the path.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(Qs(arquivo.string())));
}

bool UrlOpenerQt::abrirPdf(const std::filesystem::path& arquivo) {
  if (!PdfAbrivel(arquivo)) return false;
  return abrirArquivo(arquivo);
}

}  // namespace jox
