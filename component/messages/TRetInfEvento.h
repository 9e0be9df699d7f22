#pragma once

#include <string>

#include "model/CodigosEventos.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/OwnedList.h"

namespace jox {

struct TchNFePend {
  std::string ChavePend;
  bool operator==(const TchNFePend&) const = default;
};

// SEFAZ's answer to one event (the infEvento of a retEvento).
struct TRetInfEvento {
  std::string Id;
  std::string NomeArquivo;  // where the event service stored the processed event
  TkdwTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chNFe;
  TkdwTpEvento tpEvento = teNaoMapeado;
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;  // CNPJ, or CPF, of the recipient
  std::string emailDest;
  int cOrgaoAutor = 0;
  TDateTime dhRegEvento = 0;
  std::string nProt;
  OwnedList<TchNFePend> chNFePend;
  std::string XML;  // the answer's infEvento element as received

  bool operator==(const TRetInfEvento&) const = default;
};

}  // namespace jox
