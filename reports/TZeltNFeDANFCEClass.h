#pragma once

#include <string>

#include "component/TZeltDFeDANFeReport.h"
#include "model/NFePagamento.h"
#include "reports/EnumSet.h"

namespace jox {

enum TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };
using TDescricaoPagamentos = EnumSet<TDescricaoPagamento>;

// Settings and texts of the NFC-e receipt on a paper roll.
class TZeltNFeDANFCEClass : public TZeltDFeDANFeReport {
 public:
  // Roll width in report pixels (302 make 80 mm).
  int LarguraBobina = 302;
  int EspacoFinal = 38;
  bool ImprimeDescAcrescItem = true;
  bool ImprimeItens = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeLogoLateral = false;
  TDescricaoPagamentos DescricaoPagamentos{icaTipo, icaBandeira};
  Decimal4 vTroco;
  bool ViaConsumidor = false;

  // The one-line and two-line item modes exclude each other.
  bool ImprimeEmUmaLinha() const { return umaLinha_; }
  void SetImprimeEmUmaLinha(bool value);
  bool ImprimeEmDuasLinhas() const { return duasLinhas_; }
  void SetImprimeEmDuasLinhas(bool value);

  // One payment line: its kind, the card brand and the authorisation, as the set asks.
  virtual std::string ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const;

 private:
  bool umaLinha_ = false;
  bool duasLinhas_ = false;
};

}  // namespace jox
