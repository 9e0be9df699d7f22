#pragma once

#include <cstdint>
#include <string>

#include "component/messages/TInfEvento.h"
#include "component/messages/TRetInfEvento.h"
#include "model/OwnedList.h"
#include "model/TLeitor.h"
#include "model/TSignature.h"

namespace jox {

struct TRetInfEventoCollectionItem {
  TRetInfEvento RetInfEvento;
  bool operator==(const TRetInfEventoCollectionItem&) const = default;
};

using TRetInfEventoCollection = OwnedList<TRetInfEventoCollectionItem>;

// Reads SEFAZ's answer to a batch of events (retEnvEvento), a single retEvento, or a stored
// event or processed event (procEventoNFe) with the request it holds.
class TRetEventoNFe {
 public:
  TLeitor Leitor;
  std::int64_t idLote = 0;  // up to 15 digits
  std::string versao;
  TkdwTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  TRetInfEventoCollection retEvento;
  TInfEvento InfEvento;  // the request found in the text
  TSignature signature;
  std::string XML;  // set by the owner
  // Why the last LerXml gave false; empty after a successful read.
  std::string MsgErro;

  // Reads Leitor.Arquivo; false when nothing was found or reading failed.
  bool LerXml();

 private:
  void LerEvento();
  void LerRetEvento(TRetInfEvento& ret);
};

}  // namespace jox
