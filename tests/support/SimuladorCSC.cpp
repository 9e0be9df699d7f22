/*
 * Builds the CSC administration answer and the SOAP 1.2 envelope around an answer as plain
 * strings, with no escaping, so every argument must already be valid XML text.
 */
#include "support/SimuladorCSC.h"

namespace jox::test {

std::string RetAdmCscNFCe(const std::string& tpAmb, const std::string& indOp, int cStat,
                          const std::string& xMotivo, const std::string& idCsc,
                          const std::string& codigoCsc) {
  std::string xml =
      "<retAdmCscNFCe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>" +
      tpAmb + "</tpAmb><indOp>" + indOp + "</indOp><cStat>" + std::to_string(cStat) +
      "</cStat><xMotivo>" + xMotivo + "</xMotivo>";
  // An empty idCsc leaves out the whole group, and a codigoCsc given without it is dropped.
  if (!idCsc.empty())
    xml +=
        "<dadosCsc><idCsc>" + idCsc + "</idCsc><codigoCsc>" + codigoCsc + "</codigoCsc></dadosCsc>";
  return xml + "</retAdmCscNFCe>";
}

std::string EnvelopeResposta(const std::string& resultado, const std::string& wsdl,
                             const std::string& conteudo) {
  // The content inherits the wsdl namespace unless its root declares its own, as RetAdmCscNFCe's
  // does.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" +
         resultado + " xmlns=\"" + wsdl + "\">" + conteudo + "</" + resultado +
         "></soap:Body></soap:Envelope>";
}

}  // namespace jox::test
