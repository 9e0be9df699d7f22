#pragma once

#include "app/core/IClipboard.h"
#include "app/core/IDespertador.h"
#include "app/core/IDialogs.h"
#include "app/core/IFormulariosImpressos.h"
#include "app/core/IJanela.h"
#include "app/core/ILog.h"
#include "app/core/INetworkClock.h"
#include "app/core/IProcessLauncher.h"
#include "app/core/IRemovableDrives.h"
#include "app/core/IRotaNFSe.h"
#include "app/core/IScreenCapture.h"
#include "app/core/ITelasEventos.h"
#include "app/core/IUrlOpener.h"
#include "app/core/IWaiter.h"

namespace jox {

// Everything the window's logic reaches outside itself. The screen gives the real ones, tests
// recording ones. The printed forms and the two screens' ports are filled as their parts of the
// program join. Without a wake the steps that wait for a thread look at it on each tick.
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
  IDespertador* despertador = nullptr;
};

}  // namespace jox
