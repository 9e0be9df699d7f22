#include "app/ui/DialogsQt.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "app/ui/TextoQt.h"

namespace jox {

void DialogsQt::mensagem(std::string_view texto) {
  QMessageBox::information(janela_, QStringLiteral("joxPlau"), Qs(texto));
}

bool DialogsQt::pergunta(std::string_view texto) {
  return QMessageBox::question(janela_, QStringLiteral("joxPlau"), Qs(texto),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::filesystem::path> DialogsQt::escolherPasta(const std::filesystem::path& inicio) {
  const QString pasta = QFileDialog::getExistingDirectory(janela_, QString(), Qs(inicio.string()));
  if (pasta.isEmpty()) return std::nullopt;
  return std::filesystem::path(pasta.toStdString());
}

std::optional<unsigned> DialogsQt::escolherCor(unsigned atual) {
  const QColor cor = QColorDialog::getColor(QColor::fromRgb(atual), janela_);
  if (!cor.isValid()) return std::nullopt;
  return static_cast<unsigned>(cor.rgb() & 0xFFFFFFu);
}

}  // namespace jox
