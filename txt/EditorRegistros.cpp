/*
 * Moves a cursor over the session's text, shows the line there in the panel and writes edited
 * boxes back into it. A cursor or item change goes through exibir, which loads the line and
 * refills the panel only while exibicao_ is on. The walks hand their result to aplicar, while
 * buscar handles its own; both turn the switch off for the intermediate moves and on again for the
 * line to be shown. Edits reach the session's text through escreverLinha and the file through
 * gravar.
 */
#include "txt/EditorRegistros.h"

#include <algorithm>
#include <utility>

#include "model/TextUtils.h"
#include "txt/BuscaTxt.h"
#include "txt/LayoutTxt.h"

namespace jox {

LinhasTxt EditorRegistros::linhas() const {
  return LinhasTxt(sessao_.memo());
}

void EditorRegistros::definirCursor(int n) {
  if (!sessao_.definirCursorEditor(n)) return;
  exibir();
}

void EditorRegistros::mostrarLinha(int n) {
  if (n <= 2) {
    definirCursor(3);
    definirCursor(2);
  } else {
    definirCursor(n - 1);
    definirCursor(n);
  }
}

void EditorRegistros::definirItem(int n) {
  if (n == item_) return;
  item_ = n;
  exibir();
}

void EditorRegistros::definirMaximoProgresso(int maximo) {
  // A text of fewer than two lines would give a negative range; the gauge then stays at 0.
  maximoProgresso_ = std::max(0, maximo);
  // Lowering the maximum pulls the current progress down with it, keeping it within
  // 0..maximoProgresso_.
  progresso_ = std::clamp(progresso_, 0, maximoProgresso_);
}

// With the switch off the memo moves to the new line but the boxes keep the text of the line
// displayed before; only the progress and the payment flag change in the panel state.
void EditorRegistros::exibir() {
  BufferLinhas& memo = sessao_.memo();
  progresso_ = std::clamp(cursor(), 0, maximoProgresso_);
  memo.definirCursor(cursor());
  ouvinte_.processarMensagens();
  painel_.legendasPagamento = false;
  if (!exibicao_) return;

  const CamposLinha& campos = memo.campos();
  for (int k = 1; k <= LayoutTxt::kUltimaPosicao; ++k)
    painel_.caixas[static_cast<std::size_t>(k)] = campos[k];
  const RotulosLinha rotulos = LayoutTxt::Rotular(campos[1]);
  // Replaces the raw id the loop above put in box 1 with the text meant for display; field 1
  // itself stays untouched in campos.
  painel_.caixas[1] = std::string(rotulos.textoRegistro(campos[1]));
  painel_.grupo = std::string(rotulos.grupo());
  for (int k = 2; k <= LayoutTxt::kUltimaPosicao; ++k) {
    const auto i = static_cast<std::size_t>(k);
    painel_.legendas[i] = std::string(rotulos.legenda(k));
    // An unknown record leaves the boxes as the previous display showed them.
    if (rotulos.mostraCaixas()) painel_.visiveis[i] = !Trim(painel_.legendas[i]).empty();
  }
  rotulos.preencherDescritores(painel_.descritores);
  painel_.legendasPagamento = LayoutTxt::NormalizarId(campos[1]) == "YA02";
}

void EditorRegistros::definirCaixa(int posicao, std::string texto) {
  if (posicao < 1 || posicao > LayoutTxt::kUltimaPosicao) return;
  painel_.caixas[static_cast<std::size_t>(posicao)] = std::move(texto);
}

// Leaving one box rewrites the whole line from the panel, not just that field.
void EditorRegistros::sairCaixa(int posicao) {
  if (posicao >= 2 && posicao <= LayoutTxt::kUltimaPosicao) escreverLinha();
}

std::string LinhaDasCaixas(std::string_view id,
                           const std::array<std::string, CaixasEditor::kPosicoes>& caixas) {
  std::string linha(id);
  for (int k = 2; k <= LayoutTxt::kUltimaPosicao; ++k) {
    linha += '|';
    linha += caixas[static_cast<std::size_t>(k)];
  }
  linha += '|';
  return linha;
}

std::string LinhaDosCampos(const CamposLinha& campos) {
  std::array<std::string, CaixasEditor::kPosicoes> caixas;
  for (int k = 1; k < CaixasEditor::kPosicoes; ++k) caixas[static_cast<std::size_t>(k)] = campos[k];
  return LinhaDasCaixas(campos[1], caixas);
}

// The id comes from the memo and the fields from the panel, so both must stand on the same line:
// call this only after the cursor's line was displayed with the switch on. The cursor is used
// directly as the index, so 2 replaces the third entry.
void EditorRegistros::escreverLinha() {
  BufferLinhas& memo = sessao_.memo();
  // The record id is the splitter's, never the record-id box: an RPS key shows "NFSe" there.
  std::string linha = LinhaDasCaixas(memo.campos()[1], painel_.caixas);
  const int n = memo.cursor();
  // Past the last line there is no line to replace.
  if (n >= 0 && n < memo.contagem()) memo.linhas()[static_cast<std::size_t>(n)] = std::move(linha);
}

void EditorRegistros::abrir(const std::filesystem::path& caminho) {
  sessao_.carregar(caminho);
  // Must precede the cursor moves, since exibir clamps the progress to this maximum: a text of 10
  // lines gives 8.
  definirMaximoProgresso(sessao_.memo().contagem() - 2);
  pagina_ = 0;
  definirCursor(3);
  definirCursor(2);
}

void EditorRegistros::gravar() {
  definirCursor(3);
  definirCursor(2);
  sessao_.gravar();
}

// definirItem displays the line at the old cursor when the item changes; the switch is off
// meanwhile so that only the target line fills the panel. The message comes last, with that line
// already shown.
void EditorRegistros::aplicar(const FimCaminhada& fim) {
  exibicao_ = false;
  definirItem(fim.item);
  exibicao_ = true;
  mostrarLinha(fim.linha);
  if (!fim.mensagem.empty()) mensagens_.mensagem(fim.mensagem);
}

void EditorRegistros::irParaObservacoes() {
  aplicar(CaminharObsNFe(linhas()));
}
void EditorRegistros::irParaTotais() {
  aplicar(CaminharTotaisNFe(linhas()));
}
void EditorRegistros::proximoItem() {
  aplicar(CaminharProximoItem(linhas(), cursor(), item_));
}
void EditorRegistros::itemAnterior() {
  aplicar(CaminharItemAnterior(linhas(), cursor(), item_));
}
void EditorRegistros::irParaItem() {
  aplicar(CaminharParaItem(linhas(), item_));
}
void EditorRegistros::irParaDestinatario() {
  aplicar(CaminharDestinatario(linhas()));
}

void EditorRegistros::definirBotoesBusca(bool buscar, bool continuar) {
  buscarAtivo_ = buscar;
  continuarAtivo_ = continuar;
}

// Both the cursor and campoBusca_ go back, because BuscarTexto resumes from the pair.
void EditorRegistros::iniciarBusca() {
  definirCursor(1);
  definirCursor(2);
  definirBotoesBusca(true, false);
  campoBusca_ = 0;
}

// buscar passes textoBusca_ on as it stands, so this has to run before it.
void EditorRegistros::prepararTextoBusca() {
  textoBusca_ = DobrarAcentosBusca(textoBusca_);
}

void EditorRegistros::buscar() {
  if (Trim(textoBusca_).empty()) {
    mensagens_.mensagem(kMsgSemTextoBusca);
    return;
  }
  continuarAtivo_ = false;
  exibicao_ = false;
  const FimBusca fim = BuscarTexto(linhas(), cursor(), campoBusca_, textoBusca_);
  // Kept for the next call, which continues from this position of the line where the cursor is
  // left.
  campoBusca_ = fim.posicao;
  if (fim.achou) {
    definirBotoesBusca(false, true);
    // One line on with the display off and back with it on: the hit's line is shown afresh.
    definirCursor(fim.linha + 1);
    exibicao_ = true;
    definirCursor(fim.linha);
    pagina_ = fim.posicao < 20 ? 0 : 1;
    if (fim.posicao >= 2) {
      // The caption is that of the hit only because the line was just displayed with the switch
      // on. A hit in position 1 gives neither message nor focus.
      std::string legenda = painel_.legendas[static_cast<std::size_t>(fim.posicao)];
      legenda.erase(std::remove(legenda.begin(), legenda.end(), ':'), legenda.end());
      mensagens_.mensagem(std::string(kMsgTextoEncontrado) + legenda);
      ouvinte_.focarCaixa(fim.posicao);
    }
    return;
  }
  definirCursor(fim.linha);
  exibicao_ = true;
  if (cursor() == kLimiteBusca) {
    definirCursor(2);
    mensagens_.mensagem(kMsgFimDaBusca);
    buscarAtivo_ = true;
  }
}

// The switch goes on first, or mostrarLinha would only load the line. A posicao outside 2..39,
// such as the 0 of a failed ProcurarCampoDoErro, still shows line and message but moves no focus.
void EditorRegistros::abrirNoCampo(int linha, int posicao, std::string_view mensagem) {
  exibicao_ = true;
  mostrarLinha(linha);
  pagina_ = posicao >= 20 ? 1 : 0;
  if (!mensagem.empty()) mensagens_.mensagem(mensagem);
  if (posicao >= 2 && posicao <= LayoutTxt::kUltimaPosicao) ouvinte_.focarCaixa(posicao);
}

}  // namespace jox
