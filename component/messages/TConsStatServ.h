#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/TGerador.h"

namespace jox {

// The service-status request (consStatServ), body of the status service.
class TConsStatServ {
 public:
  // ANameSpace is a whole attribute ('xmlns="..."'); AtagGrupoMsg a suffix of the root name.
  TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                bool AGerarcUF);

  TGerador Gerador;
  TkdwTipoAmbiente tpAmb = taProducao;
  int cUF = 0;

  // True when no alert was raised; the alert list is not emptied first.
  bool GerarXML();
  std::string ObterNomeArquivo() const;

 private:
  std::string versao_;
  std::string nameSpace_;
  std::string tagGrupoMsg_;
  bool gerarcUF_;
};

}  // namespace jox
