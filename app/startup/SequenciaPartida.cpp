#include "app/startup/SequenciaPartida.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/core/AppCore.h"
#include "app/core/DataHoraRede.h"
#include "app/core/Encerramento.h"
#include "app/core/Fabricante.h"
#include "app/core/LinkDownload.h"
#include "app/startup/AvisoLegal.h"
#include "app/startup/ConsultaCadastroErp.h"
#include "app/startup/PassagensPartida.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;
using T = Temporizador;

constexpr Controle kLampadasPipeline[] = {C::OK_ASS,  C::OK_XML, C::OK_VALIDOU, C::OK_TXRX,
                                          C::OK_DANFE, C::OK_EMAIL, C::OK_TX};

// A lamp of the start-up frame (and the one beside it): one pixel a tick, a jump from 2 to 20;
// true once past 28.
bool AvancarLampada(AppState& estado, Controle lampada, std::optional<Controle> par = std::nullopt) {
  int w = estado.width(lampada) + 1;
  if (w == 2) w = 20;
  estado.setWidth(lampada, w);
  if (par) estado.setWidth(*par, w);
  return w > 28;
}

}  // namespace

void SequenciaPartida::FormShow() {
  auto& portas = core_.portas;
  auto& estado = core_.estado;
  // A program started with the desktop may come before the network: the internet probe waits
  // for it, and only then says that there is none.
  if (!rede_.status.Connected())
    portas.log.linha("internet: nenhuma interface de rede ativa; a sonda esperará pela rede");
  if (!core_.inicializacao.FormShow()) return;
  consulta_.limparArquivosAntigos();
  portas.waiter.bombear();
  // From here the bulletin is fetched beside the rest of the start-up.
  estado.setTimerOn(T::T_VIA, true);
  for (Controle c : {C::OK_NET, C::OK_CADEADO, C::OK_CON, C::OK_VAL}) estado.setWidth(c, 0);
  estado.setText(C::L_JOXV2, estado.text(C::L_VERSAO));
  // The signing library of the original platform: on this one the certificate store needs no
  // installation, so the setting is only kept.
  if (UpperCase(estado.text(C::E_CAPICOM)) == "S")
    portas.log.linha("CAPICOM: nada a instalar nesta plataforma");
  const std::string conexao = estado.text(C::E_CONEXAO);
  if (conexao == "0" || conexao == "2") {
    if (conexao == "0") estado.setText(C::E_CONEXAO, "1");
    portas.janela.definirAlpha(0);
    core_.aparencia.realcar();
    B_RUNClick();
  }
}

void SequenciaPartida::B_RUNClick() {
  auto& estado = core_.estado;
  core_.zelt.Configuracoes().WebServices().SetUF(estado.text(C::E_NETUF));
  estado.setTimerOn(T::T_PNET, true);
  estado.setVisible(C::P_RUN, false);
  estado.setVisible(C::P_NFE, false);
  core_.aparencia.definirLargura(AparenciaJanela::kPartidaLargura);
  core_.portas.waiter.bombear();
}

bool SequenciaPartida::internetAlcancavel() {
  for (const std::string& site : rede_.config.sitesTeste) {
    try {
      rede_.get(site, true);
      return true;  // any answer: the site was reached
    } catch (const HttpError& e) {
      core_.portas.log.linha("internet: " + site + ": " + e.what());
    }
  }
  return false;
}

void SequenciaPartida::T_PNETTimer() {
  auto& estado = core_.estado;
  core_.portas.waiter.bombear();
  if (sondaFalhouEm_) {
    aguardarInternet();
    return;
  }
  estado.setValue(C::P_NET, estado.value(C::P_NET) + 1);
  if (estado.value(C::P_NET) == 1) {
    estado.setTimerOn(T::T_PNET, false);
    if (!internetAlcancavel()) {
      // Tried again for a while: the network may come up after the program started.
      sondaFalhouEm_ = core_.portas.relogio.monotonico();
      proximaSonda_ = *sondaFalhouEm_ + kIntervaloSonda;
      // The bulletin's fetch waits for the internet too, so its own failure does not come first.
      boletimSuspenso_ = estado.timerOn(T::T_VIA);
      estado.setTimerOn(T::T_VIA, false);
      estado.setTimerOn(T::T_PNET, true);
      aguardarInternet();
      return;
    }
    internetConfirmada();
  }
  if (estado.value(C::P_NET) >= 60) {
    estado.setTimerOn(T::T_PNET, false);
    estado.setTimerOn(T::T_NET, true);
  }
}

void SequenciaPartida::internetConfirmada() {
  auto& estado = core_.estado;
  estado.setText(C::L_NET, "");
  if (boletimSuspenso_) estado.setTimerOn(T::T_VIA, true);
  boletimSuspenso_ = false;
  estado.setTimerOn(T::T_PNET, true);
  estado.setTimerOn(T::T_DEDO, true);
}

