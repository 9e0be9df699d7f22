#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/TLeitor.h"

namespace jox {

// Reader of the service-status answer ("retConsStatServ" + the group suffix).
class TRetConsStatServ {
 public:
  explicit TRetConsStatServ(std::string AtagGrupoMsg) : tagGrupoMsg_(std::move(AtagGrupoMsg)) {}

  TLeitor Leitor;  // Arquivo holds the answer
  std::string versao;
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TDateTime dhRecbto = 0;
  int tMed = 0;
  TDateTime dhRetorno = 0;
  std::string xObs;
  // Why the last LerXml gave false; empty after a successful read.
  std::string MsgErro;

  bool LerXml();

 private:
  std::string tagGrupoMsg_;
};

}  // namespace jox
