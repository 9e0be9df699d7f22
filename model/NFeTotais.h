/*
 * Stores the document's totals in three groups, joined by TTotal: goods and their taxes, services,
 * and withheld taxes. No total is summed here from the items, so a change to an item has to be
 * carried over by the code that fills these records.
 */
#pragma once

#include "model/CodigosTributos.h"
#include "model/DateTime.h"
#include "model/Decimal.h"

namespace jox {

// Totals of the document (total).

struct TICMSTot {
  Decimal4 vBC;
  Decimal4 vICMS;
  Decimal4 vICMSDeson;
  Decimal4 vFCPUFDest;
  Decimal4 vICMSUFDest;
  Decimal4 vICMSUFRemet;
  Decimal4 vFCP;
  Decimal4 vBCST;
  Decimal4 vST;
  Decimal4 vFCPST;
  Decimal4 vFCPSTRet;
  Decimal4 vProd;
  Decimal4 vFrete;
  Decimal4 vSeg;
  Decimal4 vDesc;
  Decimal4 vII;
  Decimal4 vIPI;
  Decimal4 vIPIDevol;
  // PIS and COFINS also appear in TISSQNtot; the two pairs are independent fields, and setting one
  // leaves the other unchanged.
  Decimal4 vPIS;
  Decimal4 vCOFINS;
  Decimal4 vOutro;
  Decimal4 vNF;
  Decimal4 vTotTrib;

  bool operator==(const TICMSTot&) const = default;
};

struct TISSQNtot {
  Decimal4 vServ;
  Decimal4 vBC;
  Decimal4 vISS;
  Decimal4 vPIS;
  Decimal4 vCOFINS;
  // 0 until a filler sets the date.
  TDateTime dCompet = 0;
  Decimal4 vDeducao;
  Decimal4 vOutro;
  Decimal4 vDescIncond;
  Decimal4 vDescCond;
  Decimal4 vISSRet;
  TkdwRegTribISSQN cRegTrib{};

  bool operator==(const TISSQNtot&) const = default;
};

struct TretTrib {
  Decimal4 vRetPIS;
  Decimal4 vRetCOFINS;
  Decimal4 vRetCSLL;
  Decimal4 vBCIRRF;
  Decimal4 vIRRF;
  Decimal4 vBCRetPrev;
  Decimal4 vRetPrev;

  bool operator==(const TretTrib&) const = default;
};

struct TTotal {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;

  bool operator==(const TTotal&) const = default;
};

}  // namespace jox
