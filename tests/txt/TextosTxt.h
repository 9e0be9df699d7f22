#pragma once

#include <string>
#include <vector>

#include "txt/EditorRegistros.h"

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
