#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "platform/IFolderWatch.h"

class QSocketNotifier;

namespace jox {

class AppCore;
class Emissao;

// The watch folder's notifications on the window's event loop: each batch the file system
// tells goes to the chain at once; the folder followed as the setting changes. Where the
// folder cannot be watched the chain's poller alone finds the files.
class VigiaPastaQt : public QObject {
 public:
  VigiaPastaQt(AppCore& core, Emissao& emissao, std::unique_ptr<IFolderWatch> vigia, QObject* pai);
  ~VigiaPastaQt() override;

 private:
  void vigiar();
  void ler();

  AppCore& core_;
  Emissao& emissao_;
  std::unique_ptr<IFolderWatch> vigia_;
  QSocketNotifier* aviso_ = nullptr;
  std::string pasta_;
  std::string semAviso_;  // the folder whose watch failed, told to the log
  int ouvinte_ = 0;
  int ouvinteTemporizador_ = 0;
};

}  // namespace jox
