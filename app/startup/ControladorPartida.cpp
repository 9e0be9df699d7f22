#include "app/startup/ControladorPartida.h"

#include "app/core/AppCore.h"

namespace jox {

namespace {

using T = Temporizador;

}  // namespace

ControladorPartida::ControladorPartida(AppCore& core, AcessoRede redeDada)
    : rede(redeDada),
      consultaErp(core.ctx),
      relogio(core.ctx, core.pastas, core.certificado, consultaErp),
      hora(core.ctx, rede, relogio, core.config),
      boletim(core.ctx, rede, core.config, hora, core.pastas, passagens),
      letreiro(core.ctx, rede),
      aviso(core.ctx, core.aparencia, passagens),
      sequencia(core, rede, consultaErp, aviso, passagens) {
  ILog& log = core.portas.log;
  AppState& estado = core.estado;
  // The maker's servers the build named; where it named none, the bulletin installed beside the
  // program, which offers no update, no ticker and no token.
  const std::string instalado =
      EnderecoDeArquivo(core.portas.processos.esteExecutavel().parent_path() / kBoletimDoPrograma);
  constexpr Controle kEnderecos[] = {Controle::E_GETPRIMARIO, Controle::E_GETPRIMARIOT1,
                                     Controle::E_GETPRIMARIOT2, Controle::E_GETSECUNDARIO};
  for (std::size_t i = 0; i < rede.config.boletim.size(); ++i)
    if (estado.text(kEnderecos[i]).empty())
      estado.setText(kEnderecos[i],
                     rede.config.boletim[i].empty() ? instalado : rede.config.boletim[i]);

  // Until their parts join, the hand-overs say where the start-up passed and go on.
  passagens.VERIFICAVERSAO = [&log, &estado] {
    log.linha("VERIFICAVERSAO: verificação de versão ainda não disponível");
    estado.setTimerOn(T::T_CON, true);
  };
  passagens.T_CON = [&log, &estado] {
    log.linha("T_CON: manual e ferramentas de suporte ainda não disponíveis");
    estado.setTimerOn(T::T_CON, false);
    estado.setTimerOn(T::T_VAL, true);
  };
  passagens.EMAILJOX = [&log](const std::string& assunto, const std::string&) {
    log.linha("EMAILJOX: email de suporte ainda não disponível (" + assunto + ")");
    return false;
  };
  relogio.esperaSuporte = [this] {
    if (passagens.esperaSuporte) passagens.esperaSuporte();
  };

  core.registrarPasso(T::T_FAROL, Dono::Operador, [this] { boletim.T_FAROLTimer(); });
  core.registrarPasso(T::T_VIA, Dono::Operador, [this] { boletim.T_VIATimer(); });
  core.registrarPasso(T::T_PCON, Dono::Operador, [this] { boletim.T_PCONTimer(); });
  core.registrarPasso(T::T_PNET, Dono::Operador, [this] { sequencia.T_PNETTimer(); });
  core.registrarPasso(T::T_NET, Dono::Operador, [this] { sequencia.T_NETTimer(); });
  core.registrarPasso(T::T_CON, Dono::Operador, [this] { passagens.T_CON(); });
  core.registrarPasso(T::T_VAL, Dono::Operador, [this, &estado] {
    const bool ligado = estado.timerOn(T::T_VAL);
    sequencia.T_VALTimer();
    // The step turns itself off when the main panel opens.
    if (ligado && !estado.timerOn(T::T_VAL) && passagens.painelAberto) passagens.painelAberto();
  });
  // The clock and the ticker stay on: a tick that fails leaves the next one to run.
  core.registrarPasso(
      T::T_12, Dono::Operador, [this] { relogio.T_12Timer(); }, Agenda::Periodica);
  core.registrarPasso(
      T::T_ATUMENS, Dono::Operador, [this] { letreiro.T_ATUMENSTimer(); }, Agenda::Periodica);
}

}  // namespace jox
