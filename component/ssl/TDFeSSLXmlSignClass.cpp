/*
 * Refuses signing, validation and signature checks with exceptions that name the class, and gives
 * derived signers one working piece, LerDigestDoXML. That method finds the signature method by
 * plain text search and maps its name to a digest through a table. No XML is parsed, so the
 * attribute must be spelled exactly as the prefixes have it, double quotes included.
 */
#include "component/ssl/TDFeSSLXmlSignClass.h"

#include "model/CodeTable.h"
#include "model/EZeltDFeException.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// The signature methods a document may declare, by their name in the algorithm URI.
inline constexpr CodePair<TSSLDgst> kSignatureMethod[] = {
    {"rsa-sha1", dgstSHA1}, {"rsa-sha256", dgstSHA256}, {"rsa-sha512", dgstSHA512}};

// Returns what lies between the first prefix and the next double quote, or the rest of the text if
// no quote follows. An absent prefix and an empty name both give "".
std::string AlgorithmAfter(const std::string& xml, const std::string& prefix) {
  const std::size_t start = xml.find(prefix);
  if (start == std::string::npos) return "";
  const std::size_t from = start + prefix.size();
  const std::size_t end = xml.find('"', from);
  return end == std::string::npos ? xml.substr(from) : xml.substr(from, end - from);
}

}  // namespace

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&) {
  throw EZeltDFeException(std::string(ClassName()) + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string& MsgErro) {
  // The refusal travels in the exception alone; no message of an earlier call stays behind in
  // MsgErro.
  MsgErro.clear();
  throw EZeltDFeException(std::string("\"Validar\" não suportado em: ") + ClassName());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string&, std::string& MsgErro,
                                              const std::string&, const std::string&,
                                              const std::string&, const std::string&,
                                              const std::string&) {
  MsgErro.clear();
  throw EZeltDFeException(std::string("\"ValidarAssinatura\" não suportado em: ") + ClassName());
}

TSSLDgst TDFeSSLXmlSignClass::LerDigestDoXML(const std::string& signatureXml) const {
  std::string nome = AlgorithmAfter(
      signatureXml, "SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#");
  // The second namespace is tried only when the first gives nothing: for
  // ...xmldsig-more#rsa-sha256" the first search returns "" and this one "rsa-sha256".
  if (nome.empty())
    nome = AlgorithmAfter(signatureXml,
                          "SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#");
  nome = LowerCase(nome);
  if (nome.empty())
    throw EZeltDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  bool ok = false;
  // A miss is told by ok, not by the value returned.
  const TSSLDgst digest = FindValueByCode(nome, kSignatureMethod, ok);
  if (!ok) throw EZeltDFeException("Digest Algorithm, \"" + nome + "\" não suportado");
  return digest;
}

}  // namespace jox
