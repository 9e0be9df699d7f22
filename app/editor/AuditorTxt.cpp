/*
 * Runs the audit over the working text and translates its result into editor position, panels and
 * messages. The same steps serve the operator's button and the importer; which of the two is meant
 * is told by whether the editor panel is already visible. Rewritten lines go into the working text
 * before anything is shown. Each kind of ending then has its own branch, and a faulty field falls
 * through to the common code at the end.
 */
#include "app/editor/AuditorTxt.h"

#include "app/editor/ControlesEditor.h"
#include "app/editor/EditorTxt.h"

namespace jox {

using C = Controle;
using Fim = ResultadoAuditoria::Fim;

namespace {

constexpr Controle kBotoesDefinicao[] = {
    C::R_DEF0,  C::R_DEF1,  C::R_DEF2,   C::R_DEF3,   C::R_DEF4,   C::R_DEF5,   C::R_DEF6,
    C::R_DEF7,  C::R_DEF8,  C::R_DEF40,  C::R_DEF41,  C::R_DEF50,  C::R_DEF60,  C::R_DEF90,
    C::R_DEF102, C::R_DEF103, C::R_DEF300, C::R_DEF400, C::R_DEF500, C::R_DEF900};

}  // namespace

void AuditorTxt::auditar() {
  EditorRegistros& editor = editor_.editor();
  BufferLinhas& memo = ctx_.txt.memo();
  editor.definirMaximoProgresso(memo.contagem() - 2);
  editor.definirPagina(0);
  editor.definirCursor(3);
  editor.definirCursor(2);
  // Must be read before mostrar, which itself turns P_REESCREVER on for most findings; read later,
  // an importer's run would pass for one from the editor.
  const ModoAuditoria modo =
      ctx_.estado.visible(C::P_REESCREVER) ? ModoAuditoria::Editor : ModoAuditoria::PreValidacao;
  const ResultadoAuditoria r = AuditarTxt(LinhasTxt(memo), modo);
  // The only change an audit makes: the value of a payment of type 90, in the working text.
  for (const auto& [n, linha] : r.linhasReescritas)
    if (n >= 0 && n < memo.contagem()) memo.linhas()[static_cast<std::size_t>(n)] = linha;
  // Comes after the rewrites, so the editor is positioned on text that already holds them.
  mostrar(r, modo);
}

void AuditorTxt::mostrar(const ResultadoAuditoria& r, ModoAuditoria modo) {
  AppState& e = ctx_.estado;
  EditorRegistros& editor = editor_.editor();
  if (r.item) editor.definirItem(*r.item);
  switch (r.fim) {
    case Fim::Limpo:
      editor.definirCursor(r.linha);
      editor_.sincronizar();
      // Only the editor's audit announces a clean text; the importer goes on without a message
      // box.
      if (modo == ModoAuditoria::Editor) editor_.mensagem(ResultadoAuditoria::kNadaEncontrado);
      return;
    case Fim::LimiteLinhas:
      editor.mostrarLinha(2);
      editor_.mensagem(r.mensagem);
      e.setVisible(C::P_SUPJOX, false);
      return;
    case Fim::SemIcms:
      editor.mostrarLinha(r.linha);
      editor_.sincronizar();
      e.setText(C::L_DEFCST1, r.legendaCst1);
      e.setText(C::L_DEFCST2, r.legendaCst2);
      // Exactly one of the two groups is visible, chosen by the audit's csosn flag.
      e.setVisible(C::G_CSOSN, r.csosn);
      e.setVisible(C::G_CST, !r.csosn);
      // Needed only for the importer's run; in the editor's audit the panel is already up.
      if (modo == ModoAuditoria::PreValidacao) editor_.abrirSobreTexto();
      e.setVisible(C::P_REESCREVER, true);
      e.setVisible(C::P_SUPJOX, true);
      // Cleared before the panel appears, so a choice made for an earlier item is not taken as
      // this one's.
      for (Controle b : kBotoesDefinicao) e.setChecked(b, false);
      e.setVisible(C::P_DEFCST, true);
      return;
    case Fim::SemCpfCnpj: {
      editor.mostrarLinha(r.linha);
      editor_.sincronizar();
      e.setValue(C::P_PREVIA, 0);
      if (modo == ModoAuditoria::PreValidacao) editor_.abrirSobreTexto();
      e.setVisible(C::P_REESCREVER, true);
      e.setText(C::L_SEMCNPJCPF1, r.legendaCpfCnpj1);
      e.setText(C::L_SEMCNPJCPF2, r.legendaCpfCnpj2);
      e.setText(C::M_SEMCNPJ, r.cnpjDigitado);
      e.setText(C::M_SEMCPF, r.cpfDigitado);
      e.setVisible(C::P_SEMCPFCNPJ, true);
      e.setVisible(C::P_SUPJOX, false);
      // At most one of the two boxes gets the focus, and only once its panel is visible.
      if (r.focoCpfCnpj == ResultadoAuditoria::FocoCpfCnpj::Cnpj) ctx_.portas.janela.focar(C::M_SEMCNPJ);
      if (r.focoCpfCnpj == ResultadoAuditoria::FocoCpfCnpj::Cpf) ctx_.portas.janela.focar(C::M_SEMCPF);
      return;
    }
    case Fim::Falha:
      // The only ending that leaves the switch without returning: the code below opens the editor
      // on the faulty field.
      break;
  }
  e.setText(C::L_CAMPO, r.campoEmBranco);
  e.setVisible(C::P_SUPJOX, false);
  if (modo == ModoAuditoria::PreValidacao) editor_.abrirSobreTexto();
  if (r.mensagemAposFoco) {
    // The line shown afresh with the switch on, the focus in the box, then the message.
    editor.definirExibicao(true);
    editor.mostrarLinha(r.linha);
    e.setVisible(C::P_REESCREVER, true);
    // Positions from 20 up are on the second page: 19 opens page 0, 20 opens page 1. The page is
    // set before focarCaixa so that the box is on show when it gets the focus.
    editor.definirPagina(r.posicao >= 20 ? 1 : 0);
    editor_.focarCaixa(r.posicao);
    editor_.mensagem(r.mensagem);
    return;
  }
  e.setVisible(C::P_REESCREVER, true);
  editor.abrirNoCampo(r.linha, r.posicao, r.mensagem);
}

void AuditorTxt::ligarImportador(EtapasImportacao& etapas) {
  // Both steps capture this object, so it has to live as long as the importer may call them.
  etapas.auditarAntes = [this] {
    editor_.editor().definirPagina(0);
    auditar();
  };
  etapas.auditar = [this] { auditar(); };
}

}  // namespace jox
