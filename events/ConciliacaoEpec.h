#pragma once

#include <string>
#include <vector>

namespace jox {

class TNFe;
class TNFeConsulta;
class TZeltNFe;

// The report of a document sent and then queried, as the message panel shows it: the
// document's number, emission type and time, key and recipient, then the query's receipt
// time (nothing when the answer had none), protocol, code and reason.
std::vector<std::string> RelatorioEnvioConsulta(const TNFe& nfe, const TNFeConsulta& consulta);

// The conciliation of a document issued in EPEC contingency, the first of the component's list:
// the document itself goes to the normal authoriser as a batch of one, still marked as issued in
// EPEC (tpEmis 4), and its protocol is queried. The component's emission form stays normal and
// its layout version 4.00 afterwards. Gives the report of what the query returned; failures of
// the send and of the query are the component's exceptions.
std::vector<std::string> ConciliarEpec(TZeltNFe& zelt);

}  // namespace jox
