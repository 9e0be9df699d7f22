/*
 * Checks, on the receipt class alone and with no document laid out or printed, the text of a
 * payment line and the two exclusive line-mode switches.
 */
#include "reports/TZeltNFeDANFCEClass.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

class ReciboDeClasse : public TZeltNFeDANFCEClass {
 public:
  std::string ClassName() const override { return "Recibo"; }
};

TEST(TZeltNFeDANFCEClass, PaymentLines) {
  ReciboDeClasse r;
  TpagCollectionItem cartao;
  cartao.tPag = fpCartaoCredito;
  cartao.tpIntegra = tiPagIntegrado;
  cartao.tBand = bcVisa;
  cartao.cAut = "A1B2";
  TpagCollectionItem dinheiro;
  dinheiro.tPag = fpDinheiro;
  // The default parts leave out the authorisation although cAut is set, and the blank before it
  // stays.
  EXPECT_EQ(r.ManterDescricaoPagamentos(cartao), "Cartão de Crédito Visa ");
  // With no brand either, both separating blanks remain.
  EXPECT_EQ(r.ManterDescricaoPagamentos(dinheiro), "Dinheiro  ");
  r.DescricaoPagamentos = {icaTipo, icaBandeira, icaAutorizacao};
  EXPECT_EQ(r.ManterDescricaoPagamentos(cartao), "Cartão de Crédito Visa - Aut: A1B2");
  // A card outside integrated payment has no brand and no authorisation.
  cartao.tpIntegra = tiPagNaoIntegrado;
  EXPECT_EQ(r.ManterDescricaoPagamentos(cartao), "Cartão de Crédito  ");
}

TEST(TZeltNFeDANFCEClass, OneLineAndTwoLineModesExcludeEachOther) {
  ReciboDeClasse r;
  r.SetImprimeEmUmaLinha(true);
  r.SetImprimeEmDuasLinhas(true);
  EXPECT_FALSE(r.ImprimeEmUmaLinha());
  EXPECT_TRUE(r.ImprimeEmDuasLinhas());
  // Switching off the mode that is already off must leave the other one on.
  r.SetImprimeEmUmaLinha(false);
  EXPECT_TRUE(r.ImprimeEmDuasLinhas());
  r.SetImprimeEmUmaLinha(true);
  EXPECT_FALSE(r.ImprimeEmDuasLinhas());
}

}  // namespace
}  // namespace jox
