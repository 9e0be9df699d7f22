#pragma once

#include <string>

#include "model/CodigosEventos.h"
#include "model/CodigosGerais.h"
#include "model/TGerador.h"

namespace jox {

// The NFC-e security-code (CSC) administration request (admCscNFCe).
class TAdmCSCNFCe {
 public:
  TGerador Gerador;
  TkdwTipoAmbiente tpAmb = taProducao;
  TkdwIndOperacao indOP = ioConsultaCSC;
  std::string raizCNPJ;  // the first 8 digits of the CNPJ
  int idCsc = 0;
  std::string codigoCsc;
  std::string Versao;

  // True when no alert was raised; the alert list is not emptied first.
  bool GerarXML();
  std::string ObterNomeArquivo() const;
};

}  // namespace jox
