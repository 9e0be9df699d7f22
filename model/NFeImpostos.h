/*
 * Holds the taxes of one item as plain values, one record per tax, gathered in TImposto. The
 * records do no arithmetic: bases, rates and amounts are stored side by side, and changing one
 * leaves the others untouched. Several taxes carry both a percentage basis and a quantity basis,
 * and no field here says which one is in use. Defaulted equality compares each field, including
 * those that the chosen situation does not use.
 */
#pragma once

#include <cstdint>
#include <string>

#include "model/CodigosTributos.h"
#include "model/Decimal.h"

namespace jox {

// Taxes of an item (imposto). One record serves every ICMS situation: the writer picks the
// fields that the situation uses.
struct TICMS {
  TkdwOrigemMercadoria orig{};
  // CST and CSOSN are both present in each record, so the record alone does not tell which of the
  // two codes applies.
  TkdwCSTIcms CST{};
  TkdwCSOSNIcms CSOSN{};
  TkdwDeterminacaoBaseIcms modBC{};
  Decimal4 pRedBC;
  Decimal4 vBC;
  Decimal4 pICMS;
  Decimal4 vICMS;
  TkdwDeterminacaoBaseIcmsST modBCST{};
  Decimal4 pMVAST;
  Decimal4 pRedBCST;
  Decimal4 vBCST;
  Decimal4 pICMSST;
  Decimal4 vICMSST;
  std::string UFST;
  Decimal4 pBCOp;
  Decimal4 vBCSTRet;
  Decimal4 vICMSSTRet;
  TkdwMotivoDesoneracaoICMS motDesICMS{};
  Decimal4 pCredSN;
  Decimal4 vCredICMSSN;
  Decimal4 vBCSTDest;
  Decimal4 vICMSSTDest;
  Decimal4 vICMSDeson;
  Decimal4 vICMSOp;
  Decimal4 pDif;
  Decimal4 vICMSDif;
  Decimal4 vBCFCP;
  Decimal4 pFCP;
  Decimal4 vFCP;
  Decimal4 vBCFCPST;
  Decimal4 pFCPST;
  Decimal4 vFCPST;
  Decimal4 vBCFCPSTRet;
  Decimal4 pFCPSTRet;
  Decimal4 vFCPSTRet;
  Decimal4 pST;
  Decimal4 pRedBCEfet;
  Decimal4 vBCEfet;
  Decimal4 pICMSEfet;
  Decimal4 vICMSEfet;
  Decimal4 vICMSSubstituto;

  // A value left over in a field that the situation ignores still makes two records unequal.
  bool operator==(const TICMS&) const = default;
};

struct TIPI {
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  // Up to 12 digits by the layout: more than an int holds.
  std::int64_t qSelo = 0;
  std::string cEnq;
  TkdwCstIpi CST{};
  // Two ways to reach `vIPI`: `vBC` by the percentage `pIPI`, or `qUnid` units at `vUnid` each. A
  // base of 200.00 at 5% gives 10.00, as do 40 units at 0.25.
  Decimal4 vBC;
  Decimal4 qUnid;
  Decimal4 vUnid;
  Decimal4 pIPI;
  Decimal4 vIPI;

  bool operator==(const TIPI&) const = default;
};

struct TII {
  Decimal4 vBc;
  Decimal4 vDespAdu;
  Decimal4 vII;
  Decimal4 vIOF;

  bool operator==(const TII&) const = default;
};

struct TPIS {
  TkdwCstPis CST{};
  Decimal4 vBC;
  // By percentage, `vBC` and `pPIS` apply; by quantity, `qBCProd` and `vAliqProd`, the latter an
  // amount per unit and not a percentage.
  Decimal4 pPIS;
  Decimal4 vPIS;
  Decimal4 qBCProd;
  Decimal4 vAliqProd;

  bool operator==(const TPIS&) const = default;
};

struct TPISST {
  Decimal4 vBc;
  Decimal4 pPis;
  Decimal4 qBCProd;
  Decimal4 vAliqProd;
  Decimal4 vPIS;

  bool operator==(const TPISST&) const = default;
};

struct TCOFINS {
  TkdwCstCofins CST{};
  Decimal4 vBC;
  Decimal4 pCOFINS;
  Decimal4 vCOFINS;
  Decimal4 vBCProd;
  Decimal4 vAliqProd;
  Decimal4 qBCProd;

  bool operator==(const TCOFINS&) const = default;
};

struct TCOFINSST {
  Decimal4 vBC;
  Decimal4 pCOFINS;
  Decimal4 qBCProd;
  Decimal4 vAliqProd;
  Decimal4 vCOFINS;

  bool operator==(const TCOFINSST&) const = default;
};

struct TISSQN {
  Decimal4 vBC;
  Decimal4 vAliq;
  Decimal4 vISSQN;
  int cMunFG = 0;
  std::string cListServ;
  TkdwISSQNcSitTrib cSitTrib{};
  Decimal4 vDeducao;
  Decimal4 vOutro;
  Decimal4 vDescIncond;
  Decimal4 vDescCond;
  TkdwindISSRet indISSRet{};
  Decimal4 vISSRet;
  TkdwindISS indISS{};
  std::string cServico;
  int cMun = 0;
  // Starts at 0, unlike the issuer's and recipient's addresses, which start at 1058.
  int cPais = 0;
  std::string nProcesso;
  TkdwindIncentivo indIncentivo{};

  bool operator==(const TISSQN&) const = default;
};

struct TICMSUFDest {
  Decimal4 vBCUFDest;
  Decimal4 vBCFCPUFDest;
  Decimal4 pFCPUFDest;
  Decimal4 pICMSUFDest;
  Decimal4 pICMSInter;
  Decimal4 pICMSInterPart;
  Decimal4 vFCPUFDest;
  Decimal4 vICMSUFDest;
  Decimal4 vICMSUFRemet;

  bool operator==(const TICMSUFDest&) const = default;
};

struct TImposto {
  Decimal4 vTotTrib;
  // The groups are members and not pointers, so each one exists in each item; whether a tax
  // applies has to be judged from its contents.
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;

  bool operator==(const TImposto&) const = default;
};

}  // namespace jox
