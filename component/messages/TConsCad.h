#pragma once

#include <string>

#include "model/TGerador.h"

namespace jox {

// The taxpayer-registry query (ConsCad): one identifier, in the priority IE, CNPJ, CPF.
class TConsCad {
 public:
  TGerador Gerador;
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  std::string Versao;

  // True when no alert was raised; the alert list is not emptied first.
  bool GerarXML();
};

}  // namespace jox
