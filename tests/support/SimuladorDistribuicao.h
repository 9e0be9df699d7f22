#pragma once

#include <string>
#include <vector>

#include "support/SefazSimulator.h"

namespace jox::test {

// One document of a distribution answer: its NSU, its schema attribute and the XML it packs.
struct SimDocumentoDistribuicao {
  std::string nsu;
  std::string schema;
  std::string xml;
};

// The document packed as SEFAZ packs it in docZip: gzip, then Base64.
std::string EmpacotarDocZip(const std::string& xml);

// A retDistDFeInt answer of layout 1.01 (valid against retDistDFeInt_v1.01.xsd).
std::string RetDistDFeInt(int cStat, const std::string& xMotivo, const std::string& ultNSU,
                          const std::string& maxNSU,
                          const std::vector<SimDocumentoDistribuicao>& documentos);

// The national distribution service (NFeDistribuicaoDFe): checks the envelope
// (soap12:Body/nfeDistDFeInteresse/nfeDadosMsg in the service's WSDL namespace, no header) and
// the distDFeInt request against its official schema, and answers `retorno` inside
// nfeDistDFeInteresseResult. A request that fails a check gets HTTP 500 with the reason.
SimHandler DistribuicaoDFe(SefazSimulator& sim, std::string retorno);

}  // namespace jox::test
