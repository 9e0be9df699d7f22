/*
 * Plain value types that hold a document's transport data, with TTransp as the root that owns the
 * rest. Copying a TTransp copies each volume, seal and trailer through OwnedList, and equality
 * goes member by member, so lists match only with equal items in the same order.
 */
#pragma once

#include <cstdint>
#include <string>

#include "model/CodigosNFe.h"
#include "model/Decimal.h"
#include "model/OwnedList.h"

namespace jox {

// Transport of the goods (transp): carrier, retained ICMS, vehicles and volumes.

struct TTransporta {
  // One text for either number: TGerador::wCampoCNPJCPF tells such a text apart by its digits, 1
  // to 11 as CPF, none or more as CNPJ.
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;

  bool operator==(const TTransporta&) const = default;
};

struct TretTransp {
  Decimal4 vServ;
  Decimal4 vBCRet;
  Decimal4 pICMSRet;
  Decimal4 vICMSRet;
  std::string CFOP;
  int cMunFG = 0;

  bool operator==(const TretTransp&) const = default;
};

struct TveicTransp {
  std::string placa;
  std::string UF;
  std::string RNTC;

  bool operator==(const TveicTransp&) const = default;
};

struct TreboqueCollectionItem {
  std::string placa;
  std::string UF;
  std::string RNTC;

  bool operator==(const TreboqueCollectionItem&) const = default;
};
using TreboqueCollection = OwnedList<TreboqueCollectionItem>;

struct TLacresCollectionItem {
  std::string nLacre;

  bool operator==(const TLacresCollectionItem&) const = default;
};
using TLacresCollection = OwnedList<TLacresCollectionItem>;

struct TVolCollectionItem {
  // Up to 15 digits by the layout: more than an int holds.
  std::int64_t qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  Decimal4 pesoL;
  Decimal4 pesoB;
  // Owned by the volume: removing the volume, as Vol.Clear() does, ends references to these items
  // too.
  TLacresCollection Lacres;

  bool operator==(const TVolCollectionItem&) const = default;
};
using TVolCollection = OwnedList<TVolCollectionItem>;

struct TTransp {
  // The braces zero it, so operator== never reads an indeterminate value.
  TkdwModalidadeFrete modFrete{};
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection Vol;
  TreboqueCollection Reboque;
  std::string vagao;
  std::string balsa;

  bool operator==(const TTransp&) const = default;
};

}  // namespace jox
