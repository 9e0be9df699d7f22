#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/Decimal.h"
#include "model/OwnedList.h"

namespace jox {

// Billing (cobr: invoice and instalments) and payment (pag).

struct TFat {
  std::string nFat;
  Decimal4 vOrig;
  Decimal4 vDesc;
  Decimal4 vLiq;

  bool operator==(const TFat&) const = default;
};

struct TDupCollectionItem {
  std::string nDup;
  TDateTime dVenc = 0;
  Decimal4 vDup;

  bool operator==(const TDupCollectionItem&) const = default;
};
using TDupCollection = OwnedList<TDupCollectionItem>;

struct TCobr {
  TFat Fat;
  TDupCollection Dup;

  bool operator==(const TCobr&) const = default;
};

// A new payment has no indicator, so the writer leaves indPag out until a filler sets it.
struct TpagCollectionItem {
  TkdwIndicadorPagamento indPag = ipNenhum;
  TkdwFormaPagamento tPag{};
  Decimal4 vPag;
  TtpIntegra tpIntegra{};
  std::string CNPJ;
  TkdwBandeiraCartao tBand{};
  std::string cAut;

  bool operator==(const TpagCollectionItem&) const = default;
};

// The payments, with the change given to the buyer.
class TpagCollection : public OwnedList<TpagCollectionItem> {
 public:
  Decimal4 vTroco;

  void Assign(const TpagCollection& source) { *this = source; }

  bool operator==(const TpagCollection&) const = default;
};

}  // namespace jox
