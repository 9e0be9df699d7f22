#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalidadeDeTeste.h"
#include "TextosTxt.h"
#include "txt/FerramentasValores.h"

namespace jox {
namespace {

using test::LinhasDoTexto;
using test::TextoTxt;
using test::TextoTresItens;
using test::TresItens;

TEST(Valores, TheAmountIsTypedInCents) {
  std::vector<std::string> legendas;
  std::string texto;
  for (char c : std::string("1500")) {
    texto += c;
    legendas.push_back(*LerValorDigitado(texto).legenda);
  }
  const std::string fim = " nos ítens da Nota e acrescentar ao total da Nota.";
  EXPECT_EQ(legendas, (std::vector<std::string>{"Distribuir o valor de R$: 0,01" + fim,
                                                "Distribuir o valor de R$: 0,15" + fim,
                                                "Distribuir o valor de R$: 1,50" + fim,
                                                "Distribuir o valor de R$: 15,00" + fim}));
  EXPECT_EQ(LerValorDigitado("1500").valor, 15.0);
  EXPECT_FALSE(LerValorDigitado("").mudou);
  const auto semDigito = LerValorDigitado("abc");
  EXPECT_TRUE(semDigito.mudou);
  EXPECT_EQ(semDigito.valor, 0);
  EXPECT_FALSE(semDigito.legenda);
}

// Three items of 10.00, one instalment and one payment.
TextoTxt Trinta() {
  return TextoTresItens()
      .campo("I", 2, 9, "1.0000").campo("I", 2, 10, "10.00").campo("I", 2, 11, "10.00").campo("I", 2, 14, "1.0000")
      .campo("I", 2, 15, "10.00")
      .campo("I", 3, 10, "10.00").campo("I", 3, 11, "10.00").campo("I", 3, 15, "10.00")
      .inserirAntes("YA02", 1, "Y02|FAT1|30.00|0.00|30.00|")
      .inserirAntes("YA02", 1, "Y07|001|2024-06-10|30.00|");
}

std::string Campo(const std::vector<std::string>& linhas, const std::string& id, int n, int k) {
  return DividirLinha(linhas[static_cast<std::size_t>(test::LinhaDe(linhas, id, n))], false)[k];
}

TEST(Valores, TheSpreadSharesByItemValueAndFillsTheTotals) {
  const auto r = RatearValor(LinhasDoTexto(Trinta()), 10.00, CampoRateio::Frete, ParcelasRateio::Distribuir);
  ASSERT_TRUE(r.ok) << r.mensagem;
  EXPECT_EQ(Campo(r.linhas, "I", 1, 16), "3.33");
  EXPECT_EQ(Campo(r.linhas, "I", 2, 16), "3.33");
  EXPECT_EQ(Campo(r.linhas, "I", 3, 16), "3.34");
  EXPECT_EQ(Campo(r.linhas, "W02", 1, 14), "10.00");
  EXPECT_EQ(Campo(r.linhas, "W02", 1, 23), "40.00");
  EXPECT_EQ(Campo(r.linhas, "Y02", 1, 3), "40.00");
  EXPECT_EQ(Campo(r.linhas, "Y02", 1, 5), "40.00");
  EXPECT_EQ(Campo(r.linhas, "Y07", 1, 4), "40.00");
  EXPECT_EQ(Campo(r.linhas, "YA02", 1, 4), "40.00");
  // Every changed line is written as the editor writes one back.
  EXPECT_EQ(std::count(r.linhas[10].begin(), r.linhas[10].end(), '|'), 39);

  // A discount of 10.00 with "Lançar na 1ª": the discount's share per item and in the totals.
  const auto d = RatearValor(LinhasDoTexto(Trinta()), 10.00, CampoRateio::Desconto, ParcelasRateio::LancarNaPrimeira);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(Campo(d.linhas, "I", 1, 18), "3.33");
  EXPECT_EQ(Campo(d.linhas, "W02", 1, 16), "10.00");
  EXPECT_EQ(Campo(d.linhas, "W02", 1, 23), "20.00");
  EXPECT_EQ(Campo(d.linhas, "Y02", 1, 3), "30.00");
  EXPECT_EQ(Campo(d.linhas, "Y02", 1, 4), "10.00");
  EXPECT_EQ(Campo(d.linhas, "Y07", 1, 4), "20.00");
}

TEST(Valores, SharesRoundHalfToEvenAndTheLastItemTakesTheRest) {
  // 0.25 of insurance over 10.00 and 10.00 (and 10.00): 0.0833..; one item of 0 value takes none.
  auto t = Trinta().campo("I", 2, 11, "0.00");
  const auto r = RatearValor(LinhasDoTexto(t), 0.25, CampoRateio::Seguro, ParcelasRateio::Distribuir);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Campo(r.linhas, "I", 1, 17), "0.08");
  EXPECT_EQ(Campo(r.linhas, "I", 2, 17), "");
  EXPECT_EQ(Campo(r.linhas, "I", 3, 17), "0.17");
  // 0.125 of freight over two equal items of a products total twice their value: 0.0625 -> 0.06;
  // an exact half cent goes to the even cent: 0.25 over 10.00 of 20.00 is 0.125 -> 0.12.
  auto dois = Trinta().remover("H", 3).remover("I", 3).campo("W02", 13, "20.00");
  const auto m = RatearValor(LinhasDoTexto(dois), 0.25, CampoRateio::Frete, ParcelasRateio::Distribuir);
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(Campo(m.linhas, "I", 1, 16), "0.12");
  EXPECT_EQ(Campo(m.linhas, "I", 2, 16), "0.13");
}

// The last share is the amount less the shares already given, on the last item that has a value
// to share by, wherever the items of value 0 stand: the shares always add up to the amount.
TEST(Valores, TheSharesAddUpToTheAmountWhereverTheItemsOfValueZeroStand) {
  struct Caso {
    const char* nome;
    int zero;  // the item of value 0
    std::vector<std::string> quotas;
  };
  // 0.25 over 10.00 and 10.00 of a products total of 20.00: 0.125 rounds to the even 0.12, and
  // the other item takes 0.25 - 0.12 = 0.13.
  const Caso casos[] = {{"first", 1, {"", "0.12", "0.13"}},
                        {"middle", 2, {"0.12", "", "0.13"}},
                        {"last", 3, {"0.12", "0.13", ""}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto t = Trinta().campo("I", c.zero, 11, "0.00").campo("W02", 13, "20.00");
    const auto r = RatearValor(LinhasDoTexto(t), 0.25, CampoRateio::Frete, ParcelasRateio::Distribuir);
    ASSERT_TRUE(r.ok) << r.mensagem;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Campo(r.linhas, "I", i, 16), c.quotas[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(Campo(r.linhas, "W02", 1, 14), "0.25");
  }
  // Every item of value 0 but one: it takes the whole amount.
  const auto um = Trinta().campo("I", 1, 11, "0.00").campo("I", 3, 11, "0.00").campo("W02", 13, "10.00");
  const auto r = RatearValor(LinhasDoTexto(um), 0.25, CampoRateio::Frete, ParcelasRateio::Distribuir);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Campo(r.linhas, "I", 2, 16), "0.25");
}

TEST(Valores, AnUnreadableValueOrNoProductsTotalChangesNothing) {
  // The amount replaces the freight total before vNF is worked out, whatever it held.
  EXPECT_TRUE(RatearValor(LinhasDoTexto(Trinta().campo("W02", 14, "1.234,00")), 10.00, CampoRateio::Frete,
                          ParcelasRateio::Distribuir).ok);
  const auto s = RatearValor(LinhasDoTexto(Trinta().campo("W02", 15, "1.234,00")), 10.00, CampoRateio::Frete,
                             ParcelasRateio::Distribuir);
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(s.linhas.empty());
  EXPECT_EQ(s.linha, 23);
  EXPECT_EQ(s.posicao, 15);
  EXPECT_EQ(s.mensagem, "A descrição do valor total do Seguro,\rdeve ter apenas \".\" para separar os centavos!");
  const auto z = RatearValor(LinhasDoTexto(Trinta().campo("W02", 13, "0.00")), 10.00, CampoRateio::Frete,
                             ParcelasRateio::Distribuir);
  EXPECT_FALSE(z.ok);
  EXPECT_EQ(z.posicao, 13);
  const auto p = RatearValor(LinhasDoTexto(Trinta().campo("W02", 13, "3o")), 10.00, CampoRateio::Frete,
                             ParcelasRateio::Distribuir);
  EXPECT_EQ(p.mensagem, "A descrição do valor total do Produto,\rdeve ter apenas \".\" para separar os centavos!");
}

TEST(Valores, WithoutInstalmentsThePaymentsShareTheNewTotal) {
  auto t = Trinta().remover("Y07").campo("YA02", 4, "15.00").inserirAntes("Z", 1, "YA02|0|01|15.00||||");
  const auto r = RatearValor(LinhasDoTexto(t), 10.01, CampoRateio::Despesas, ParcelasRateio::Distribuir);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Campo(r.linhas, "W02", 1, 22), "10.01");
  EXPECT_EQ(Campo(r.linhas, "W02", 1, 23), "40.01");
  // 40.01 / 2 rounds to 20.00; the last payment takes what is left.
  EXPECT_EQ(Campo(r.linhas, "YA02", 1, 4), "20.00");
  EXPECT_EQ(Campo(r.linhas, "YA02", 2, 4), "20.01");
}

TEST(Valores, UnitPricesSumsAndTheIcmsRecord) {
  auto t = TextoTresItens().campo("I", 1, 9, "3.0000").campo("I", 1, 14, "0").campo("I", 2, 11, "abc");
  const auto precos = RecalcularPrecosUnitarios(LinhasDoTexto(t));
  EXPECT_EQ(Campo(precos, "I", 1, 10), "3.33333333333333");
  EXPECT_EQ(Campo(precos, "I", 1, 15), "10.00");  // a taxable quantity of 0 keeps its price
  EXPECT_EQ(precos[15], t.linhas()[15]);          // an unreadable value keeps the item as it was
  EXPECT_EQ(Campo(precos, "I", 3, 10), "9.5");

  auto y07 = TextoTresItens()
                 .inserirAntes("YA02", 1, "Y07|001|2024-06-10|1234.5|")
                 .inserirAntes("YA02", 1, "Y07|002|2024-07-10|15.00|")
                 .inserirAntes("YA02", 1, "Y07|003|2024-08-10|abc|");
  EXPECT_EQ(SomarCampo(LinhasDoTexto(y07), "y07", 3), "1249.5");
  EXPECT_EQ(SomarCampo(LinhasDoTexto(TextoTresItens().inserirAntes("YA02", 1, "Y07|001|x|15|")), "Y07", 3), "15.00");
  EXPECT_EQ(SomarCampo(LinhasDoTexto(TextoTresItens()), "Y07", 3), "0.00");

  const auto com = InserirRegistrosIcms(TresItens(), 17, "0", {"60"});
  EXPECT_EQ(com[17], "N08|0|60|");
  EXPECT_EQ(com[18], TresItens()[17]);
  const auto dois = InserirRegistrosIcms(TresItens(), 17, "2", {"900", "102"});
  EXPECT_EQ(dois[17], "N10d|2|102|");
  EXPECT_EQ(dois[18], "N10h|2|900|3|||||5|||||||||||||||||||||||||||||||");
}

TEST(Valores, WrittenWithAPointUnderAnyLocale) {
  for (const char* nome : {"C", "de_DE.UTF-8"}) {
    test::LocalidadeDeTeste local(nome);
    SCOPED_TRACE(nome);
    const auto r = RatearValor(LinhasDoTexto(Trinta()), 10.00, CampoRateio::Frete, ParcelasRateio::Distribuir);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Campo(r.linhas, "I", 3, 16), "3.34");
    EXPECT_EQ(SomarCampo(LinhasDoTexto(TextoTresItens().inserirAntes("YA02", 1, "Y07|001|x|1234.5|")), "Y07", 3), "1234.5");
  }
}

}  // namespace
}  // namespace jox
