#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/TGerador.h"

namespace jox {

// The authorisation protocol of one NF-e (the fields of infProt inside protNFe) and the
// processed document nfeProc: the signed NF-e followed by its protNFe.
class TProcNFe {
 public:
  // Builds nfeProc; its output is read by the owner after GerarXML. Not part of the record's
  // value: copies and comparisons leave it out.
  TGerador Gerador;
  std::string PathNFe;
  std::string PathRetConsReciNFe;
  std::string PathRetConsSitNFe;
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string Versao;
  int cMsg = 0;
  std::string xMsg;
  std::string XML_NFe;   // the NF-e text to wrap
  std::string XML_prot;  // the complete protNFe element to append

  TProcNFe() = default;
  TProcNFe(const TProcNFe& source) { Assign(source); }
  TProcNFe& operator=(const TProcNFe& source) {
    Assign(source);
    return *this;
  }

  // Copies every value but Gerador.
  void Assign(const TProcNFe& source);
  // Builds nfeProc into Gerador from XML_NFe and XML_prot, or, when both are empty, from the
  // files and fields; true when no alert was raised, and only then is nfeProc written.
  bool GerarXML();

  bool operator==(const TProcNFe& other) const;

 private:
  void LerArquivos();
  void ProtocoloDoRetorno(const std::string& texto);
  std::string MontarProtocolo() const;
};

}  // namespace jox
