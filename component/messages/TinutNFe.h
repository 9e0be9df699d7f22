#pragma once

#include <filesystem>
#include <string>

#include "component/messages/TRetInutNFe.h"
#include "model/CodigosGerais.h"
#include "model/TGerador.h"
#include "model/TLeitor.h"
#include "model/TSignature.h"

namespace jox {

// The inutilização request of a range of numbers (inutNFe), signed on infInut by the service;
// also reads a stored signed request back to reprint a voided range.
class TinutNFe {
 public:
  TGerador Gerador;
  TLeitor Leitor;
  TkdwTipoAmbiente tpAmb = taProducao;
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  std::string xJust;
  std::string ID;  // computed by GerarXML
  std::string Versao;
  TSignature signature;
  TRetInutNFe RetInutNFe;  // the answer stored with the request

  // True when no alert was raised; the alert list is not emptied first.
  bool GerarXML();
  std::string ObterNomeArquivo() const;

  // Reads a stored inutilização: the request (infInut and Signature) and the answer; the
  // result is the answer reader's.
  bool LerXML(const std::filesystem::path& CaminhoArquivo);
  bool LerXMLFromString(const std::string& AXML);
};

}  // namespace jox
