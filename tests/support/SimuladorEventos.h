#pragma once

#include <string>
#include <vector>

#include "support/SefazSimulator.h"

namespace jox::test {

// The simulator's answer to one event of a batch.
struct SimRespostaEvento {
  int cStat = 135;
  std::string xMotivo = "Evento registrado e vinculado a NF-e";
  bool semIdentificacao = false;  // the answer names neither key, type nor sequence
};

// The event service of layout 4.00 (NFeRecepcaoEvento4): retEnvEvento with the batch code of
// the turn (usually 128) and one retEvento per event of the request, in the order of
// `respostas` (events beyond it get the default); with `invertido` the results come in reverse
// order. Registered events get a protocol.
SimServicoSefaz RecepcaoEvento4(std::vector<SimRespostaEvento> respostas, bool invertido = false);
// An EPEC reception (the national one of the NF-e, a state's one of the NFC-e): the same answers
// under the WSDL the address lists publish for it, RecepcaoEvento.
SimServicoSefaz RecepcaoEPEC(std::vector<SimRespostaEvento> respostas = {});

}  // namespace jox::test
