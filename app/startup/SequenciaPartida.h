#pragma once

#include <chrono>
#include <optional>

#include "app/startup/AcessoRede.h"

namespace jox {

class AppCore;
class AvisoLegal;
class ConsultaCadastroErp;
struct PassagensPartida;

// The program's start and its ordered exit: the show event (network check, configuration,
// stale ERP files, the bulletin's fetch, the start by itself after a first run or a switch to
// the secondary), the start button, the internet probe with its lamps, the opening of the main
// panel (the program's own schema set, schema check, legal notice, certificate, clock), the exit
// button, and a close request from outside the program.
class SequenciaPartida {
 public:
  // A failed internet probe is tried again every kIntervaloSonda until kEsperaInternet have
  // passed since its first failure; the window counts the wait down.
  static constexpr std::chrono::seconds kIntervaloSonda{5};
  static constexpr std::chrono::seconds kEsperaInternet{60};

  SequenciaPartida(AppCore& core, AcessoRede& rede, ConsultaCadastroErp& consulta,
                   AvisoLegal& aviso, PassagensPartida& passagens)
      : core_(core), rede_(rede), consulta_(consulta), aviso_(aviso), passagens_(passagens) {}

  void FormShow();
  // The start button (and the start by itself).
  void B_RUNClick();
  void T_PNETTimer();
  void T_NETTimer();
  void T_VALTimer();
  void B_SAIRClick();
  // A close the program did not ask for (the window manager, the desktop's logout): once the
  // main panel has opened, the exit's write of config.jox, so nothing set today is lost; before
  // it, nothing is written.
  void pedidoDeFechamento();

 private:
  // Whether either public site answered.
  bool internetAlcancavel();
  // A tick of the probe's timer while it waits to try again.
  void aguardarInternet();
  // The probe reached a site: the lamps and the bulletin's fetch go on.
  void internetConfirmada();
  void verificarSchemas();

  AppCore& core_;
  AcessoRede& rede_;
  ConsultaCadastroErp& consulta_;
  AvisoLegal& aviso_;
  PassagensPartida& passagens_;
  bool painelAberto_ = false;
  // Since when the probe has failed, while it is tried again; when it tries next.
  std::optional<std::chrono::steady_clock::time_point> sondaFalhouEm_;
  std::chrono::steady_clock::time_point proximaSonda_{};
  // The bulletin's fetch was held while the probe waits.
  bool boletimSuspenso_ = false;
};

}  // namespace jox
