/*
 * Exercises the XML search screen through the window's state: opening and closing it, switching
 * between the CNPJ and CPF boxes, running a search and querying a protocol. The usual path is to
 * enter a box, type a number and press Button12, after which the results are read from the grid,
 * the name box and the recorded messages. Entering has to come before typing, because it chooses
 * the box and empties the other one.
 */
#include "app/stored/TelaPesquisaXml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/app/ProgramaDeTeste.h"

namespace jox {
namespace {

using C = Controle;
using testing::ElementsAre;

class TelaPesquisaXmlTest : public testing::Test {
 protected:
  // Sets the network year to 2024, which the opening test expects to find in C_ANOACHA.
  TelaPesquisaXmlTest() { p.montarPastas("2024", "05"); }
  TelaPesquisaXml& tela() { return p.programa.pesquisaXml; }
  AppState& e() { return p.estado(); }

  test::ProgramaDeTeste p;
};

TEST_F(TelaPesquisaXmlTest, OpeningCleansTheStatusAndTakesTheNetworkYear) {
  e().setText(C::M_ERROS, "Rejeição 539");
  e().setVisible(C::M_ERROS);
  e().setVisible(C::P_FERRJOX);
  e().setText(C::G_STATUS, " Status da NFE: Validando ... ");
  e().setWidth(C::OK_VALIDOU, 40);
  tela().Image20Click();
  EXPECT_TRUE(e().visible(C::P_PESQXML));
  EXPECT_EQ(e().text(C::C_ANOACHA), "2024");
  EXPECT_EQ(e().text(C::M_ERROS), "");
  EXPECT_FALSE(e().visible(C::M_ERROS));
  EXPECT_FALSE(e().visible(C::P_FERRJOX));
  EXPECT_EQ(e().text(C::G_STATUS), " Status da NFE: Aguardando ... ");
  EXPECT_EQ(e().width(C::OK_VALIDOU), 0);
  tela().Image47Click();
  EXPECT_FALSE(e().visible(C::P_PESQXML));
}

TEST_F(TelaPesquisaXmlTest, EnteringOneBoxEmptiesTheOtherAndChoosesIt) {
  tela().M_PCNPJEnter();
  e().setText(C::M_PCNPJ, "45.997.418/0001-53");
  EXPECT_TRUE(e().checked(C::R_PCNPJ));
  tela().M_PCPFEnter();
  // The emptied box keeps its mask: 18 characters of blanks and punctuation, as long as a full
  // CNPJ.
  EXPECT_EQ(e().text(C::M_PCNPJ), "  .   .   /    -  ");
  EXPECT_TRUE(e().checked(C::R_PCPF));
  EXPECT_FALSE(e().checked(C::R_PCNPJ));
  tela().M_PCPFExit();
  // The sole focus request comes from leaving the CPF box; entering the boxes asks for none.
  EXPECT_THAT(p.portas.janela.focos, ElementsAre(C::Button12));
}

TEST_F(TelaPesquisaXmlTest, SearchFillsTheGridAndTheNameAndAWrongDigitClearsTheChoice) {
  test::DocumentoArmazenado d;
  d.producao = true;
  d.destCNPJCPF = "45997418000153";
  d.destNome = "LOJA DESTINO LTDA";
  d.vNF = "1234.5";
  test::ArquivarDocumento(p.trabalho() / "NFE" / "P2024_03", d);
  tela().Image20Click();
  int redesenhos = 0;
  tela().aoMudarGrade([&] { ++redesenhos; });

  tela().M_PCNPJEnter();
  e().setText(C::M_PCNPJ, "45.997.418/0001-53");
  tela().Button12Click();
  // Two rows for one document: the hit, then a closing row that marks the end of the search.
  ASSERT_EQ(tela().grade().size(), 2u);
  // The stored 1234.5 is shown in Brazilian form, with a point for thousands and two decimals.
  EXPECT_EQ(tela().grade()[0][3], "1.234,50");
  EXPECT_EQ(tela().grade()[1][4], "Fim da pesquisa.");
  EXPECT_EQ(e().text(C::E_NOMEPESQ), "LOJA DESTINO LTDA");
  // The month box ends at 12 although the document is in March, so a hit does not leave it at the
  // month found.
  EXPECT_EQ(e().text(C::C_MESACHA), "12");
  EXPECT_EQ(e().value(C::G_PESQDOC), 30);
  EXPECT_TRUE(e().enabled(C::Button12));
  // A lower bound, so further redraws do not break the test.
  EXPECT_GE(redesenhos, 3);
  EXPECT_THAT(p.portas.dialogs.mensagens,
              ElementsAre("Verifique o resultado da busca nos arquivos .XML !!!"));

  // The first check digit is now 6. The weighted sum of the twelve digits is 237, which leaves 6
  // when divided by 11, so the right digit is 11 - 6 = 5.
  e().setText(C::M_PCNPJ, "45.997.418/0001-63");
  tela().Button12Click();
  EXPECT_FALSE(e().checked(C::R_PCNPJ));
  EXPECT_EQ(e().text(C::E_NOMEPESQ), "");
  EXPECT_EQ(p.portas.dialogs.mensagens.back(), "Atenção: o dígito do C.G.C. não confere !!!");
  // With the choice cleared, another click adds no message: the two are those of the search and of
  // the wrong digit.
  tela().Button12Click();
  EXPECT_EQ(p.portas.dialogs.mensagens.size(), 2u);
}

TEST_F(TelaPesquisaXmlTest, TheProtocolQueryEmptiesTheQueryFolderFirst) {
  const auto consulta = p.trabalho() / "CONSULTA";
  test::WriteFile(consulta / "anterior.xml", "<x/>");
  // The document does not exist, so the query throws; the old file must be gone even so, which
  // shows the folder is emptied without waiting for a successful query.
  e().setText(C::E_NOMECONS, (p.trabalho() / "nao-existe-nfe.xml").string());
  EXPECT_ANY_THROW(tela().CONSULTA_PROTOCOLO());
  EXPECT_FALSE(std::filesystem::exists(consulta / "anterior.xml"));
}

}  // namespace
}  // namespace jox
