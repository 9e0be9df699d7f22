#pragma once

namespace jox {

// Namespace URI of the national NF-e standard: the document, every request message, the SOAP
// service namespace and the WSDL namespaces (followed by "/wsdl/" and the WSDL name).
inline constexpr char kNFeNamespace[] = "http://www.portalfiscal.inf.br/nfe";

}  // namespace jox
