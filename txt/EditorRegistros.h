#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "txt/CaminhadasEditor.h"
#include "txt/DescritoresCampo.h"
#include "txt/IMensagensTxt.h"
#include "txt/IOuvinteEditor.h"
#include "txt/TxtSession.h"

namespace jox {

// What the record editor's panel shows of one line: the record-id box and the field boxes 2 to
// 39 with their captions and visibility, the group caption, the payment legends and the field
// descriptors the locator reads.
struct CaixasEditor {
  static constexpr int kPosicoes = 40;  // index 1..39; 0 unused

  std::array<std::string, kPosicoes> caixas;    // RE_TAB01..RE_TAB39
  std::array<std::string, kPosicoes> legendas;  // the captions of the boxes
  std::array<bool, kPosicoes> visiveis{};       // RE_TAB02..RE_TAB39 shown
  std::string grupo;                            // the record's name
  bool legendasPagamento = false;               // the payment captions are shown
  DescritoresCampo descritores;
};

// A line as the editor writes it back: the record id, then the boxes 2 to 39 as they stand,
// each followed by "|" (39 fields, 39 separators).
std::string LinhaDasCaixas(std::string_view id,
                           const std::array<std::string, CaixasEditor::kPosicoes>& caixas);

// The line as the editor writes it back after showing it: its fields 1 to 39 as split.
std::string LinhaDosCampos(const CamposLinha& campos);

// The record editor over the queued TXT: the line cursor that displays a line while the
// display switch (the "Ir" button's visibility) is on and only loads it while off, the
// write-back of a line from its boxes, the walks of its buttons and the search. The screen
// mirrors its state; the file changes only through gravar().
class EditorRegistros {
 public:
  EditorRegistros(TxtSession& sessao, IMensagensTxt& mensagens, IOuvinteEditor& ouvinte)
      : sessao_(sessao), mensagens_(mensagens), ouvinte_(ouvinte) {}

  TxtSession& sessao() { return sessao_; }
  const TxtSession& sessao() const { return sessao_; }
  const CaixasEditor& painel() const { return painel_; }

  // S_REESCREVER: setting another value (below 2 becomes 2) displays that line; setting the
  // value it holds does nothing.
  int cursor() const { return sessao_.cursorEditor(); }
  void definirCursor(int n);
  // Displays line n afresh by the editor's own idiom (n - 1 and then n; 3 and then 2 for line 2).
  void mostrarLinha(int n);
  // B_IR shown: the display switch.
  bool exibicaoLigada() const { return exibicao_; }
  void definirExibicao(bool ligada) { exibicao_ = ligada; }
  // S_ITEM: another value displays the line at the cursor again.
  int item() const { return item_; }
  void definirItem(int n);
  // A_REESCREVER's page: 0 "Campos de 1 a 20", 1 "Campos de 21 a 40", 2 "Fim".
  int pagina() const { return pagina_; }
  void definirPagina(int p) { pagina_ = p; }

  // G_SOMAREG (G_APOIO and P_PREVIA take the same value): the cursor within 0..maximo.
  int progresso() const { return progresso_; }
  int maximoProgresso() const { return maximoProgresso_; }
  void definirMaximoProgresso(int maximo);

  // What the operator types into a field box (1 is the record id, never written back).
  void definirCaixa(int posicao, std::string texto);
  // Leaving a box 2..39: the splitter's line becomes field 1 of CamposLinha and the 38 boxes as
  // they stand, each followed by "|".
  void sairCaixa(int posicao);
  void escreverLinha();

  // The file at `caminho` into the working text, line 2 displayed on the first page.
  void abrir(const std::filesystem::path& caminho);
  // Line 2 displayed afresh, then the working text over the file (EFile on failure).
  void gravar();

  // The walks, as the buttons "Obs da N.F.E.", "Totais da N.F.E.", "Próximo Item", "Item
  // Anterior", "Ir" and "Inf. Destinatário" take them.
  void irParaObservacoes();
  void irParaTotais();
  void proximoItem();
  void itemAnterior();
  void irParaItem();
  void irParaDestinatario();

  // The search: the text of E_BUSCATXT and the two buttons' state.
  const std::string& textoBusca() const { return textoBusca_; }
  void definirTextoBusca(std::string texto) { textoBusca_ = std::move(texto); }
  bool buscarAtivo() const { return buscarAtivo_; }
  bool continuarAtivo() const { return continuarAtivo_; }
  void definirBotoesBusca(bool buscar, bool continuar);
  int campoBusca() const { return campoBusca_; }
  // Entering the box: the search starts again at the beginning of the file, only "Buscar ..."
  // enabled.
  void iniciarBusca();
  // Leaving the box: the text's accents folded as the search compares them.
  void prepararTextoBusca();
  // Onward from the current line and search position; "Buscar ..." and "Continuar ..." both run
  // it.
  void buscar();

  // Shows line n with the switch on and the page of position k, then the message, then the
  // focus in box k (the order the locator and the search use).
  void abrirNoCampo(int linha, int posicao, std::string_view mensagem);

 private:
  void exibir();
  void aplicar(const FimCaminhada& fim);
  LinhasTxt linhas() const;

  TxtSession& sessao_;
  IMensagensTxt& mensagens_;
  IOuvinteEditor& ouvinte_;
  CaixasEditor painel_;
  bool exibicao_ = true;
  int item_ = 0;
  int pagina_ = 0;
  int progresso_ = 0;
  int maximoProgresso_ = 0;
  std::string textoBusca_;
  bool buscarAtivo_ = true;
  bool continuarAtivo_ = false;
  int campoBusca_ = 0;
};

}  // namespace jox
