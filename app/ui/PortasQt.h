#pragma once

#include <memory>

#include "app/core/FormulariosImpressos.h"
#include "app/core/LogErroPadrao.h"
#include "app/core/Portas.h"
#include "app/core/RelogioDaMaquina.h"
#include "app/ui/ClipboardQt.h"
#include "app/ui/DespertadorQt.h"
#include "app/ui/DialogsQt.h"
#include "app/ui/JanelaQt.h"
#include "app/ui/PrintSinkQt.h"
#include "app/ui/ProcessLauncherQt.h"
#include "app/ui/RemovableDrivesQt.h"
#include "app/ui/ScreenCaptureQt.h"
#include "app/ui/UrlOpenerQt.h"
#include "app/ui/WaiterQt.h"
#include "reports/engine/ReportFonts.h"

class QWidget;

namespace jox {

// The real ports of the program, over the desktop; they reach the main window once it exists.
class PortasQt {
 public:
  PortasQt() = default;
  PortasQt(const PortasQt&) = delete;
  PortasQt& operator=(const PortasQt&) = delete;

  void definirJanela(QWidget* janela) { janela_ = janela; }
  Portas portas() {
    Portas p{dialogs_, waiter_, relogio_, captura_, processos_, enderecos_, unidades_,
             clipboard_, janelaQt_, log_};
    p.formularios = &formularios_;
    p.despertador = &despertador_;
    return p;
  }

 private:
  QWidget* janela_ = nullptr;
  DialogsQt dialogs_{janela_};
  WaiterQt waiter_;
  RelogioDaMaquina relogio_;
  ScreenCaptureQt captura_{janela_};
  ProcessLauncherQt processos_;
  UrlOpenerQt enderecos_;
  RemovableDrivesQt unidades_;
  ClipboardQt clipboard_;
  JanelaQt janelaQt_{janela_};
  LogErroPadrao log_;
  DespertadorQt despertador_;
  // The DANFE and the NFC-e receipt, printed through the system's printers.
  PrintSinkQt impressora_{janela_};
  FormulariosImpressos formularios_{impressora_, std::make_shared<ReportFonts>()};
};

}  // namespace jox
