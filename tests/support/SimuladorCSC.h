#pragma once

#include <string>

#include "support/SefazSimulator.h"

namespace jox::test {

// A retAdmCscNFCe answer of layout 1.00 with the environment, operation, code and reason given
// and, when `idCsc` is not empty, one dadosCsc group.
std::string RetAdmCscNFCe(const std::string& tpAmb, const std::string& indOp, int cStat,
                          const std::string& xMotivo, const std::string& idCsc = "",
                          const std::string& codigoCsc = "");

// A SOAP 1.2 answer ("soap" prefix) whose body holds `conteudo` inside `resultado` in the
// WSDL namespace `wsdl`.
std::string EnvelopeResposta(const std::string& resultado, const std::string& wsdl,
                             const std::string& conteudo);

}  // namespace jox::test
