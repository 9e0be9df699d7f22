#include "app/ui/DialogsQt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/TraducaoQt.h"
#include "support/TestSupport.h"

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

// The folder picker the settings page opens: a folder is a "Pasta", and a file's date is written
// day/month/year as in Brazil (05/03/2024 14:07, by hand from the time the file was given), not
// in the machine's locale.
TEST(DialogsQtTest, TheFolderPickerNamesKindsAndDatesInPortuguese) {
  const TraducaoQt traducao(*QCoreApplication::instance());
  test::TempDir pasta;
  std::filesystem::create_directory(pasta.path() / "sub");
  test::WriteFile(pasta.path() / "nota.txt", "x");
  {
    QFile arquivo(QString::fromStdString((pasta.path() / "nota.txt").string()));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
    ASSERT_TRUE(arquivo.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)),
                                    QFileDevice::FileModificationTime));
  }
  QString tipo, data;
  bool visto = false;
  int voltas = 0;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [&] {
    auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialogo) return;
    auto* arquivos = dialogo->findChild<QFileSystemModel*>();
    QAbstractProxyModel* modelo = dialogo->proxyModel();
    // Ten seconds at most: a dialog that never shows what is looked for is closed all the same.
    if (++voltas > 500) {
      timer->stop();
      timer->deleteLater();
      dialogo->reject();
      return;
    }
    if (!arquivos || !modelo) return;
    const QModelIndex raiz = arquivos->index(QString::fromStdString(pasta.path().string()));
    const QModelIndex sub =
        arquivos->index(QString::fromStdString((pasta.path() / "sub").string()));
    const QModelIndex nota =
        arquivos->index(QString::fromStdString((pasta.path() / "nota.txt").string()));
    if (arquivos->rowCount(raiz) < 2) return;
    timer->stop();
    timer->deleteLater();
    visto = true;
    tipo = modelo->mapFromSource(sub.siblingAtColumn(2)).data().toString();
    data = modelo->mapFromSource(nota.siblingAtColumn(3)).data().toString();
    dialogo->reject();
  });
  timer->start(20);
  QWidget* janela = nullptr;
  DialogsQt dialogs(janela);
  EXPECT_FALSE(dialogs.escolherArquivo(pasta.path(), "Todos (*)").has_value());
  ASSERT_TRUE(visto);
  EXPECT_EQ(tipo.toStdString(), "Pasta");
  EXPECT_EQ(data.toStdString(), "05/03/2024 14:07");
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

// The box a start waits in: it closes by itself once what it waits for is there, and the
// operator gives up with "Cancelar" (or Escape). Shown before the program has a window, it and
// every other box stay over the windows of other programs: the window a refused start calls
// forward would cover it, and the operator would not see why nothing starts.
TEST(DialogsQtTest, AWaitEndsWhenReadyOrGivenUpAndABoxWithoutAWindowStaysOnTop) {
  QWidget* janela = nullptr;
  DialogsQt dialogs(janela);
  struct Visto {
    std::vector<std::string> legendas;
    bool sobreTudo = false;
  };
  const auto olhar = [](Visto& visto, QMessageBox* caixa) {
    for (QAbstractButton* b : caixa->buttons()) visto.legendas.push_back(b->text().toStdString());
    visto.sobreTudo = caixa->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  };
  bool pronto = false;
  Visto esperando;
  QuandoAbrir([&](QMessageBox* caixa) {
    olhar(esperando, caixa);
    pronto = true;
  });
  EXPECT_TRUE(dialogs.aguardar("Aguarde", [&] { return pronto; }));
  EXPECT_THAT(esperando.legendas, testing::ElementsAre("Cancelar"));
  EXPECT_TRUE(esperando.sobreTudo);

  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape);
    QuandoAbrir([escape](QMessageBox* caixa) {
      if (escape) {
        QTest::keyClick(caixa, Qt::Key_Escape);
      } else {
        caixa->buttons().front()->click();
      }
    });
    EXPECT_FALSE(dialogs.aguardar("Aguarde", [] { return false; }));
  }

  Visto recusa;
  QuandoAbrir([&](QMessageBox* caixa) {
    olhar(recusa, caixa);
    caixa->accept();
  });
  dialogs.mensagem("O aplicativo já está aberto nesta pasta de trabalho");
  EXPECT_TRUE(recusa.sobreTudo);
}

}  // namespace
}  // namespace jox
