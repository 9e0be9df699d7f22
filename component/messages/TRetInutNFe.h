#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/TLeitor.h"

namespace jox {

// Reader of the inutilização answer retInutNFe, bare or stored with its request.
class TRetInutNFe {
 public:
  TLeitor Leitor;  // Arquivo holds the answer
  std::string versao;
  std::string Id;  // the request's Id, when the text holds the request
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  std::string xJust;  // the request's justification, when the text holds the request
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  TDateTime dhRecbto = 0;
  std::string nProt;
  // Why the last LerXml gave false; empty after a successful read.
  std::string MsgErro;

  bool LerXml();
};

}  // namespace jox
