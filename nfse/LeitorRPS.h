#pragma once

#include <string>
#include <vector>

#include "nfse/PreenchimentoDANFSe.h"
#include "nfse/RequisicaoNFSe.h"
#include "reports/CamposDANFSe.h"
#include "txt/LineSplitter.h"

namespace jox {

// What the reading of an RPS gives besides the request and the form.
struct LeituraRPS {
  // The service text: the value of every DESCRICAOOBSERVACAO line of the whole file.
  std::vector<std::string> servico;
  // Field 3 of EMISSAONOTA padded with "0" on the left to six characters at least; it names
  // every file of the NFS-e. Empty without that line.
  std::string numero;
  // The service taker's addresses (TOMAEMAIL), for the customer's mail.
  std::string emailTomador;
};

// The RPS file of the ERP, one key per line with its values after it (all cut by the line
// splitter), read in two passes from its first line: the service text over the whole file, then
// the keys in file order until a line whose key is exactly "FIM", each giving its request lines
// and its field of the form. Keys are matched in upper case; unknown keys are passed over.
class LeitorRPS {
 public:
  static LeituraRPS Ler(BufferLinhas& memo, RequisicaoNFSe& requisicao, CamposDANFSe& campos,
                        const PreenchimentoDANFSe::Empresa& empresa);
};

}  // namespace jox
