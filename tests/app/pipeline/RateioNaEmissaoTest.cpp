#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

using C = Controle;
using testing::ElementsAre;

class RateioNaEmissao : public EmissaoFixture {};

// Freight spread with the tools panel over items of 10.00, 10.00 and 0.00, then the document
// issued: the authorised document's items carry shares that add up to its freight total.
TEST_F(RateioNaEmissao, TheAuthorisedDocumentsFreightSharesAddUpToItsTotal) {
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_3itens.txt").text);
  linhas[15] = "I|0002|SEM GTIN|Festa da Acao|61091000||5102|UN|1.0000|10.00|10.00|SEM GTIN|UN|1.0000|10.00|||||1|";
  linhas[19] = "I|0003|7891000315507|PRODUTO 3|61091000||5102|UN|1.0000|0.00|0.00|7891000315507|UN|1.0000|0.00|||||1|";
  linhas[23] = "W02|20.00|3.60|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|20.00|0.00|0.00|0.00|0.00|0.00|"
               "0.00|0.00|0.00|0.00|20.00|0.00|";
  linhas[25] = "YA02|0|01|20.00||||";
  SoltarLinhas(linhas, "0000125.txt");

  programa->editor.Image33Click();
  programa->ferramentas.Image104Click();
  estado().setText(C::E_DISTRTOTAL, "25");
  estado().setChecked(C::R_DISTRFRETE);
  programa->ferramentas.B_LANCARDISCRClick();
  programa->ferramentas.Image100Click();
  ASSERT_FALSE(estado().visible(C::P_REESCREVER));
  portas.dialogs.mensagens.clear();

  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  ASSERT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  const std::string xml = ReadFile(Pasta("NFE/P2024_05") / (Chave() + "-nfe.xml"));
  std::vector<std::string> fretes;
  const std::regex frete("<vFrete>([0-9.]+)</vFrete>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), frete); it != std::sregex_iterator(); ++it)
    fretes.push_back((*it)[1]);
  // The items' shares in order, then the total: 0.125 rounds to the even 0.12, the other item
  // takes 0.25 - 0.12.
  EXPECT_THAT(fretes, ElementsAre("0.12", "0.13", "0.25"));
  EXPECT_NE(xml.find("<vNF>20.25</vNF>"), std::string::npos);
}

}  // namespace
}  // namespace jox::test
