#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/TLeitor.h"

namespace jox {

// The receipt of an asynchronous batch: its number and the average processing time.
struct TInfREC {
  std::string nRec;
  TDateTime dhRecbto = 0;
  int tMed = 0;

  bool operator==(const TInfREC&) const = default;
};

// Reader of the batch-submission answer retEnviNFe.
class TretEnvNFe {
 public:
  TLeitor Leitor;  // Arquivo holds the answer
  std::string versao;
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TInfREC infRec;
  // Why the last LerXml gave false; empty after a successful read.
  std::string MsgErro;

  // True when retEnviNFe was found and read. Fields are overwritten, never emptied first.
  bool LerXml();
};

}  // namespace jox
