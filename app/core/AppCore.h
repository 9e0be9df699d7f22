#pragma once

#include <array>
#include <filesystem>
#include <functional>

#include "app/core/AparenciaJanela.h"
#include "app/core/AppContext.h"
#include "app/core/ArvorePastas.h"
#include "app/core/ConfigJox.h"
#include "app/core/DocumentSession.h"
#include "app/core/Inicializacao.h"
#include "app/core/LimpezaPastas.h"
#include "app/core/PaginaConfiguracao.h"
#include "app/core/Reinicio.h"
#include "app/core/TelasCapturadas.h"
#include "app/core/TravaPastaTrabalho.h"
#include "app/core/VerificacaoCertificado.h"
#include "app/core/WaiterDaCadeia.h"
#include "component/TZeltNFe.h"
#include "txt/LineSplitter.h"
#include "txt/TxtSession.h"

namespace jox {

// The main window's logic as one object: it owns the controls' state, the run's variables, the
// work buffer, the document component and every part of the logic, and gives each timer's tick
// to the step registered for it. The screen builds one over the real ports; tests over
// recording ones. A new part of the logic is one member here, constructed from ctx.
class AppCore {
 public:
  // `pastaTrabalho`: the process's current folder at start, where config.jox and the folder tree
  // live. Throws EPastaEmUso when another program holds that folder, ETravaPasta when it cannot
  // be taken; nothing of the folder is read or written then.
  AppCore(Portas portas, const std::filesystem::path& pastaTrabalho);
  AppCore(const AppCore&) = delete;
  AppCore& operator=(const AppCore&) = delete;

  // The step a timer's tick runs; a part of the logic registers its own.
  void registrarPasso(Temporizador t, std::function<void()> passo);
  // One tick of the timer (the screen's QTimer calls this; tests call it directly).
  void passo(Temporizador t);

  // First of all and released last: no part of the program reads or writes the working folder
  // unless this program alone holds it, and none still does once it is let go.
  TravaPastaTrabalho trava;
  AppState estado;
  RunState run;
  BufferLinhas memo;
  TxtSession txt;
  TZeltNFe zelt;
  OpcoesDANFE danfe;
  OpcoesDANFCe danfce;
  // The chain's own document, apart from what the operator's screens load meanwhile.
  DocumentSession documento;

 private:
  // The screen's pauses and pumps, with the chain's document aside while the window handles its
  // events.
  WaiterDaCadeia esperaDaCadeia_;

 public:
  Portas portas;
  AppContext ctx;

  AparenciaJanela aparencia;
  ConfigJox config;
  PaginaConfiguracao configuracao;
  ArvorePastas pastas;
  VerificacaoCertificado certificado;
  LimpezaPastas limpeza;
  TelasCapturadas capturas;
  Reinicio reinicio;
  Inicializacao inicializacao;

 private:
  void prepararComponente();

  std::vector<std::function<void()>> passos_;
};

}  // namespace jox
