#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/Decimal.h"
#include "model/OwnedList.h"

namespace jox {

// The parties of the document: issuer (emit), issuing tax office (avulsa), recipient (dest),
// pick-up and delivery places (retirada, entrega) and those authorised to fetch the XML.

// The issuer's and recipient's addresses start in Brazil; a foreign party is the exception.
struct TenderEmit {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 1058;
  std::string xPais = "BRASIL";
  std::string fone;

  bool operator==(const TenderEmit&) const = default;
};

struct TenderDest {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 1058;
  std::string xPais = "BRASIL";
  std::string fone;

  bool operator==(const TenderDest&) const = default;
};

struct TEmit {
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TkdwCRT CRT = crtRegimeNormal;

  bool operator==(const TEmit&) const = default;
};

struct TAvulsa {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  TDateTime dEmi = 0;
  Decimal4 vDAR;
  std::string repEmi;
  TDateTime dPag = 0;

  bool operator==(const TAvulsa&) const = default;
};

struct TDest {
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TenderDest EnderDest;
  TkdwindIEDest indIEDest{};
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string Email;

  bool operator==(const TDest&) const = default;
};

// Pick-up place; its country stays 0 until filled.
struct TRetirada {
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string Email;
  std::string IE;

  bool operator==(const TRetirada&) const = default;
};

// Delivery place; its country stays 0 until filled.
struct TEntrega {
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string Email;
  std::string IE;

  bool operator==(const TEntrega&) const = default;
};

struct TautXMLCollectionItem {
  std::string CNPJCPF;

  bool operator==(const TautXMLCollectionItem&) const = default;
};
using TautXMLCollection = OwnedList<TautXMLCollectionItem>;

}  // namespace jox
