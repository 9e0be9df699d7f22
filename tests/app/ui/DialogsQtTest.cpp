#include "app/ui/DialogsQt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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

}  // namespace
}  // namespace jox
