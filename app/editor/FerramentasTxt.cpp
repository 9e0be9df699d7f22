/*
 * Runs the operator's tools on the editor's working text. A tool that changes it has new lines
 * computed from the current ones, loads them through trocarTexto and then moves the editor to the
 * line to show, so that the boxes follow the new text. The sum and the GTIN check only read it.
 * Nothing reaches the file until fecharComEditor, which inserirRegistrosIcms also ends in. The
 * amount for the spread lives in valor_, kept up to date by the box's change handler rather than
 * read when the button is clicked.
 */
#include "app/editor/FerramentasTxt.h"

#include "app/editor/EditorTxt.h"
#include "txt/FerramentasValores.h"
#include "txt/LayoutTxt.h"
#include "txt/VerificacaoGtin.h"

namespace jox {

using C = Controle;

namespace {

// The choices that enable the launch button and that reiniciarRateio clears. R_DISTRNA1 is not
// among them: it says how to spread, not where, and keeps its state through a reset.
constexpr Controle kCamposRateio[] = {C::R_DISTRFRETE, C::R_DISTRSEG, C::R_DISTRDESP,
                                      C::R_DISTRDESC};

}  // namespace

FerramentasTxt::FerramentasTxt(AppContext& ctx, EditorTxt& editor) : ctx_(ctx), editor_(editor) {
  AppState& e = ctx_.estado;
  // Each change of the amount's box: the amount typed in cents, and its caption.
  e.onChange(C::E_DISTRTOTAL, Prop::Text, [this] {
    const ValorDigitado v = LerValorDigitado(ctx_.estado.text(C::E_DISTRTOTAL));
    // A text that brings no new amount leaves both valor_ and the caption alone.
    if (!v.mudou) return;
    valor_ = v.valor;
    if (v.legenda) ctx_.estado.setText(C::L_DISTR, *v.legenda);
  });
  for (Controle botao : kCamposRateio)
    e.onChecked(botao, [this] { ctx_.estado.setEnabled(C::B_LANCARDISCR, true); });
  // The field number of the sum, like the item box, shows the line at the cursor again.
  e.onChange(C::S_SOMAREG, Prop::Value, [this] {
    EditorRegistros& editor = editor_.editor();
    const int cursor = editor.cursor();
    editor.definirCursor(cursor == 2 ? 3 : cursor - 1);
    editor.definirCursor(cursor);
    editor_.sincronizar();
  });
}

void FerramentasTxt::reiniciarRateio() {
  AppState& e = ctx_.estado;
  e.setText(C::L_DISTR, std::string(kLegendaRateioInicial));
  for (Controle botao : kCamposRateio) e.setChecked(botao, false);
  e.setEnabled(C::B_LANCARDISCR, false);
  e.setText(C::E_DISTRTOTAL, "");
  // Set after the box is cleared, because clearing it can run the change handler, which assigns
  // valor_ too.
  valor_ = 0;
}

void FerramentasTxt::abrirFerramentas() {
  AppState& e = ctx_.estado;
  e.setText(C::B_LANCARDISCR, std::string(kLegendaBotaoRateio));
  e.setVisible(C::P_DEFCST, false);
  reiniciarRateio();
  EditorRegistros& editor = editor_.editor();
  const int lembrado = editor.cursor();
  // The box being edited is left first, so its line is written back.
  ctx_.portas.janela.focar(C::S_REESCREVER);
  // Going through 3 makes the move to 2 a real change even when the cursor already stood on 2. The
  // model is read below with the cursor there, and the remembered line is restored at the end.
  editor.definirCursor(3);
  editor.definirCursor(2);
  // An NFC-e spreads only freight and discount.
  const std::string modelo = ctx_.txt.memo().campos()[6];
  // "55" enables insurance and other expenses, "65" disables both, and any other value leaves the
  // two choices as they stand.
  if (modelo == "55" || modelo == "65") {
    e.setEnabled(C::R_DISTRSEG, modelo == "55");
    e.setEnabled(C::R_DISTRDESP, modelo == "55");
  }
  e.setVisible(C::P_SUPJOX, true);
  editor.definirCursor(lembrado);
  editor_.sincronizar();
}

void FerramentasTxt::voltarAoEditor() {
  EditorRegistros& editor = editor_.editor();
  editor.definirCursor(3);
  editor.definirCursor(2);
  editor.definirItem(1);
  editor_.sincronizar();
  ctx_.estado.setVisible(C::P_SUPJOX, false);
}

// The panel is hidden first and the save comes last: when the save fails, the editor stays open
// with its edits and this panel remains closed.
void FerramentasTxt::fecharComEditor() {
  ctx_.estado.setVisible(C::P_SUPJOX, false);
  EditorRegistros& editor = editor_.editor();
  editor.definirCursor(3);
  editor.definirCursor(2);
  editor.definirItem(1);
  editor_.gravarEFechar();
}

void FerramentasTxt::E_DISTRTOTALEnter() {
  ctx_.portas.dialogs.mensagem(kAvisoRateio);
}

// Every replacement of the text by a tool goes through here, because the progress maximum depends
// on the line count: 120 lines give 118, and inserted records raise it.
void FerramentasTxt::trocarTexto(std::vector<std::string> linhas) {
  ctx_.txt.memo().carregar(std::move(linhas));
  editor_.editor().definirMaximoProgresso(ctx_.txt.memo().contagem() - 2);
}

void FerramentasTxt::B_LANCARDISCRClick() {
  AppState& e = ctx_.estado;
  e.setEnabled(C::B_LANCARDISCR, false);
  EditorRegistros& editor = editor_.editor();
  editor.definirCursor(3);
  editor.definirCursor(2);
  // Freight is the starting value and so needs no test of its own; among the other three, a later
  // test overrides an earlier one.
  CampoRateio campo = CampoRateio::Frete;
  if (e.checked(C::R_DISTRSEG)) campo = CampoRateio::Seguro;
  if (e.checked(C::R_DISTRDESP)) campo = CampoRateio::Despesas;
  if (e.checked(C::R_DISTRDESC)) campo = CampoRateio::Desconto;
  const ParcelasRateio parcelas =
      e.checked(C::R_DISTRNA1) ? ParcelasRateio::LancarNaPrimeira : ParcelasRateio::Distribuir;
  const BufferLinhas& memo = ctx_.txt.memo();
  FimRateio fim = RatearValor(LinhasTxt(memo), valor_, campo, parcelas);
  if (fim.ok) {
    // Only the lines are moved out of the result; its line number is still used below.
    trocarTexto(std::move(fim.linhas));
    editor.mostrarLinha(fim.linha);
    editor_.mensagem(kRateioConcluido);
  } else {
    // Nothing was written: the value's line, its message and its box.
    editor.abrirNoCampo(fim.linha, fim.posicao, fim.mensagem);
  }
  // Runs after success and failure alike, so another launch needs a field chosen again and starts
  // from an amount of 0.
  reiniciarRateio();
  editor_.sincronizar();
}

void FerramentasTxt::recalcularPrecosUnitarios() {
  EditorRegistros& editor = editor_.editor();
  editor.definirItem(0);
  editor.definirCursor(3);
  editor.definirCursor(2);
  const BufferLinhas& memo = ctx_.txt.memo();
  // The new lines are complete before trocarTexto replaces the text they were computed from.
  trocarTexto(RecalcularPrecosUnitarios(LinhasTxt(memo)));
  editor.mostrarLinha(2);
  editor_.mensagem(kProcessoConcluido);
}

void FerramentasTxt::somarCampo() {
  AppState& e = ctx_.estado;
  EditorRegistros& editor = editor_.editor();
  editor.definirItem(0);
  const BufferLinhas& memo = ctx_.txt.memo();
  // E_SOMAREG names the record and S_SOMAREG the number of the field; the resulting text goes
  // unchanged to both the panel and the clipboard.
  const std::string soma = SomarCampo(LinhasTxt(memo), e.text(C::E_SOMAREG), e.value(C::S_SOMAREG));
  e.setText(C::M_SOMAREG, soma);
  // The sum is offered on the clipboard, ready for the ERP or a spreadsheet.
  ctx_.portas.clipboard.definirTexto(soma);
  editor.mostrarLinha(2);
  editor_.mensagem(kProcessoConcluido);
}

void FerramentasTxt::verificarGtins() {
  EditorRegistros& editor = editor_.editor();
  const BufferLinhas& memo = ctx_.txt.memo();
  const FimVerificacaoGtin fim = VerificarGtins(LinhasTxt(memo), editor.item());
  // The item is set while the display is off and the display comes back on before a line is shown,
  // so the outcomes below choose the line themselves.
  editor.definirExibicao(false);
  editor.definirItem(fim.item);
  editor.definirExibicao(true);
  switch (fim.fim) {
    case FimVerificacaoGtin::Fim::Falha:
      editor.mostrarLinha(fim.linha);
      // The tools panel is hidden and the first page selected before the focus is moved, so the
      // box is in view when the message appears.
      ctx_.estado.setVisible(C::P_SUPJOX, false);
      editor.definirPagina(0);
      editor_.focarCaixa(fim.posicao);
      editor_.mensagem(fim.mensagem);
      return;
    case FimVerificacaoGtin::Fim::Limite:
      editor.mostrarLinha(2);
      editor_.mensagem(fim.mensagem);
      // The display was still off when the walk gave up: the closing message follows.
      editor_.mensagem(kNenhumGtinInvalido);
      return;
    case FimVerificacaoGtin::Fim::Nenhum:
      editor.mostrarLinha(2);
      editor_.mensagem(kNenhumGtinInvalido);
      return;
  }
}

void FerramentasTxt::inserirRegistrosIcms() {
  AppState& e = ctx_.estado;
  const auto origem = e.checkedInGroup(C::R_DEF0);
  if (!origem) {
    ctx_.portas.dialogs.mensagem(kSemOrigem);
    return;
  }
  std::vector<std::string> codigos;
  // Each group adds at most one code, R_DEF40 first; with a choice in both, two codes are passed
  // on.
  for (Controle grupo : {C::R_DEF40, C::R_DEF102})
    if (const auto marcado = e.checkedInGroup(grupo))
      codigos.emplace_back(Definicao(*marcado).codigo);
  if (codigos.empty()) {
    ctx_.portas.dialogs.mensagem(kSemCstCsosn);
    return;
  }
  e.setText(C::M_ERROS, "");
  trocarTexto(InserirRegistrosIcms(ctx_.txt.memo().linhas(), editor_.editor().cursor(),
                                   Definicao(*origem).codigo, codigos));
  e.setVisible(C::P_DEFCST, false);
  fecharComEditor();
}

void FerramentasTxt::ligarImportador(EtapasImportacao& etapas) {
  etapas.abrirFerramentas = [this] { abrirFerramentas(); };
}

}  // namespace jox
