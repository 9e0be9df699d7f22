#pragma once

#include <chrono>
#include <functional>

#include "app/core/AppContext.h"
#include "model/DateTime.h"

namespace jox {

class ArvorePastas;
class ConsultaCadastroErp;
class VerificacaoCertificado;

// The network clock of the main panel, one tick a second: the network date and time on L_HORA,
// the date rolled at midnight (then the certificate checked and the new day's folders built),
// the support tool's wait, and the ERP's queries while no document is in the pipeline.
// The time is counted from the steady clock since the last time source set it, so a tick lost
// while the window was blocked loses no time, every midnight rolls, and a roll put off while a
// document was in the pipeline comes at the first tick after it.
class RelogioRede {
 public:
  RelogioRede(AppContext& ctx, ArvorePastas& pastas, VerificacaoCertificado& certificado,
              ConsultaCadastroErp& consulta)
      : ctx_(ctx), pastas_(pastas), certificado_(certificado), consulta_(consulta) {}

  // From now on the clock runs from DataRede and HoraRede as a time source just left them.
  void acertar() { acertar(ctx_.portas.relogio.monotonico()); }
  // The same for DataRede and HoraRede that held at the steady instant `desde`.
  void acertar(std::chrono::steady_clock::time_point desde);
  // The tick of T_12.
  void T_12Timer();

  // Each tick hands over to the support tool's wait (its countdown belongs to the support panel).
  std::function<void()> esperaSuporte;

 private:
  AppContext& ctx_;
  ArvorePastas& pastas_;
  VerificacaoCertificado& certificado_;
  ConsultaCadastroErp& consulta_;
  bool acertado_ = false;
  TDateTime base_ = 0;
  std::chrono::steady_clock::time_point marco_{};
};

}  // namespace jox
