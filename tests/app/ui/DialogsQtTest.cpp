#include "app/ui/DialogsQt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace jox {
namespace {

// Runs `f` on the question box as soon as it opens.
void QuandoAbrir(std::function<void(QMessageBox*)> f) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, f = std::move(f)] {
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa) return;
    timer->stop();
    timer->deleteLater();
    f(caixa);
  });
  timer->start(5);
}

// Answers the question box that opens with the button of that caption, keeping every caption
// the box offered.
void Responder(const QString& legenda, std::vector<std::string>& legendas) {
  QuandoAbrir([legenda, &legendas](QMessageBox* caixa) {
    QAbstractButton* escolhido = nullptr;
    for (QAbstractButton* b : caixa->buttons()) {
      legendas.push_back(b->text().toStdString());
      if (b->text() == legenda) escolhido = b;
    }
    if (escolhido) {
      escolhido->click();
    } else {
      caixa->reject();
    }
  });
}

TEST(DialogsQtTest, AQuestionIsAnsweredSimOrNao) {
  QWidget* janela = nullptr;
  DialogsQt dialogs(janela);
  std::vector<std::string> legendas;
  Responder(QString::fromUtf8("Não"), legendas);
  EXPECT_FALSE(dialogs.pergunta("Enviar de novo?"));
  EXPECT_THAT(legendas, testing::UnorderedElementsAre("Sim", "Não"));

  legendas.clear();
  Responder(QStringLiteral("Sim"), legendas);
  EXPECT_TRUE(dialogs.pergunta("Enviar de novo?"));
  EXPECT_THAT(legendas, testing::UnorderedElementsAre("Sim", "Não"));
}

// "Sim" may issue, send or delete something: a key pressed without reading the question, Enter
// or Escape, answers "Não".
TEST(DialogsQtTest, EnterOrEscapeOnAQuestionAnswersNao) {
  QWidget* janela = nullptr;
  DialogsQt dialogs(janela);
  for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    SCOPED_TRACE(tecla);
    QString padrao;
    QuandoAbrir([tecla, &padrao](QMessageBox* caixa) {
      if (caixa->defaultButton()) padrao = caixa->defaultButton()->text();
      QTest::keyClick(caixa, tecla);
      // A box the key left open is answered "Sim", which the test refuses, rather than waited on.
      QTimer::singleShot(500, caixa, [caixa] {
        if (caixa->isVisible()) caixa->button(QMessageBox::Yes)->click();
      });
    });
    EXPECT_FALSE(
        dialogs.pergunta("A prefeitura pode ter emitido a NFS-e deste R.P.S. Enviar de novo?"));
    EXPECT_EQ(padrao.toStdString(), "Não");
  }
}

}  // namespace
}  // namespace jox
