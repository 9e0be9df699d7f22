/*
 * Leads the operator from an error text to the field it is about. VESEMOSTRADEDO interprets
 * M_ERROS, keeps the result together with the input the chain had read, and starts the timer that
 * animates the pointer. abrirNoCampoDoErro later uses both: it reloads that input, searches it and
 * opens the editor on the field. The search is refused when the file no longer holds the same
 * bytes, since the error could then point at the wrong line.
 */
#include "app/editor/LocalizadorTxt.h"

#include "app/core/AppCore.h"
#include "app/editor/EditorTxt.h"
#include "model/TextFile.h"
#include "platform/FileBytes.h"

namespace jox {

using C = Controle;

LocalizadorTxt::LocalizadorTxt(AppCore& core, EditorTxt& editor) : core_(core), editor_(editor) {
  core_.registrarPasso(Temporizador::T_DEDO, Dono::Operador, [this] { T_DEDOTimer(); });
}

void LocalizadorTxt::VESEMOSTRADEDO() {
  AppState& e = core_.estado;
  leitura_ = LocalizarRejeicao(SplitTextLines(e.text(C::M_ERROS)));
  entrada_ = editor_.cadeia().entradaLida();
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

// Path and bytes must both match, so the same file read again by the chain with other content
// gives false.
bool LocalizadorTxt::apontaParaCadeia() const {
  if (!core_.estado.visible(C::P_FERRJOX) || !entrada_) return false;
  const auto& daCadeia = editor_.cadeia().entradaLida();
  return daCadeia && daCadeia->caminho == entrada_->caminho && daCadeia->bytes == entrada_->bytes;
}

void LocalizadorTxt::T_DEDOTimer() {
  core_.portas.waiter.bombear();
  animacao_ = TickDedo(animacao_);
  core_.estado.setValue(C::DEDO, animacao_.topo);
  // The timer runs until TickDedo reports the animation finished, then is switched off here.
  if (!animacao_.ligado) core_.estado.setTimerOn(Temporizador::T_DEDO, false);
}

bool LocalizadorTxt::carregarEntrada() {
  // Without a recorded input there is nothing to compare, and the search uses the working text as
  // it stands.
  if (!entrada_) return true;
  const std::filesystem::path& arquivo = entrada_->caminho;
  const std::string documento =
      "O arquivo " + arquivo.filename().string() +
      (entrada_->numero > 0 ? " da N.F.e. nº " + std::to_string(entrada_->numero) : std::string());
  ReadError erro;
  const auto agora = TryReadRegularFileBytes(arquivo, TxtSession::kMaxBytes, &erro);
  if (!agora && erro.kind == ReadError::Kind::Missing) {
    core_.portas.dialogs.mensagem(documento +
                                  " não está mais na pasta de entrada: o campo do erro não é "
                                  "procurado em outro arquivo.");
    return false;
  }
  const std::string mudou = documento +
                            " mudou depois do erro apontado: o campo do erro não é procurado "
                            "nele. Emita-o de novo para ver se o erro continua.";
  // A read that failed for a reason other than a missing file is told with this message too.
  if (!agora || *agora != entrada_->bytes) {
    core_.portas.dialogs.mensagem(mudou);
    return false;
  }
  try {
    // Loaded only after the bytes matched, so the refusals above leave the working text untouched.
    core_.txt.carregar(arquivo);
  } catch (const EFile& falha) {
    core_.portas.dialogs.mensagem(falha.what());
    return false;
  }
  // Read once more into the working text: still the text the failure was found in.
  if (core_.txt.lido() != entrada_->bytes) {
    core_.portas.dialogs.mensagem(mudou);
    return false;
  }
  return true;
}

void LocalizadorTxt::abrirNoCampoDoErro() {
  AppState& e = core_.estado;
  e.setVisible(C::P_FERRJOX, false);
  e.setVisible(C::M_ERROS, false);
  if (!carregarEntrada()) return;
  EditorRegistros& editor = editor_.editor();
  editor.definirExibicao(true);
  editor.mostrarLinha(2);
  const TxtSession& txt = core_.txt;
  const CampoDoErro campo = ProcurarCampoDoErro(LinhasTxt(txt.memo()), leitura_);
  // Moved even when the field was not found; in that case the message is shown without opening the
  // editor panel.
  editor.definirCursor(campo.linha);
  if (!campo.encontrado) {
    editor_.sincronizar();
    core_.portas.dialogs.mensagem(campo.mensagem);
    return;
  }
  editor.definirPagina(0);
  // The panel is made visible and pending messages are processed before the field is opened, so
  // its message comes up over the editor.
  editor_.abrirSobreTexto(true);
  core_.portas.waiter.bombear();
  editor.abrirNoCampo(campo.linha, campo.posicao, campo.mensagem);
  editor_.sincronizar();
}

}  // namespace jox
