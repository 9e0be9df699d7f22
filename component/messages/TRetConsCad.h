#pragma once

#include <string>

#include "model/DateTime.h"
#include "model/OwnedList.h"
#include "model/TLeitor.h"

namespace jox {

// One registry entry of the taxpayer answer (infCad), address included.
struct TInfCadCollectionItem {
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  std::string UF;
  int cSit = 0;
  int indCredNFe = 0;
  int indCredCTe = 0;
  std::string xNome;
  std::string xFant;
  std::string xRegApur;
  int CNAE = 0;
  TDateTime dIniAtiv = 0;
  TDateTime dUltSit = 0;
  TDateTime dBaixa = 0;
  std::string IEUnica;
  std::string IEAtual;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  int CEP = 0;

  bool operator==(const TInfCadCollectionItem&) const = default;
};
using TInfCadCollection = OwnedList<TInfCadCollectionItem>;

// Reader of the taxpayer-registry answer retConsCad.
class TRetConsCad {
 public:
  TLeitor Leitor;  // Arquivo holds the answer
  std::string versao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  std::string UF;
  std::string IE;
  std::string CNPJ;  // 14 digits when SEFAZ sent fewer
  std::string CPF;   // 11 digits when SEFAZ sent fewer
  TDateTime dhCons = 0;
  int cUF = 0;
  // Appended to by every read; a successful read leaves at least one item, empty when the
  // answer has no infCad, so that item 0 can always be shown.
  TInfCadCollection InfCad;
  // Why the last LerXML gave false; empty after a successful read.
  std::string MsgErro;

  bool LerXML();
};

}  // namespace jox
