#include "app/ui/CanalPastaTrabalho.h"

#include <QApplication>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <system_error>

#include "platform/Hash.h"

namespace jox {

namespace {

// The folder by its real path (the links on the way resolved): one name for one folder, whichever
// path led to it.
std::filesystem::path PastaReal(const std::filesystem::path& pasta) {
  std::error_code erro;
  const std::filesystem::path real = std::filesystem::canonical(pasta, erro);
  return erro ? pasta.lexically_normal() : real;
}

}  // namespace

CanalPastaTrabalho::CanalPastaTrabalho(const std::filesystem::path& pasta) : nome_(nome(pasta)) {
  servidor_.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&servidor_, &QLocalServer::newConnection, &servidor_, [this] {
    while (QLocalSocket* chamada = servidor_.nextPendingConnection()) {
      QObject::connect(chamada, &QLocalSocket::disconnected, chamada, &QObject::deleteLater);
      if (aoChamar_) aoChamar_();
      // Answered at the loop's next turn, once the window's own requests have gone out: the
      // caller shows its box after the answer, over the window.
      QTimer::singleShot(0, chamada, [chamada] {
        if (chamada->state() == QLocalSocket::ConnectedState) chamada->write("A");
        chamada->disconnectFromServer();
      });
    }
  });
}

QString CanalPastaTrabalho::nome(const std::filesystem::path& pasta) {
  // A digest keeps the name short (a local socket's path is limited) and free of the folder's
  // own characters.
  const std::string digesto = ToHex(Sha256(PastaReal(pasta).string())).substr(0, 32);
  return QStringLiteral("joxplau-") + QString::fromLatin1(digesto.data(), 32);
}

bool CanalPastaTrabalho::escutar(std::function<void()> aoChamar) {
  aoChamar_ = std::move(aoChamar);
  // A socket left by a program that was killed: only the folder's holder gets here, so no
  // running program listens under the name.
  QLocalServer::removeServer(nome_);
  return servidor_.listen(nome_);
}

bool CanalPastaTrabalho::chamar(const std::filesystem::path& pasta,
                                std::chrono::milliseconds espera) {
  const int ms = static_cast<int>(espera.count());
  QLocalSocket chamada;
  chamada.connectToServer(nome(pasta));
  if (!chamada.waitForConnected(ms)) return false;
  chamada.write("1");
  chamada.waitForBytesWritten(ms);
  const bool atendida = chamada.waitForReadyRead(ms) && chamada.bytesAvailable() > 0;
  chamada.disconnectFromServer();
  return atendida;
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
