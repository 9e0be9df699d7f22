#pragma once

#include <QLocalServer>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>

class QWidget;

namespace jox {

// The running program's answer to a second start on its working folder: it listens on a local
// socket named after the folder's real path (the same name whatever link led to it), and a start
// refused there calls it, so the operator finds the window that is already open. Only this
// user's programs reach it.
class CanalPastaTrabalho {
 public:
  explicit CanalPastaTrabalho(const std::filesystem::path& pasta);
  CanalPastaTrabalho(const CanalPastaTrabalho&) = delete;
  CanalPastaTrabalho& operator=(const CanalPastaTrabalho&) = delete;

  // Listens from now on; `aoChamar` runs on the event loop at each call. False when the socket
  // cannot be made: the program goes on, and a second start is refused all the same.
  bool escutar(std::function<void()> aoChamar);

  // The refused start: calls the program that holds that folder, and returns once it answered
  // that its window came forward, or once `espera` has passed (at each of connecting, writing and
  // reading: long enough for a program busy in a step to take the call). False when none
  // answered (it is still starting, it is busy, or it belongs to another user).
  static bool chamar(const std::filesystem::path& pasta,
                     std::chrono::milliseconds espera = std::chrono::milliseconds(2000));

  // The window restored if minimised, raised and given the focus.
  static void trazerParaFrente(QWidget& janela);

  // The socket's name for that folder.
  static QString nome(const std::filesystem::path& pasta);

 private:
  QString nome_;
  QLocalServer servidor_;
  std::function<void()> aoChamar_;
};

}  // namespace jox
