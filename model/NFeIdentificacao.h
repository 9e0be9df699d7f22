#pragma once

#include <cmath>

#include <string>

#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"
#include "model/DateTime.h"
#include "model/OwnedList.h"

namespace jox {

// The document's frame (infNFe), its identification (ide) with the referenced documents, and
// the supplementary groups that close it (infNFeSupl, infRespTec).

// The Id and the layout version. A version never set reads as 2.00, so writers and readers
// branch on 2.00, 3.00, 3.10 and 4.00 without a special case for "unset".
class TInfNFe {
 public:
  std::string ID;

  TInfNFe() = default;
  // A copy takes the effective version: copying an unset version yields 2.0.
  TInfNFe(const TInfNFe& other) : ID(other.ID), versao_(other.Versao()) {}
  TInfNFe& operator=(const TInfNFe& other) {
    ID = other.ID;
    versao_ = other.Versao();
    return *this;
  }

  double Versao() const { return versao_ > 0 ? versao_ : 2.0; }
  // The version in hundredths (4.00 -> 400), so layout thresholds compare exactly.
  int VersaoCentesimos() const { return static_cast<int>(std::lround(Versao() * 100)); }
  void SetVersao(double versao) { versao_ = versao; }
  // The versao attribute as written: versao="4.00".
  std::string VersaoStr() const;

  bool operator==(const TInfNFe& other) const {
    return ID == other.ID && Versao() == other.Versao();
  }

 private:
  double versao_ = 0;
};

struct TRefNF {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;

  bool operator==(const TRefNF&) const = default;
};

// Producer's invoice; its model is text, unlike TRefNF's.
struct TRefNFP {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string modelo;
  int serie = 0;
  int nNF = 0;

  bool operator==(const TRefNFP&) const = default;
};

struct TRefECF {
  TkdwECFModRef modelo{};
  std::string nECF;
  std::string nCOO;

  bool operator==(const TRefECF&) const = default;
};

struct TNFrefCollectionItem {
  std::string refNFe;
  std::string refCTe;
  TRefNF RefNF;
  TRefNFP RefNFP;
  TRefECF RefECF;

  bool operator==(const TNFrefCollectionItem&) const = default;
};
using TNFrefCollection = OwnedList<TNFrefCollectionItem>;

struct TIde {
  int cUF = 0;
  int cNF = 0;
  std::string natOp;
  TkdwIndicadorPagamento indPag{};
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
  TDateTime dEmi = 0;  // with the time of day from layout 3.10 on
  TDateTime dSaiEnt = 0;
  TDateTime hSaiEnt = 0;  // time of day only (layout 2.00)
  TkdwTipoNFe tpNF{};
  TkdwDestinoOperacao idDest{};
  int cMunFG = 0;
  TNFrefCollection NFref;
  TkdwTipoImpressao tpImp{};
  TkdwTipoEmissao tpEmis{};
  int cDV = 0;
  TkdwTipoAmbiente tpAmb{};
  TkdwFinalidadeNFe finNFe{};
  TkdwConsumidorFinal indFinal{};
  TkdwPresencaComprador indPres{};
  TkdwProcessoEmissao procEmi{};
  std::string verProc;
  TDateTime dhCont = 0;
  std::string xJust;

  bool operator==(const TIde&) const = default;
};

// NFC-e QR code text and consultation address.
struct TinfNFeSupl {
  std::string qrCode;
  std::string urlChave;

  bool operator==(const TinfNFeSupl&) const = default;
};

struct TinfRespTec {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  int idCSRT = 0;
  std::string hashCSRT;

  bool operator==(const TinfRespTec&) const = default;
};

}  // namespace jox
