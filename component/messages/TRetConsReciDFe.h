#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/OwnedList.h"
#include "model/TLeitor.h"

namespace jox {

// The protocol of one document of a processed batch, with the protocol element as SEFAZ sent
// it (stored beside the document).
struct TProtDFeCollectionItem {
  std::string Id;
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chDFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  int cMSg = 0;
  std::string xMsg;
  std::string XMLprotDFe;

  bool operator==(const TProtDFeCollectionItem&) const = default;
};
using TProtDFeCollection = OwnedList<TProtDFeCollectionItem>;

// Reader of the batch-result answer ("retConsReci" + the document suffix) with its protocols.
class TRetConsReciDFe {
 public:
  explicit TRetConsReciDFe(std::string AtagGrupoMsg) : tagGrupoMsg_(std::move(AtagGrupoMsg)) {}

  TLeitor Leitor;  // Arquivo holds the answer
  std::string versao;
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string nRec;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  int cMsg = 0;
  std::string xMsg;
  TProtDFeCollection ProtDFe;  // appended to by every read
  // Why the last LerXML gave false; empty after a successful read.
  std::string MsgErro;

  // True when the root was found and read. Protocols are read only for a processed batch
  // (cStat 104).
  bool LerXML();

 private:
  std::string tagGrupoMsg_;
};

}  // namespace jox
