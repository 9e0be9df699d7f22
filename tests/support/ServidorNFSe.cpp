/*
 * Turns each setting a test makes into one MakerResponse and serves it on the single path kCaminho
 * of the wrapped MakerServer. Accepted and rejected answers go through Envelope, which carries a
 * whole XML document as escaped text in the SOAP return element, so a client parses twice: the
 * envelope first, then the text inside it. A setting has to be made before the request it is meant
 * for.
 */
#include "support/ServidorNFSe.h"

#include <chrono>

namespace jox::test {

namespace {

// The provider escapes only "<" in its answer's text.
std::string EscaparMenor(const std::string& texto) {
  // "<a>" becomes "&lt;a>". An "&" passes unchanged, so an entity already in the inner document is
  // decoded by the outer parse, one level early.
  std::string saida;
  for (char c : texto) saida += c == '<' ? std::string("&lt;") : std::string(1, c);
  return saida;
}

}  // namespace

ServidorNFSe::ServidorNFSe(const MakerServer::Options& options) : servidor_(options) {}

std::string ServidorNFSe::Host() const { return servidor_.Url(""); }

std::string ServidorNFSe::Envelope(const std::string& documentoInterno) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><runResponse "
         "xmlns=\"http://prestador.teste/WSNFEQuelma\"><return>" +
         EscaparMenor(documentoInterno) + "</return></runResponse></soap:Body></soap:Envelope>";
}

namespace {

MakerResponse RespostaAceita(const std::string& verificacao, const std::string& codigoNfse,
                             const std::string& observacao) {
  // The values are joined in as they are: they must already be fit for XML, and a double quote in
  // observacao would end the Answer attribute.
  MakerResponse r;
  r.contentType = "text/xml; charset=utf-8";
  r.body = ServidorNFSe::Envelope(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><RetornoNota><Resultado Answer=\"" + observacao +
      "\"/><NumeroVerificacao>" + verificacao + "</NumeroVerificacao><CodigoNfse>" + codigoNfse +
      "</CodigoNfse></RetornoNota>");
  return r;
}

}  // namespace

void ServidorNFSe::Aceitar(const std::string& verificacao, const std::string& codigoNfse,
                           const std::string& observacao) {
  servidor_.Serve(kCaminho, RespostaAceita(verificacao, codigoNfse, observacao));
}

void ServidorNFSe::EmitirSemResposta(const std::string& verificacao, const std::string& codigoNfse,
                                     bool meiaResposta) {
  MakerResponse r = RespostaAceita(verificacao, codigoNfse, "Nota Fiscal gerada com sucesso");
  // Exactly one of the two flags is set, over the same accepted body: false drops the connection
  // before the answer, true partway through it.
  r.dropConnection = !meiaResposta;
  r.dropMidBody = meiaResposta;
  servidor_.Serve(kCaminho, r);
}

void ServidorNFSe::Rejeitar(const std::string& motivo) {
  MakerResponse r;
  r.contentType = "text/xml; charset=utf-8";
  r.body = Envelope("<?xml version=\"1.0\" encoding=\"utf-8\"?><RetornoNota><Erro Answer=\"" + motivo +
                    "\"/></RetornoNota>");
  servidor_.Serve(kCaminho, r);
}

void ServidorNFSe::Responder(const std::string& corpo) {
  MakerResponse r;
  r.contentType = "text/xml; charset=utf-8";
  // Sent without Envelope or escaping, so a test can supply a malformed envelope too.
  r.body = corpo;
  servidor_.Serve(kCaminho, r);
}

void ServidorNFSe::ErroHttp(int status) {
  MakerResponse r;
  r.status = status;
  r.contentType = "text/xml; charset=utf-8";
  r.body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
           "<faultcode>soap:Server</faultcode><faultstring>Erro interno</faultstring></soap:Fault></soap:Body>"
           "</soap:Envelope>";
  servidor_.Serve(kCaminho, r);
}

void ServidorNFSe::Calar() {
  MakerResponse r;
  // An hour stands for never: it is meant to outlast any client timeout.
  r.delay = std::chrono::hours(1);
  servidor_.Serve(kCaminho, r);
}

}  // namespace jox::test
