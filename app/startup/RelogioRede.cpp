#include "app/startup/RelogioRede.h"

#include "app/core/ArvorePastas.h"
#include "app/core/DataHoraRede.h"
#include "app/core/VerificacaoCertificado.h"
#include "app/startup/ConsultaCadastroErp.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

void RelogioRede::acertar(std::chrono::steady_clock::time_point desde) {
  const auto& run = ctx_.run;
  // Before any network date the time alone is counted.
  base_ = LerDataRede(run.DataRede).value_or(0) + LerHoraRede(run.HoraRede).value_or(0);
  marco_ = desde;
  acertado_ = true;
}

void RelogioRede::T_12Timer() {
  auto& run = ctx_.run;
  auto& estado = ctx_.estado;
  if (!acertado_) {
    // Started before any time source: the clock counts from a second before this tick.
    acertar();
    marco_ -= std::chrono::seconds(1);
  }
  const auto passados = std::chrono::duration_cast<std::chrono::seconds>(
      ctx_.portas.relogio.monotonico() - marco_);
  const TDateTime agora = IncSecond(base_, passados.count());
  run.HoraRede = EscreverHoraRede(agora);
  estado.setText(C::L_HORA, run.DataRede + " " + run.HoraRede);

  // Midnight: the clock stops while the date turns and the certificate and the day's folders are
  // checked; this tick's label keeps the old date, the next one shows the new.
  const auto data = LerDataRede(run.DataRede);
  if (estado.text(C::E_DIANET) != "00" && estado.visible(C::P_PROCNFE) && data &&
      DateOf(agora) > *data) {
    estado.setTimerOn(Temporizador::T_12, false);
    estado.setVisible(C::P_PROCNFE, false);
    run.DataRede = EscreverDataRede(DateOf(agora));
    estado.setText(C::E_DIANET, run.DataRede.substr(0, 2));
    estado.setText(C::E_MESNET, run.DataRede.substr(3, 2));
    estado.setText(C::E_ANONET, run.DataRede.substr(6, 4));
    estado.setColor(C::L_HORA, kCorVermelha);
    certificado_.CERTVEVENC();
    ctx_.portas.waiter.bombear();
    pastas_.DTHRVEPASTAS();
    estado.setVisible(C::P_PROCNFE, true);
    estado.setTimerOn(Temporizador::T_12, true);
  }

  if (esperaSuporte) esperaSuporte();
  if (estado.visible(C::P_PROCNFE)) consulta_.atender();
}

}  // namespace jox
