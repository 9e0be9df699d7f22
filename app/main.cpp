#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/program/Programa.h"
#include "app/ui/AplicacaoJox.h"
#include "app/ui/CanalPastaTrabalho.h"
#include "app/ui/F_PLAU.h"
#include "app/ui/PartidaNaPasta.h"
#include "app/ui/PortasQt.h"
#include "app/ui/TraducaoQt.h"

namespace {

// Qt aborts without a display; say why and how to run without one instead.
bool TemTela() {
  const char* plataforma = std::getenv("QT_QPA_PLATFORM");
  if (plataforma && *plataforma) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  if (!TemTela()) {
    std::fputs(
        "joxPlau: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Start it from a desktop session, or without a screen with:\n"
        "  QT_QPA_PLATFORM=offscreen build/default/app/joxplau\n",
        stderr);
    return 2;
  }
  jox::AplicacaoJox aplicacao(argc, argv);
  QApplication::setApplicationName(QStringLiteral("joxPlau"));
  const jox::TraducaoQt traducao(aplicacao);
  if (!traducao.traducoesDoQt())
    std::fputs("joxPlau: Qt's Portuguese translations are not installed; its dialogs stay in English.\n", stderr);
  jox::PortasQt portas;
  // The working folder is the process's current folder at start: config.jox and the folder
  // tree live there.
  const std::filesystem::path pasta = std::filesystem::current_path();
  std::unique_ptr<jox::Programa> programa = jox::PartidaNaPasta::construir(
      portas.portas(), pasta, jox::PartidaNaPasta::porReinicio(argc, argv));
  if (!programa) return 1;
  // Held until the process ends: past the mail's and the printer's threads, which the ports and
  // the program still wait for as they are destroyed.
  programa->core.trava.manterAteOFim();
  jox::F_PLAU janela(*programa);
  portas.definirJanela(&janela);
  int resultado = 0;
  {
    // Answers while the window is open only: past the event loop a call would show the closed
    // window again while the program ends (and maybe waits on a box). A second start is refused
    // all the same.
    jox::CanalPastaTrabalho canal(pasta);
    if (!canal.escutar([&janela] { jox::CanalPastaTrabalho::trazerParaFrente(janela); }))
      std::fputs("joxPlau: a second start on this folder cannot call this window.\n", stderr);
    janela.show();
    resultado = aplicacao.exec();
    // From here the program only ends: a start on its folder is told so and waits for it.
    programa->core.trava.marcarFechamento();
  }
  // The mail and the print in flight end within one mail time-out; a print the printer still
  // holds then is left to the process's end, its mark keeping it owed for the next start.
  const bool terminados = programa->terminarTrabalhos();
  programa->aoFechar();
  if (!terminados) std::_Exit(resultado);
  return resultado;
}
