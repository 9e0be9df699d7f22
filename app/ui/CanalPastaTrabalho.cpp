#include "app/ui/CanalPastaTrabalho.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLocalSocket>
#include <QWidget>

#include "app/core/TravaPastaTrabalho.h"

namespace jox {

namespace {

// Long enough for a program busy in a step to take the call; the refused start waits no longer.
constexpr int kEsperaChamadaMs = 2000;

}  // namespace

CanalPastaTrabalho::CanalPastaTrabalho(const std::filesystem::path& pasta) : nome_(nome(pasta)) {
  servidor_.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&servidor_, &QLocalServer::newConnection, &servidor_, [this] {
    while (QLocalSocket* chamada = servidor_.nextPendingConnection()) {
      chamada->disconnectFromServer();
      chamada->deleteLater();
    }
    if (aoChamar_) aoChamar_();
  });
}

QString CanalPastaTrabalho::nome(const std::filesystem::path& pasta) {
  const QByteArray real = QByteArray::fromStdString(TravaPastaTrabalho::pastaReal(pasta).string());
  // A digest keeps the name short (a local socket's path is limited) and free of the folder's
  // own characters.
  return QStringLiteral("joxplau-") +
         QString::fromLatin1(
             QCryptographicHash::hash(real, QCryptographicHash::Sha256).toHex().left(32));
}

bool CanalPastaTrabalho::escutar(std::function<void()> aoChamar) {
  aoChamar_ = std::move(aoChamar);
  // A socket left by a program that was killed: only the folder's holder gets here, so no
  // running program listens under the name.
  QLocalServer::removeServer(nome_);
  return servidor_.listen(nome_);
}

bool CanalPastaTrabalho::chamar(const std::filesystem::path& pasta) {
  QLocalSocket chamada;
  chamada.connectToServer(nome(pasta));
  if (!chamada.waitForConnected(kEsperaChamadaMs)) return false;
  chamada.write("1");
  chamada.waitForBytesWritten(kEsperaChamadaMs);
  chamada.disconnectFromServer();
  return true;
}

void CanalPastaTrabalho::trazerParaFrente(QWidget& janela) {
  janela.setWindowState((janela.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  janela.show();
  janela.raise();
  janela.activateWindow();
  // A box or dialog the window waits on comes up over it: raised alone, the window would hide
  // what it waits for, and the operator could answer neither.
  if (QWidget* caixa = QApplication::activeModalWidget(); caixa && caixa != &janela) {
    caixa->raise();
    caixa->activateWindow();
  }
}

}  // namespace jox
