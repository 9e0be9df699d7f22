#include "app/ui/DialogsQt.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/ui/TextoQt.h"

namespace jox {

namespace {

// How often a waiting box looks at what it waits for.
constexpr int kOlharMs = 200;

}  // namespace

void DialogsQt::mensagem(std::string_view texto) {
  QMessageBox caixa(QMessageBox::Information, QStringLiteral("joxPlau"), Qs(texto), QMessageBox::Ok,
                    janela_);
  sobreTudoSemJanela(caixa);
  caixa.exec();
}

void DialogsQt::sobreTudoSemJanela(QWidget& caixa) const {
  // Before the program has a window (a start refused or waiting), the window of the program
  // the start called forward would cover the box, and the operator would not see why nothing
  // starts.
  if (!janela_) caixa.setWindowFlag(Qt::WindowStaysOnTopHint);
}

void DialogsQt::mensagemTemporaria(std::string_view texto, int milissegundos) {
  QMessageBox caixa(QMessageBox::Information, QStringLiteral("joxPlau"), Qs(texto), QMessageBox::Ok,
                    janela_);
  QTimer::singleShot(milissegundos, &caixa, [&caixa] { caixa.done(QMessageBox::Ok); });
  caixa.exec();
}

bool DialogsQt::pergunta(std::string_view texto) {
  QMessageBox caixa(QMessageBox::Question, QStringLiteral("joxPlau"), Qs(texto),
                    QMessageBox::Yes | QMessageBox::No, janela_);
  // The operator answers in his own words, whatever language the toolkit speaks.
  caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
  caixa.button(QMessageBox::No)->setText(QString::fromUtf8("Não"));
  // "Sim" may issue, send or delete something: Enter or Escape, pressed without reading, is "Não".
  caixa.setDefaultButton(QMessageBox::No);
  caixa.setEscapeButton(QMessageBox::No);
  return caixa.exec() == QMessageBox::Yes;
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

std::optional<std::filesystem::path> DialogsQt::escolherArquivo(const std::filesystem::path& inicio,
                                                                std::string_view filtro) {
  const QString arquivo = QFileDialog::getOpenFileName(janela_, QString(), Qs(inicio.string()), Qs(filtro));
  if (arquivo.isEmpty()) return std::nullopt;
  return std::filesystem::path(arquivo.toStdString());
}

std::vector<std::filesystem::path> DialogsQt::escolherArquivos(const std::filesystem::path& inicio,
                                                              std::string_view filtro) {
  std::vector<std::filesystem::path> escolhidos;
  for (const QString& a : QFileDialog::getOpenFileNames(janela_, QString(), Qs(inicio.string()), Qs(filtro)))
    escolhidos.emplace_back(a.toStdString());
  return escolhidos;
}

std::optional<std::string> DialogsQt::pedirSenha(std::string_view texto) {
  bool ok = false;
  const QString senha = QInputDialog::getText(janela_, QStringLiteral("joxPlau"), Qs(texto),
                                              QLineEdit::Password, QString(), &ok);
  if (!ok) return std::nullopt;
  return Us(senha);
}

bool DialogsQt::aguardar(std::string_view texto, const std::function<bool()>& pronto) {
  QMessageBox caixa(QMessageBox::Information, QStringLiteral("joxPlau"), Qs(texto),
                    QMessageBox::Cancel, janela_);
  caixa.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
  sobreTudoSemJanela(caixa);
  QTimer olhar;
  QObject::connect(&olhar, &QTimer::timeout, &caixa, [&caixa, &pronto] {
    if (pronto()) caixa.done(QMessageBox::Ok);
  });
  olhar.start(kOlharMs);
  return caixa.exec() == QMessageBox::Ok;
}

}  // namespace jox
