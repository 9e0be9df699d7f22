#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/TGerador.h"

namespace jox {

// The batch-result query (consReciNFe with the callers' suffix "NFe").
class TConsReciDFe {
 public:
  // ANameSpace is a whole attribute ('xmlns="..."'); AtagGrupoMsg a suffix of the root name.
  TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg);

  TGerador Gerador;
  TkdwTipoAmbiente tpAmb = taProducao;
  std::string nRec;

  // True when no alert was raised; the alert list is not emptied first.
  bool GerarXML();
  std::string ObterNomeArquivo() const;

 private:
  std::string versao_;
  std::string nameSpace_;
  std::string tagGrupoMsg_;
};

}  // namespace jox
