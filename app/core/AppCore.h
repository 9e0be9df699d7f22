#pragma once

#include <array>
#include <filesystem>
#include <functional>

#include "app/core/AparenciaJanela.h"
#include "app/core/AppContext.h"
#include "app/core/ArvorePastas.h"
#include "app/core/ConfigJox.h"
#include "app/core/Despacho.h"
#include "app/core/DocumentSession.h"
#include "app/core/Inicializacao.h"
#include "app/core/LimpezaPastas.h"
#include "app/core/PaginaConfiguracao.h"
#include "app/core/Reinicio.h"
#include "app/core/TelasCapturadas.h"
#include "app/core/TravaPastaTrabalho.h"
#include "app/core/VerificacaoCertificado.h"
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

  // The step a timer's tick runs, whose document it works on and how it comes back; a part of
  // the logic registers its own.
  void registrarPasso(Temporizador t, Dono dono, std::function<void()> passo,
                      Agenda agenda = Agenda::Unica);
  // One tick of the timer (the screen's QTimer calls this; tests call it directly), through the
  // dispatch with its owner's document in place. A step that fails is told; a step that comes
  // once has its timer turned off, a periodic one keeps it as the step left it (Despacho::passo);
  // what it owes stays on the disk for the next try.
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
  Portas portas;
  // Every event, timer and handler of the window reaches the logic through it.
  Despacho despacho;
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

  struct Passo {
    Dono dono = Dono::Operador;
    std::function<void()> acao;
    Agenda agenda = Agenda::Unica;
  };
  std::vector<Passo> passos_;
};

}  // namespace jox
