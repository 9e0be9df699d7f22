/*
 * Keeps the two item modes exclusive and builds the payment text. Turning one mode on clears the
 * other; turning one off leaves the other alone, so both can be off.
 */
#include "reports/TZeltNFeDANFCEClass.h"

namespace jox {

void TZeltNFeDANFCEClass::SetImprimeEmUmaLinha(bool value) {
  umaLinha_ = value;
  if (value) duasLinhas_ = false;
}

void TZeltNFeDANFCEClass::SetImprimeEmDuasLinhas(bool value) {
  duasLinhas_ = value;
  if (value) umaLinha_ = false;
}

std::string TZeltNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const {
  std::string bandeira;
  std::string autorizacao;
  // Other payments leave both texts empty, though icaBandeira still adds its blank.
  if ((aPagto.tPag == fpCartaoCredito || aPagto.tPag == fpCartaoDebito) &&
      aPagto.tpIntegra == tiPagIntegrado) {
    bandeira = BandeiraCartaoToDescricao(aPagto.tBand);
    autorizacao = "- Aut: " + aPagto.cAut;
  }
  std::string out;
  if (DescricaoPagamentos.Contains(icaTipo)) out += FormaPagamentoToDescricao(aPagto.tPag) + " ";
  if (DescricaoPagamentos.Contains(icaBandeira)) out += bandeira + " ";
  if (DescricaoPagamentos.Contains(icaAutorizacao)) out += autorizacao;
  return out;
}

}  // namespace jox
