/*
 * Plain value records for the closing groups of the document, filled and read field by field.
 * Repeated entries sit in OwnedList collections inside TInfAdic and TCana, while the remaining
 * fields are held directly. The records calculate and check nothing, so totals and limits are up
 * to the code that fills them. Equality is member by member, and a new field joins the comparison
 * by itself.
 */
#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/Decimal.h"
#include "model/OwnedList.h"

namespace jox {

// Additional information (infAdic), export (exporta), purchase (compra) and sugar-cane supply
// (cana).

struct TobsContCollectionItem {
  std::string xCampo;
  std::string xTexto;

  bool operator==(const TobsContCollectionItem&) const = default;
};
using TobsContCollection = OwnedList<TobsContCollectionItem>;

struct TobsFiscoCollectionItem {
  std::string xCampo;
  std::string xTexto;

  bool operator==(const TobsFiscoCollectionItem&) const = default;
};
using TobsFiscoCollection = OwnedList<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem {
  std::string nProc;
  TkdwIndicadorProcesso indProc{};

  bool operator==(const TprocRefCollectionItem&) const = default;
};
using TprocRefCollection = OwnedList<TprocRefCollectionItem>;

struct TInfAdic {
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;

  bool operator==(const TInfAdic&) const = default;
};

struct TExporta {
  std::string UFembarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;

  bool operator==(const TExporta&) const = default;
};

struct TCompra {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;

  bool operator==(const TCompra&) const = default;
};

// One day's supply. The layout gives the quantity up to ten decimals, beyond Decimal4.
struct TForDiaCollectionItem {
  // 0 is no day of a month, so it can only mean that the day is not filled.
  int dia = 0;
  Decimal10 qtde;

  bool operator==(const TForDiaCollectionItem&) const = default;
};
using TForDiaCollection = OwnedList<TForDiaCollectionItem>;

struct TDeducCollectionItem {
  std::string xDed;
  Decimal4 vDed;

  bool operator==(const TDeducCollectionItem&) const = default;
};
using TDeducCollection = OwnedList<TDeducCollectionItem>;

struct TCana {
  std::string safra;
  std::string ref;
  TForDiaCollection fordia;
  // The three totals are doubles and compare exactly: sums that differ in the last bit make two
  // records unequal.
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  // Stored, not derived: a change to `fordia` or `deduc` leaves these three values as they were.
  Decimal4 vFor;
  Decimal4 vTotDed;
  Decimal4 vLiqFor;

  bool operator==(const TCana&) const = default;
};

}  // namespace jox
