#pragma once

#include "app/startup/AcessoRede.h"

namespace jox {

class AppCore;
class AvisoLegal;
class ConsultaCadastroErp;

// The program's start and its ordered exit: the show event (network check, configuration,
// stale ERP files, the bulletin's fetch, the start by itself after a first run or a switch to
// the secondary), the start button, the internet probe with its lamps, the opening of the main
// panel (schema check, legal notice, certificate, clock), and the exit button.
class SequenciaPartida {
 public:
  SequenciaPartida(AppCore& core, AcessoRede& rede, ConsultaCadastroErp& consulta, AvisoLegal& aviso)
      : core_(core), rede_(rede), consulta_(consulta), aviso_(aviso) {}

  void FormShow();
  // The start button (and the start by itself).
  void B_RUNClick();
  void T_PNETTimer();
  void T_NETTimer();
  void T_VALTimer();
  void B_SAIRClick();

 private:
  // Whether either public site answered.
  bool internetAlcancavel();
  void verificarSchemas();

  AppCore& core_;
  AcessoRede& rede_;
  ConsultaCadastroErp& consulta_;
  AvisoLegal& aviso_;
};

}  // namespace jox
