#pragma once

#include <string>

#include "component/messages/TRetEventoNFe.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/OwnedList.h"
#include "model/TLeitor.h"
#include "model/TProcNFe.h"

namespace jox {

// The cancellation record of an older situation answer (infCanc).
struct TRetCancNFe {
  std::string versao;
  TkdwTipoAmbiente tpAmb{};
  TDateTime dhRecbto = 0;
  int cStat = 0;
  int cUF = 0;
  std::string chNFE;
  std::string verAplic;
  std::string nProt;
  std::string xMotivo;

  bool operator==(const TRetCancNFe&) const = default;
};

// One processed event of the queried NF-e, read by its own event reader.
struct TRetEventoNFeCollectionItem {
  TRetEventoNFe RetEventoNFe;
};
using TRetEventoNFeCollection = OwnedList<TRetEventoNFeCollectionItem>;

// Reader of the situation answer retConsSitNFe: the protocol, the cancellation and the events
// of one NF-e. The synchronous batch answer is read here too, its root renamed by the caller.
class TRetConsSitNFe {
 public:
  TLeitor Leitor;  // Arquivo holds the answer
  std::string versao;
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TDateTime dhRecbto = 0;
  std::string chNfe;
  std::string nRec;
  std::string XMLprotNFe;  // the protNFe element as SEFAZ sent it
  // The protocol's fields; its XML_prot keeps the protNFe element verbatim as well.
  TProcNFe protNFe;
  TRetCancNFe retCancNFe;
  // Replaced by each successful read.
  TRetEventoNFeCollection procEventoNFe;
  // Why the last LerXml gave false; empty after a successful read.
  std::string MsgErro;

  bool LerXml();
};

}  // namespace jox
