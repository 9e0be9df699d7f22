#pragma once

#include "app/startup/AcessoRede.h"
#include "app/startup/AvisoLegal.h"
#include "app/startup/Boletim.h"
#include "app/startup/ConsultaCadastroErp.h"
#include "app/startup/HoraDaRede.h"
#include "app/startup/Letreiro.h"
#include "app/startup/PassagensPartida.h"
#include "app/startup/RelogioRede.h"
#include "app/startup/SequenciaPartida.h"

namespace jox {

class AppCore;

// The start-up and everything that runs beside the main panel from then on: the start-up chain
// and exit, the maker's bulletin, network time, the network clock with the ERP's queries and the
// maker's message ticker, wired together and to the window's timers.
class ControladorPartida {
 public:
  ControladorPartida(AppCore& core, AcessoRede rede);
  ControladorPartida(const ControladorPartida&) = delete;
  ControladorPartida& operator=(const ControladorPartida&) = delete;

  AcessoRede rede;
  PassagensPartida passagens;
  ConsultaCadastroErp consultaErp;
  RelogioRede relogio;
  HoraDaRede hora;
  Boletim boletim;
  Letreiro letreiro;
  AvisoLegal aviso;
  SequenciaPartida sequencia;
};

}  // namespace jox
