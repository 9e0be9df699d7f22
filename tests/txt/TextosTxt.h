#pragma once

#include <string>
#include <vector>

#include "txt/EditorRegistros.h"
#include "txt/LinhasTxt.h"

namespace jox::test {

// tests/data/txt/nfe_3itens.txt: a small NF-e TXT of three items as the ERP writes it; items 1
// and 3 carry a real GTIN-13 code, item 2 "SEM GTIN"; B on line 2, W02 on 23, Z on 26.
std::vector<std::string> TresItens();
// The line of the text whose record id (field 1) is `id`, the n-th one counting from 1.
int LinhaDe(const std::vector<std::string>& linhas, const std::string& id, int n = 1);

// The editor's screen as the tests see it: every message and focus request in order.
class TelaEditor : public IMensagensTxt, public IOuvinteEditor {
 public:
  void mensagem(std::string_view texto) override { eventos.push_back("msg:" + std::string(texto)); }
  void focarCaixa(int posicao) override { eventos.push_back("foco:" + std::to_string(posicao)); }
  void processarMensagens() override { ++bombeamentos; }
  std::vector<std::string> mensagens() const;

  std::vector<std::string> eventos;
  int bombeamentos = 0;
};

}  // namespace jox::test

namespace jox::test {

// A TXT to vary in tests: lines found by record id (the n-th from 1), fields set by position.
class TextoTxt {
 public:
  explicit TextoTxt(std::vector<std::string> linhas) : linhas_(std::move(linhas)) {}
  const std::vector<std::string>& linhas() const { return linhas_; }
  int linha(const std::string& id, int n = 1) const { return LinhaDe(linhas_, id, n); }

  // Field k (1 is the id) of that line becomes `valor`; the line keeps its other fields.
  TextoTxt& campo(const std::string& id, int n, int k, const std::string& valor);
  TextoTxt& campo(const std::string& id, int k, const std::string& valor) { return campo(id, 1, k, valor); }
  TextoTxt& trocar(const std::string& id, int n, std::string linha);
  TextoTxt& remover(const std::string& id, int n = 1);
  TextoTxt& inserirAntes(const std::string& id, int n, std::string linha);
  TextoTxt& acrescentar(std::string linha);

 private:
  std::vector<std::string> linhas_;
};

// TresItens() as a text to vary.
inline TextoTxt TextoTresItens() { return TextoTxt(TresItens()); }
// A text's lines as the TXT tools walk them with the main panel shown ("&" reads as a blank).
inline LinhasTxt LinhasDoTexto(const TextoTxt& t) { return LinhasTxt(t.linhas(), true); }

}  // namespace jox::test
