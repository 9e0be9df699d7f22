/*
 * Describes one item line of the document, from the product and its special groups up to
 * TDetCollectionItem, which joins the product to its taxes. Groups that may repeat are OwnedList
 * collections, whereas vehicle and fuel data are single members that exist in each product, filled
 * or not. Apart from the fuel name lookup the records only store values: nothing here checks a
 * code or recalculates an amount. Equality is member by member through the nested groups, so one
 * differing detail makes two items unequal.
 */
#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"
#include "model/DateTime.h"
#include "model/Decimal.h"
#include "model/NFeImpostos.h"
#include "model/OwnedList.h"

namespace jox {

// Items of the document (det) with their product (prod) and the product's special groups.

struct TNVECollectionItem {
  std::string NVE;

  bool operator==(const TNVECollectionItem&) const = default;
};
using TNVECollection = OwnedList<TNVECollectionItem>;

struct TAdiCollectionItem {
  // Both numbers start at 0, which stands until a filler sets them.
  int nAdicao = 0;
  int nSeqAdi = 0;
  std::string cFabricante;
  Decimal4 vDescDI;
  std::string nDraw;

  bool operator==(const TAdiCollectionItem&) const = default;
};
using TAdiCollection = OwnedList<TAdiCollectionItem>;

// Import declaration.
struct TDICollectionItem {
  std::string nDi;
  TDateTime dDi = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  TkdwTipoViaTransp tpViaTransp{};
  Decimal4 vAFRMM;
  TkdwTipoIntermedio tpIntermedio{};
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  TAdiCollection adi;

  bool operator==(const TDICollectionItem&) const = default;
};
using TDICollection = OwnedList<TDICollectionItem>;

struct TdetExportCollectionItem {
  std::string nDraw;
  std::string nRE;
  std::string chNFe;
  Decimal4 qExport;

  bool operator==(const TdetExportCollectionItem&) const = default;
};
using TdetExportCollection = OwnedList<TdetExportCollectionItem>;

struct TRastroCollectionItem {
  std::string nLote;
  Decimal4 qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  std::string cAgreg;

  bool operator==(const TRastroCollectionItem&) const = default;
};
using TRastroCollection = OwnedList<TRastroCollectionItem>;

// New vehicle.
struct TveicProd {
  TkdwTipoOperacao tpOP{};
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string Cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  // Kept as text, so a code that is not in the name table survives as it was read.
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  // Held as integers, so leading zeros are lost: "06" is kept as 6, and any fixed width has to be
  // restored on output.
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  TkdwCondicaoVeiculo condVeic{};
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;

  // The printed name of the fuel type; a code outside 1..18 comes back as it is.
  std::string CombDescricao() const;

  bool operator==(const TveicProd&) const = default;
};

struct TmedCollectionItem {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  // The medicine carries its own lot, quantity and dates, separate from the product's `rastro`
  // entries; filling one does not fill the other.
  Decimal4 qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  Decimal4 vPMC;

  bool operator==(const TmedCollectionItem&) const = default;
};
using TmedCollection = OwnedList<TmedCollectionItem>;

struct TarmaCollectionItem {
  TkdwTipoArma tpArma{};
  std::string nSerie;
  std::string nCano;
  std::string descr;

  bool operator==(const TarmaCollectionItem&) const = default;
};
using TarmaCollection = OwnedList<TarmaCollectionItem>;

struct TCIDE {
  Decimal4 qBCProd;
  Decimal4 vAliqProd;
  Decimal4 vCIDE;

  bool operator==(const TCIDE&) const = default;
};

struct TICMSComb {
  Decimal4 vBCICMS;
  Decimal4 vICMS;
  Decimal4 vBCICMSST;
  Decimal4 vICMSST;

  bool operator==(const TICMSComb&) const = default;
};

struct TICMSInter {
  Decimal4 vBCICMSSTDest;
  Decimal4 vICMSSTDest;

  bool operator==(const TICMSInter&) const = default;
};

struct TICMSCons {
  Decimal4 vBCICMSSTCons;
  Decimal4 vICMSSTCons;
  std::string UFcons;

  bool operator==(const TICMSCons&) const = default;
};

struct Tencerrante {
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  // Opening and closing readings are stored as given; no quantity sold is derived from their
  // difference.
  Decimal4 vEncIni;
  Decimal4 vEncFin;

  bool operator==(const Tencerrante&) const = default;
};

// Fuel.
struct TComb {
  // A number and not text; 0 until filled, which lets a reader tell a product without fuel data,
  // since TComb is present in each product.
  int cProdANP = 0;
  Decimal4 pMixGN;
  std::string descANP;
  Decimal4 pGLP;
  Decimal4 pGNn;
  Decimal4 pGNi;
  Decimal4 vPart;
  std::string CODIF;
  Decimal4 qTemp;
  std::string UFcons;
  TCIDE CIDE;
  // Fuel amounts of type TICMSComb, distinct from the TICMS record that TImposto also names
  // `ICMS`.
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;

  bool operator==(const TComb&) const = default;
};

struct TProd {
  std::string cProd;
  // The item number lives in the product, although in the XML it is an attribute of the enclosing
  // det element.
  int nItem = 0;
  std::string cEAN;
  std::string xProd;
  std::string NCM;
  TNVECollection NVE;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  Decimal4 qCom;
  // Unit prices are doubles: the layout allows eleven integer digits and ten decimals.
  double vUnCom = 0;
  // Stored apart from quantity and unit price, so rounding is the filler's choice: 3 at
  // 0.3333333333 multiply to 0.9999999999, while the total may be 1.00.
  Decimal4 vProd;
  std::string cEANTrib;
  std::string uTrib;
  Decimal4 qTrib;
  double vUnTrib = 0;
  Decimal4 vFrete;
  Decimal4 vSeg;
  Decimal4 vDesc;
  Decimal4 vOutro;
  TkdwIndicadorTotal IndTot{};
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  TveicProd veicProd;
  TmedCollection med;
  TarmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  std::string CEST;
  // Starts at an explicit "none" value instead of `{}`, so an unset field does not depend on which
  // enumerator is zero.
  TkdwIndEscala indEscala = ieNenhum;
  std::string CNPJFab;
  std::string cBenef;

  // `vUnCom` and `vUnTrib` take part as doubles, compared exactly: a price computed as 0.1 + 0.2
  // differs from one read as 0.3.
  bool operator==(const TProd&) const = default;
};

struct TDetCollectionItem {
  TProd Prod;
  TImposto Imposto;
  // Returned-goods percentage and IPI amount sit beside the taxes, not inside `Imposto`, so
  // copying the tax record alone leaves them behind.
  Decimal4 pDevol;
  Decimal4 vIPIDevol;
  std::string infAdProd;

  bool operator==(const TDetCollectionItem&) const = default;
};
using TDetCollection = OwnedList<TDetCollectionItem>;

}  // namespace jox
