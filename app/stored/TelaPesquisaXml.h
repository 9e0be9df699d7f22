#pragma once

#include <functional>
#include <vector>

#include "app/core/AppContext.h"
#include "stored/PesquisaPorDocumento.h"

namespace jox {

class CadeiaEmissao;

// The search screen P_PESQXML over the window's state: opening and closing, the CNPJ and CPF
// boxes, the search by recipient, and the protocol query that the screen's finders run on the
// file they located. The grid's rows live here; the screen draws them.
class TelaPesquisaXml : private IOuvintePesquisa {
 public:
  // `cadeia`: while a document is in it, its status line and lamps are its own.
  TelaPesquisaXml(AppContext& ctx, CadeiaEmissao& cadeia);

  // Opens the screen (also the "?" of the main panel).
  void Image20Click() { abrirPesquisa(); }
  // " Fechar a tela de busca: ".
  void Image47Click();
  // Entering one box empties the other and chooses it.
  void M_PCNPJEnter();
  void M_PCPFEnter();
  // Leaving either box takes the focus to the search button.
  void M_PCNPJExit();
  void M_PCPFExit();
  // "Desejo localizar as vendas pelo documento selecionado".
  void Button12Click() { pesquisar(); }

  // The stored file named by E_NOMECONS queried on its copy in E_PATHCONS; the answer stays in
  // the component for the finder that called it.
  void CONSULTA_PROTOCOLO();

  // GRIDPESQ below its headings; the last row is the one being filled.
  const std::vector<LinhaPesquisa>& grade() const { return pesquisa_.linhas(); }
  // The screen's redraw of the grid, called on every change of its rows.
  void aoMudarGrade(std::function<void()> f) { aoMudarGrade_ = std::move(f); }

 private:
  // The screen shown: the status area starts clean (unless a document is in the chain, whose
  // status line and lamps stay) and the year is the network year; the rows of an earlier search
  // stay.
  void abrirPesquisa();
  // The search by the CNPJ or CPF chosen; a box whose check digit does not match loses its
  // choice.
  void pesquisar();

  void mensagem(std::string_view texto) override;
  void processarMensagens() override;
  void progresso(int posicao, int maximo) override;
  void mesPesquisado(std::string_view mes) override;
  void nomeEncontrado(std::string_view nome) override;
  void gradeAlterada(const std::vector<LinhaPesquisa>& linhas) override;
  void pesquisaEmCurso(bool emCurso) override;

  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
  PesquisaPorDocumento pesquisa_;
  std::function<void()> aoMudarGrade_;
};

}  // namespace jox