void SequenciaPartida::aguardarInternet() {
  auto& estado = core_.estado;
  auto& relogio = core_.portas.relogio;
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  const auto agora = relogio.monotonico();
  if (agora < proximaSonda_) {
    const auto faltam =
        duration_cast<seconds>(proximaSonda_ - agora + std::chrono::milliseconds(999));
    estado.setText(C::L_NET, "Sem conexão com a Internet: nova tentativa em " +
                                 std::to_string(faltam.count()) + " s (tentando por até " +
                                 std::to_string(kEsperaInternet.count()) + " s) ...");
    return;
  }
  estado.setTimerOn(T::T_PNET, false);
  estado.setText(C::L_NET, "Tentando a conexão com a Internet ...");
  core_.portas.waiter.bombear();
  if (internetAlcancavel()) {
    core_.portas.log.linha(
        "internet: alcançada depois de " +
        std::to_string(duration_cast<seconds>(relogio.monotonico() - *sondaFalhouEm_).count()) +
        " s de espera");
    sondaFalhouEm_.reset();
    internetConfirmada();
    return;
  }
  const auto depois = relogio.monotonico();
  if (depois - *sondaFalhouEm_ >= kEsperaInternet) {
    sondaFalhouEm_.reset();
    estado.setVisible(C::X_NET, true);
    estado.setText(C::L_NET, "");
    // With no interface up either, the show event's own words say it.
    EncerrarPrograma(core_.ctx, rede_.status.Connected()
                                    ? "Sem conexão com a Internet !!! "
                                    : "O aplicativo não pode ser executado, sem a conexão com a "
                                      "Internet.");
    return;
  }
  proximaSonda_ = depois + kIntervaloSonda;
  estado.setTimerOn(T::T_PNET, true);
}

void SequenciaPartida::T_NETTimer() {
  auto& estado = core_.estado;
  if (!AvancarLampada(estado, C::OK_NET, C::OK_CADEADO)) return;
  estado.setTimerOn(T::T_NET, false);
  estado.setTimerOn(T::T_PCON, true);
}

void SequenciaPartida::T_VALTimer() {
  auto& estado = core_.estado;
  auto& portas = core_.portas;
  if (!AvancarLampada(estado, C::OK_VAL)) return;
  portas.waiter.bombear();
  // From here the program ends only through the exit button.
  portas.janela.removerIconesDaBorda();
  estado.setTimerOn(T::T_VAL, false);
  core_.aparencia.esmaecer();
  for (Controle c : kLampadasPipeline) estado.setWidth(c, 0);
  estado.setVisible(C::L_XVALIDA, false);
  estado.setVisible(C::P_NFE, true);
  // A production document's backup copy never goes to the maker.
  if (estado.checked(C::R_AMBPROD) && LowerCase(Trim(estado.text(C::E_EMAILBKP))) == kEmailSuporteFabricante)
    estado.setText(C::E_EMAILBKP, "");
  portas.waiter.pausar(100);
  core_.aparencia.redimensionar(AparenciaJanela::kPrincipalLargura, AparenciaJanela::kPrincipalAltura);
  core_.aparencia.realcar();
  const std::filesystem::path pasta = estado.text(C::E_CAMINHOEXE);
  estado.setText(C::E_PATHLOGO, (pasta / "Logo.jpg").string());
  estado.setText(C::E_PATHLOGOC, (pasta / "LogoC.jpg").string());
  estado.setText(C::E_PATHMARCADAGUA, (pasta / "Marcadagua.jpg").string());
  // A working folder without schema files gets the set installed with the program, so the check
  // below asks only for a newer set the bulletin announces.
  if (passagens_.schemasDoPrograma) passagens_.schemasDoPrograma();
  verificarSchemas();
  if (estado.value(C::S_AVLQTD) > 0) aviso_.mostrar();
  core_.certificado.CERTVEVENC();
  estado.setTimerOn(T::T_12, true);
  painelAberto_ = true;
}

void SequenciaPartida::pedidoDeFechamento() {
  // Before the main panel the settings were not all read, or not yet the company's: the file on
  // disk stays as it is.
  if (!painelAberto_) return;
  // Leaving from the settings page: its settings as its return button would leave them.
  if (core_.estado.visible(C::P_CONFIG)) core_.configuracao.aoSairDaPagina();
  core_.estado.setText(C::E_CONEXAO, "1");
  core_.config.GrvConfig();
}

void SequenciaPartida::verificarSchemas() {
  auto& estado = core_.estado;
  const std::string conexao = estado.text(C::E_CONEXAO);
  if (conexao != "1" && conexao != "2") return;
  // A bulletin that names no schema version announces no set newer than the one in place.
  if (!Informado(estado, C::E_SCHEMAS)) return;
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(estado.text(C::E_PATHSCHEMAS)) / estado.text(C::E_SCHEMAS), ec))
    return;
  // Schemas of a version not yet released are not asked for.
  const auto hoje = LerDataRede(core_.run.DataRede);
  const auto lancamento = LerDataRede(estado.text(C::E_NETDTVERSAO));
  if (!hoje || !lancamento || *hoje < *lancamento) return;
  estado.setVisible(C::P_SCHEMAS, true);
  estado.setVisible(C::P_AVSCHEMAS, true);
  estado.setVisible(C::P_NFE, false);
}

void SequenciaPartida::B_SAIRClick() {
  auto& estado = core_.estado;
  auto& portas = core_.portas;
  auto& aparencia = core_.aparencia;
  const int passo = std::max(1, estado.value(C::S_VTT));
  estado.setText(C::E_CONEXAO, "1");  // the next start waits for the start button
  aparencia.esmaecer(2 * passo);
  portas.waiter.pausar(500);
  estado.setVisible(C::P_OBRIGADO, true);
  portas.waiter.bombear();
  aparencia.realcar(2 * passo);
  core_.config.GrvConfig();
  portas.waiter.pausar(1000);
  constexpr std::pair<Controle, const char*> kDespedida[] = {
      {C::L_OBR1, "Encerrando a sessão ... OK!"},
      {C::L_OBR2, "Finalizando a conexão ... OK!"},
      {C::L_OBR3, "Fechando as bibliotecas ... OK!"}};
  for (const auto& [rotulo, texto] : kDespedida) {
    estado.setText(rotulo, texto);
    estado.setColor(rotulo, kCorVermelha);
    portas.waiter.bombear();
    portas.waiter.pausar(1500);
  }
  aparencia.esmaecer();
  portas.janela.fechar();
}

}  // namespace jox
