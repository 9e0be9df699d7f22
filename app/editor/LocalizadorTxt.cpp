#include "app/editor/LocalizadorTxt.h"

#include "app/core/AppCore.h"
#include "app/editor/EditorTxt.h"
#include "model/TextFile.h"

namespace jox {

using C = Controle;

LocalizadorTxt::LocalizadorTxt(AppCore& core, EditorTxt& editor) : core_(core), editor_(editor) {
  core_.registrarPasso(Temporizador::T_DEDO, Dono::Operador, [this] { T_DEDOTimer(); });
}

void LocalizadorTxt::VESEMOSTRADEDO() {
  AppState& e = core_.estado;
  leitura_ = LocalizarRejeicao(SplitTextLines(e.text(C::M_ERROS)));
  if (!leitura_.encontrado) {
    core_.portas.dialogs.mensagem(kLocalizacaoNaoEncontrada);
    return;
  }
  animacao_ = AnimacaoDedo{};
  animacao_.passo = leitura_.PassoDedo;
  animacao_.topo = leitura_.topoDedo;
  e.setValue(C::DEDO, animacao_.topo);
  e.setVisible(C::P_FERRJOX, true);
  e.setTimerOn(Temporizador::T_DEDO, true);
}

void LocalizadorTxt::T_DEDOTimer() {
  core_.portas.waiter.bombear();
  animacao_ = TickDedo(animacao_);
  core_.estado.setValue(C::DEDO, animacao_.topo);
  if (!animacao_.ligado) core_.estado.setTimerOn(Temporizador::T_DEDO, false);
}

void LocalizadorTxt::abrirNoCampoDoErro() {
  AppState& e = core_.estado;
  e.setVisible(C::P_FERRJOX, false);
  e.setVisible(C::M_ERROS, false);
  EditorRegistros& editor = editor_.editor();
  editor.definirExibicao(true);
  editor.mostrarLinha(2);
  const TxtSession& txt = core_.txt;
  const CampoDoErro campo = ProcurarCampoDoErro(LinhasTxt(txt.memo()), leitura_);
  editor.definirCursor(campo.linha);
  if (!campo.encontrado) {
    editor_.sincronizar();
    core_.portas.dialogs.mensagem(campo.mensagem);
    return;
  }
  editor.definirPagina(0);
  editor_.abrirSobreTexto();
  core_.portas.waiter.bombear();
  editor.abrirNoCampo(campo.linha, campo.posicao, campo.mensagem);
  editor_.sincronizar();
}

}  // namespace jox
