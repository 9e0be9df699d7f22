#include "TextosTxt.h"

#include "txt/LayoutTxt.h"
#include "txt/LineSplitter.h"

namespace jox::test {

std::vector<std::string> TresItens() {
  return {
      "NOTAFISCAL|1|",                                                                     // 0
      "A|4.00|NFe|",                                                                       // 1
      "B|35|00000000|VENDA DE MERCADORIA|0|55|1|125|2024-05-10T09:15:00-03:00||1|1|3550308|1|1|0|2|1|0|1|0||||",  // 2
      "C|EMPRESA TESTE LTDA|LOJA TESTE|110042490114||12345|4751201|3|",                     // 3
      "C02|11222333000181|",                                                               // 4
      "C05|RUA DAS FLORES|100|SALA 2|CENTRO|3550308|SAO PAULO|SP|01001000|1058|BRASIL|1133334444|",  // 5
      "E|CLIENTE AÇÃO LTDA|1|110042490114|||compras@cliente.com.br|",                      // 6
      "E02|11444777000161|",                                                               // 7
      "E05|AVENIDA PAULISTA|1000||BELA VISTA|3550308|SAO PAULO|SP|01310100|1058|BRASIL|1144445555|",  // 8
      "H|1|ITEM 1|",                                                                       // 9
      "I|0001|7891000315507|PRODUTO 1|61091000||5102|UN|1.0000|10.00|10.00|7891000315507|UN|1.0000|10.00|||||1|",  // 10
      "M|1.00|",                                                                           // 11
      "N|",                                                                                // 12
      "N02|0|00|3|10.00|18.00|1.80|",                                                      // 13
      "H|2||",                                                                             // 14
      "I|0002|SEM GTIN|Festa da Acao|61091000||5102|UN|2.0000|5.25|10.50|SEM GTIN|UN|2.0000|5.25|||||1|",  // 15
      "N|",                                                                                // 16
      "N02|0|00|3|10,5|18.00|1.89|",                                                       // 17
      "H|3||",                                                                             // 18
      "I|0003|7891000315507|PRODUTO 3|61091000||5102|UN|1.0000|9.50|9.50|7891000315507|UN|1.0000|9.50|||||1|",  // 19
      "N|",                                                                                // 20
      "N02|0|00|3|9.50|18.00|1.71|",                                                       // 21
      "W|",                                                                                // 22
      "W02|30.00|5.40|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|30.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|30.00|0.00|",  // 23
      "X|9|",                                                                              // 24
      "YA02|0|01|30.00||||",                                                               // 25
      "Z||OBRIGADO|",                                                                      // 26
  };
}

int LinhaDe(const std::vector<std::string>& linhas, const std::string& id, int n) {
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
    if (LayoutTxt::NormalizarId(DividirLinha(linhas[static_cast<std::size_t>(i)], false)[1]) == id &&
        --n == 0)
      return i;
  return -1;
}

std::vector<std::string> TelaEditor::mensagens() const {
  std::vector<std::string> r;
  for (const auto& e : eventos)
    if (e.rfind("msg:", 0) == 0) r.push_back(e.substr(4));
  return r;
}

}  // namespace jox::test
