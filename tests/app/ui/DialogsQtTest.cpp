#include "app/ui/DialogsQt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace jox {
namespace {

// Answers the question box that opens with the button of that caption, keeping every caption
// the box offered.
void Responder(const QString& legenda, std::vector<std::string>& legendas) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, legenda, &legendas] {
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa) return;
    timer->stop();
    timer->deleteLater();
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
  timer->start(5);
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
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tecla, &padrao] {
      auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!caixa) return;
      timer->stop();
      timer->deleteLater();
      if (caixa->defaultButton()) padrao = caixa->defaultButton()->text();
      QTest::keyClick(caixa, tecla);
      // A box the key left open is answered "Sim", which the test refuses, rather than waited on.
      QTimer::singleShot(500, caixa, [caixa] {
        if (caixa->isVisible()) caixa->button(QMessageBox::Yes)->click();
      });
    });
    timer->start(5);
    EXPECT_FALSE(
        dialogs.pergunta("A prefeitura pode ter emitido a NFS-e deste R.P.S. Enviar de novo?"));
    EXPECT_EQ(padrao.toStdString(), "Não");
  }
}

}  // namespace
}  // namespace jox
