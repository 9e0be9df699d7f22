#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/TGerador.h"

namespace jox {

// The situation (protocol) query of one NF-e (consSitNFe).
class TConsSitNFe {
 public:
  TGerador Gerador;
  TkdwTipoAmbiente tpAmb = taProducao;
  std::string chNFe;
  std::string Versao;

  // True when no alert was raised; the alert list is not emptied first.
  bool GerarXML();
  std::string ObterNomeArquivo() const;
};

}  // namespace jox
