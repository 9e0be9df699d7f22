#pragma once

#include "app/IClipboard.h"
#include "app/IDialogs.h"
#include "app/IFormulariosImpressos.h"
#include "app/IJanela.h"
#include "app/ILog.h"
#include "app/INetworkClock.h"
#include "app/IProcessLauncher.h"
#include "app/IRemovableDrives.h"
#include "app/IRotaNFSe.h"
#include "app/IScreenCapture.h"
#include "app/ITelasEventos.h"
#include "app/IUrlOpener.h"
#include "app/IWaiter.h"

namespace jox {

// Everything the window's logic reaches outside itself. The screen gives the real ones, tests
// recording ones. The last three are filled as their parts of the program join.
struct Portas {
  IDialogs& dialogs;
  IWaiter& waiter;
  INetworkClock& relogio;
  IScreenCapture& captura;
  IProcessLauncher& processos;
  IUrlOpener& enderecos;
  IRemovableDrives& unidades;
  IClipboard& clipboard;
  IJanela& janela;
  ILog& log;
  IFormulariosImpressos* formularios = nullptr;
  ITelasEventos* telasEventos = nullptr;
  IRotaNFSe* rotaNFSe = nullptr;
};

}  // namespace jox
