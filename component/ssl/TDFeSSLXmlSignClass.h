#pragma once

#include <string>

#include "model/TSSLDgst.h"

namespace jox {

class TDFeSSL;

// XML signer back end of the certificate object. This base class stands for "no signer"
// (xsNone): signing, validation and signature checks refuse.
class TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL& ADFeSSL) : fpDFeSSL_(ADFeSSL) {}
  virtual ~TDFeSSLXmlSignClass() = default;
  TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
  TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

  virtual const char* ClassName() const { return "TDFeSSLXmlSignClass"; }

  virtual std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                              const std::string& infElement, const std::string& SignatureNode,
                              const std::string& SelectionNamespaces,
                              const std::string& IdSignature, const std::string& IdAttr);
  virtual bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                       std::string& MsgErro);
  virtual bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                   const std::string& infElement, const std::string& SignatureNode,
                                   const std::string& SelectionNamespaces,
                                   const std::string& IdSignature, const std::string& IdAttr);

  // The digest named by the SignatureMethod of a signature's text (rsa-sha1, rsa-sha256,
  // rsa-sha512); raises for a missing or unsupported method.
  TSSLDgst LerDigestDoXML(const std::string& signatureXml) const;

  TDFeSSL& DFeSSL() const { return fpDFeSSL_; }

 protected:
  TDFeSSL& fpDFeSSL_;
};

}  // namespace jox
