#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "component/ssl/TDFeSSLXmlSignClass.h"
#include "platform/CertificateKey.h"
#include "platform/OpenSslHandles.h"
#include "platform/XmlDocument.h"
#include "platform/XmlSchemaValidator.h"

namespace jox {

// The XML signer of this system, on libxml2: enveloped XML Signature (Canonical XML 1.0) of
// documents, events and inutilizações with the certificate object's key, signature checking,
// and validation against the XSD files of the schema folder (each schema parsed once).
class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignLibXml2(TDFeSSL& ADFeSSL);

  const char* ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }

  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode,
                      const std::string& SelectionNamespaces, const std::string& IdSignature,
                      const std::string& IdAttr) override;
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
               std::string& MsgErro) override;
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                           const std::string& infElement, const std::string& SignatureNode,
                           const std::string& SelectionNamespaces, const std::string& IdSignature,
                           const std::string& IdAttr) override;

  // The signature node is always Signature in the XML-DSig namespace, whatever the caller named.
  virtual void DefinirNoAssinatura(std::string& SignatureNode, std::string& SelectionNamespaces);

 private:
  // The element the last signing referenced in its kept tree, and the digest it computed of
  // the element's canonical form (Base64, as written in DigestValue). With them, what the
  // signing put in: the Signature node, its SignedInfo's canonical form (the bytes it signed)
  // and where the Signature's bytes stand in the signed text, counted from the text's end
  // (npos when the whole tree was written): a check of these very bytes reads the signature
  // method there and verifies SignatureValue over those bytes, not walking the tree for them.
  struct Referencia {
    XmlNode elemento;
    TSSLDgst digest = dgstSHA1;
    std::string digestValue;
    XmlNode assinatura;
    std::string signedInfoCanonico;
    std::size_t assinaturaAteOFim = std::string::npos;
    std::size_t tamanhoAssinatura = 0;
  };
  // `mantido` tells whether the certificate loaded before was kept for the check (the
  // document carries that very certificate) instead of the document's public one. `guardada`
  // is the reference of the signing that made `doc` when it is the kept tree, else null.
  // `texto` is the text `doc` was read from.
  bool Verificar(const XmlDocument& doc, const Referencia* guardada, std::string_view texto,
                 std::string& MsgErro, const std::string& infElement, std::string SignatureNode,
                 std::string SelectionNamespaces, const std::string& IdAttr, bool& mantido);
  // Runs `usar` on the document the text parses to: the tree of the last signed text (with
  // its reference) when the text is that one (whatever its declaration), else the text parsed
  // now (with none). False with MsgErro set when the text does not parse. The kept tree goes
  // once used when `soltar` (if given) then says so.
  bool ComDocumento(const std::string& ConteudoXML, std::string& MsgErro,
                    const std::function<bool(const XmlDocument&, const Referencia*)>& usar,
                    const std::function<bool()>& soltar = {});
  bool ValidarTexto(const std::string& ConteudoXML, const std::string& ArqSchema,
                    std::string& MsgErro);

  // The last signing, kept whole: the component signs a document when it is made and again
  // before sending it (and validates it both times). The same text signed with the same key
  // and settings gives the same bytes (PKCS#1 v1.5 signatures are deterministic), so the
  // second time gives what the first gave; the same holds for a validation. Each is written
  // over the one before, in its buffers: a text of hundreds of kB copied into new memory every
  // time takes fresh pages from the system, a cost that grows faster than the text.
  struct Assinatura {
    bool guardada = false;
    std::string argumentos;  // every argument that shapes the result besides the text
    // The text signed: the result less the tamanhoInserido bytes from inseridaEm where the
    // signature was put into it; else `texto`.
    std::size_t inseridaEm = std::string::npos;
    std::size_t tamanhoInserido = 0;
    std::string texto;
    X509Ptr certificado;
    EvpPkeyPtr chave;
    // The result is ultimoAssinado_.
  };
  struct Validacao {
    bool guardada = false;
    // The text that passed is ultimoAssinado_ itself, not copied into `texto`.
    bool doAssinado = false;
    std::string texto;
    std::string schema;
    bool valido = false;
    std::string mensagem;
  };
  bool MesmaChave(const Assinatura& a, const CertificateKey& chave) const;
  // Whether `texto` is the text the kept signing signed.
  bool TextoDaAssinatura(const Assinatura& a, const std::string& texto) const;

  XmlSchemaValidator schemas_;
  Assinatura ultimaAssinatura_;
  Validacao ultimaValidacao_;
  // The last signed text past its declaration and its tree, kept so that checking and
  // validating the text just signed (the road of every document) does not parse it again.
  std::mutex ultimoMutex_;
  // The last signed text, kept once for the signing's record, the tree's text and a
  // validation of it.
  std::string ultimoAssinado_;
  std::optional<XmlDocument> ultimoDoc_;
  std::optional<Referencia> ultimaReferencia_;
};

}  // namespace jox
