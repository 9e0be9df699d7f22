#include "component/ssl/TDFeSSLXmlSignLibXml2.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "component/ssl/TDFeSSL.h"
#include "model/DocumentUtils.h"
#include "model/EZeltDFeException.h"
#include "model/ScopeGuard.h"
#include "model/TextUtils.h"
#include "platform/CanonicalXmlText.h"
#include "platform/Hash.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParseError.h"

namespace jox {
namespace {

constexpr char kXmlDsig[] = "http://www.w3.org/2000/09/xmldsig#";
const std::string kErroInterpretar = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";
const std::string kErroRaiz = "Erro: Falha ao localizar o nó Raiz";
const std::string kErroNoAssinatura = "Erro: Falha ao localizar o nó de Assinatura";
const std::string kErroC14N = "Erro ao aplicar transformação C14N";

// The local name of "prefix:name".
std::string SemPrefixo(const std::string& name) {
  std::size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The first element, in document order, of start and its descendants that satisfies the test.
XmlNode FindFirstNode(XmlNode start, const std::function<bool(const XmlNode&)>& test) {
  XmlNode n = start;
  while (n) {
    if (test(n)) return n;
    if (XmlNode child = n.firstChild()) {
      n = child;
      continue;
    }
    while (n && n != start && !n.nextSibling()) n = n.parent();
    if (!n || n == start) break;
    n = n.nextSibling();
  }
  return XmlNode();
}

bool NodeMatches(const XmlNode& node, const std::string& name, const std::string& ns) {
  return node && node.name() == name && (ns.empty() || node.namespaceUri() == ns);
}

XmlNode FindNode(XmlNode start, const std::string& name, const std::string& ns) {
  if (Trim(name).empty()) return start;
  return FindFirstNode(start, [&](const XmlNode& n) { return NodeMatches(n, name, ns); });
}

// The signature that belongs to the element: among the element's following siblings (the
// last one first), else the root's last child.
XmlNode FindSignatureNode(const XmlDocument& doc, const std::string& signatureName,
                          const std::string& ns, const std::string& elementName) {
  XmlNode root = doc.root();
  if (!root) return XmlNode();
  std::string name = SemPrefixo(elementName);
  if (!name.empty()) {
    XmlNode element = FindNode(root, name, "");
    if (element && element.parent()) {
      for (XmlNode n = element.parent().lastChild(); n && n != element; n = n.previousSibling())
        if (NodeMatches(n, signatureName, ns)) return n;
      for (XmlNode n = element.nextSibling(); n; n = n.nextSibling())
        if (NodeMatches(n, signatureName, ns)) return n;
    }
  }
  XmlNode last = root.lastChild();
  return NodeMatches(last, signatureName, ns) ? last : XmlNode();
}

// Canonical XML 1.0 of the element as a same-document reference selects it (the whole
// document for no element or the root), leaving out `omit`, the enveloped signature.
std::string CanonicalizeNode(const XmlDocument& doc, XmlNode node, XmlNode omit = {}) {
  std::string out;
  try {
    out = (!node || node == doc.root()) ? doc.canonicalize({}, omit) : doc.canonicalize(node, omit);
  } catch (const XmlError&) {
    throw EZeltDFeException(kErroC14N);
  }
  if (out.empty()) throw EZeltDFeException(kErroC14N);
  return out;
}

// The element a reference to `elementName` selects: none (the whole document) without a name.
XmlNode ReferencedElement(const XmlDocument& doc, const std::string& elementName) {
  std::string name = SemPrefixo(elementName);
  if (name.empty()) return XmlNode();
  XmlNode root = doc.root();
  if (!root) throw EZeltDFeException(kErroRaiz);
  XmlNode element = FindNode(root, name, "");
  if (!element) throw EZeltDFeException(kErroNoAssinatura);
  return element;
}

XmlNode InsertSignatureTemplate(XmlDocument& doc, const std::string& signatureTemplate,
                                const std::string& elementName) {
  XmlNode target = doc.root();
  std::string name = SemPrefixo(elementName);
  if (!name.empty()) target = FindNode(target, name, "");
  if (!target) throw EZeltDFeException("Nenhum elemento encontrado");
  return doc.appendFragment(target, signatureTemplate);
}

// The signed text without writing the whole tree again: the text that was read, the signature
// put in before its root's end tag. Only where reading that gives the very tree that was signed
// (nothing was taken out of it, the signature is the root's last child, the root's end tag closes
// the text) and where the text opens as the written tree would: with the usual UTF-8
// declaration or the root (no byte order mark, no blank). False otherwise: the tree is written.
// `ponto` gets where the signature went in.
bool ComAssinaturaInserida(const std::string& texto, const XmlDocument& doc, XmlNode assinatura,
                           bool arvoreMudada, std::string& resultado, std::size_t& ponto) {
  static constexpr std::string_view kDeclaracao = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  if (arvoreMudada || !texto.starts_with('<') ||
      (texto.starts_with("<?xml") && !texto.starts_with(kDeclaracao)))
    return false;
  const XmlNode raiz = doc.root();
  if (!raiz || assinatura.parent() != raiz || assinatura.nextSibling()) return false;
  const std::string fim = "</" + raiz.name() + ">";
  if (!texto.ends_with(fim)) return false;
  const std::string trecho = doc.serialize(assinatura);
  ponto = texto.size() - fim.size();
  resultado.reserve(texto.size() + trecho.size());
  resultado.assign(texto, 0, ponto);
  resultado += trecho;
  resultado.append(texto, ponto);
  return true;
}

// Characters that an attribute value or a text node carries as they are, in every form.
bool SemEscapes(std::string_view texto, std::string_view permitidos) {
  // Letters and digits by table: a certificate is over a thousand characters, looked at for
  // every document.
  static constexpr auto kAlfanumerico = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    return t;
  }();
  for (const char c : texto)
    if (!kAlfanumerico[static_cast<unsigned char>(c)] &&
        permitidos.find(c) == std::string_view::npos)
      return false;
  return !texto.empty();
}

// The signed text built from the text's own bytes, as ComAssinaturaInserida would give it, for
// a text of the writer's shape: the referenced element's canonical form read from the bytes
// (CanonicalizeElementText), the signature written as its template filled in. The tree gets
// the same signature (its template filled, not the text parsed again), for the checks and the
// validation of this text. False, with nothing done, wherever the tree must be canonicalized
// and written (a tree changed since it was read, a signature Id, a reference to escape, a text
// of another shape): the caller then signs through the tree, the way that holds for any text;
// this one only saves that work on the writer's own texts, and gives the same bytes.
// `inserida` gets the tree's new Signature node and `signedInfoCanonico` the bytes signed.
bool AssinadoPeloTexto(TDFeSSL& ssl, const std::string& texto, XmlDocument& doc,
                       const std::string& docElement, const std::string& infElement,
                       const std::string& IdSignature, const std::string& uri, bool arvoreMudada,
                       std::string& digestValue, std::string& resultado, std::size_t& ponto,
                       XmlNode& inserida, std::string& signedInfoCanonico) {
  static constexpr std::string_view kDeclaracao = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  if (arvoreMudada || !IdSignature.empty() || !SemEscapes(uri, "_-.") || !texto.starts_with('<') ||
      (texto.starts_with("<?xml") && !texto.starts_with(kDeclaracao)))
    return false;
  const XmlNode raiz = doc.root();
  const std::string nomeRaiz = raiz ? raiz.name() : std::string();
  if (nomeRaiz.empty() || nomeRaiz != SemPrefixo(docElement) ||
      !texto.ends_with("</" + nomeRaiz + ">"))
    return false;
  // The canonical form goes into the digest as it is read, most of it straight from the text:
  // it is not built whole.
  const TSSLDgst dgst = ssl.SSLDgst;
  const std::string elemento = SemPrefixo(infElement);
  std::optional<std::string> digestLido = ssl.CalcHashTrechos(
      [&](const std::function<void(std::string_view)>& trecho) {
        return CanonicalizeElementTextInto(texto, elemento, trecho);
      },
      dgst, outBase64);
  if (!digestLido) return false;
  std::string digest = std::move(*digestLido);
  std::string signedInfo = BuildSignedInfo(uri, dgst, digest, true);
  const std::string assinatura = ssl.CalcHash(signedInfo, dgst, outBase64, true);
  // Loaded by the signing above.
  const std::string& certificado = ssl.DadosCertificado().DERBase64;
  if (!IsBase64Text(digest) || !IsBase64Text(assinatura) || !IsBase64Text(certificado))
    return false;
  XmlNode noAssinatura;
  try {
    noAssinatura = doc.appendFragment(raiz, BuildSignatureTemplate("", true, "", dgst));
  } catch (const XmlError& e) {
    throw EZeltDFeException("Erro: Falha ao inserir o modelo de assinatura: " +
                            std::string(e.what()));
  }
  FindNode(noAssinatura, "Reference", "").setAttribute("URI", "#" + uri);
  FindNode(noAssinatura, "DigestValue", "").setText(digest);
  FindNode(noAssinatura, "SignatureValue", "").setText(assinatura);
  FindNode(noAssinatura, "X509Certificate", "").setText(certificado);
  const std::string trecho =
      BuildSignature(BuildSignedInfo(uri, dgst, digest, false), assinatura, certificado);
  ponto = texto.size() - nomeRaiz.size() - 3;
  resultado.reserve(texto.size() + trecho.size());
  resultado.assign(texto, 0, ponto);
  resultado += trecho;
  resultado.append(texto, ponto);
  digestValue = std::move(digest);
  inserida = noAssinatura;
  signedInfoCanonico = std::move(signedInfo);
  return true;
}

// Text from outside is parsed without DTDs or entities; the failure becomes the operator's text.
std::optional<XmlDocument> Interpretar(const std::string& xml, std::string& erro) {
  try {
    return XmlDocument::Parse(xml);
  } catch (const XmlParseError& e) {
    erro = e.doctype() ? "Erro: " + std::string(e.what()) : kErroInterpretar;
    return std::nullopt;
  }
}

// The text past the XML declaration that opens it.
std::string_view Corpo(std::string_view xml) {
  if (!xml.starts_with("<?xml")) return xml;
  const std::size_t fim = xml.find("?>");
  return fim == std::string_view::npos ? xml : xml.substr(fim + 2);
}

// Base64 that does not decode matches nothing; empty, it is refused as an empty hash.
std::string DecodificarBase64(const std::string& text) {
  try {
    return Base64Decode(text);
  } catch (const std::invalid_argument&) {
    return "";
  }
}

// The text with every element of the form <X a="1"></X> written <X a="1"/>; nullopt when the
// text holds a comment, CDATA or processing instruction (tag-like text inside them is no tag).
std::optional<std::string> VaziosCurtos(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t abre = texto.find('<', i);
    if (abre == std::string_view::npos) {
      out.append(texto.substr(i));
      break;
    }
    out.append(texto.substr(i, abre - i));
    if (abre + 1 < texto.size() && (texto[abre + 1] == '!' || texto[abre + 1] == '?'))
      return std::nullopt;
    // The tag's end, past quoted attribute values (which may hold '>').
    std::size_t fim = abre + 1;
    char aspas = 0;
    for (; fim < texto.size(); ++fim) {
      const char c = texto[fim];
      if (aspas != 0) {
        if (c == aspas) aspas = 0;
      } else if (c == '"' || c == '\'') {
        aspas = c;
      } else if (c == '>') {
        break;
      }
    }
    if (fim >= texto.size()) return std::nullopt;
    const std::string_view tag = texto.substr(abre, fim + 1 - abre);
    i = fim + 1;
    if (tag[1] != '/' && tag[tag.size() - 2] != '/') {
      const std::size_t fimNome = tag.find_first_of(" \t\r\n/>", 1);
      const std::string fecha = "</" + std::string(tag.substr(1, fimNome - 1)) + ">";
      if (texto.substr(i, fecha.size()) == fecha) {
        out.append(tag.substr(0, tag.size() - 1));
        out.append("/>");
        i += fecha.size();
        continue;
      }
    }
    out.append(tag);
  }
  return out;
}

// Where the last signature element of the text starts and ends, or false. Looked for from
// the end, tag by tag: every signing asks it of the text signed before.
bool UltimaAssinatura(std::string_view texto, std::size_t& inicio, std::size_t& fim) {
  static constexpr std::string_view kAbre = "<Signature";
  static constexpr std::string_view kFecha = "</Signature>";
  for (std::size_t n = texto.size(); n > 0;) {
    const void* achado = ::memrchr(texto.data(), '<', n);
    if (achado == nullptr) break;
    const std::size_t p = static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data());
    n = p;
    const std::size_t depois = p + kAbre.size();
    if (depois < texto.size() && texto.compare(p, kAbre.size(), kAbre) == 0 &&
        (texto[depois] == ' ' || texto[depois] == '>')) {
      fim = texto.find(kFecha, depois);
      if (fim == std::string_view::npos) return false;
      inicio = p;
      fim += kFecha.size();
      return true;
    }
  }
  return false;
}

// Whether `texto` is the signed text `assinado` written again with its signature's empty
// elements in the other form (<X a="1"/> for <X a="1"></X>, or back), as the document's writer
// does when it regenerates a signed document: the same document, byte for byte everywhere else.
bool MesmoDocumentoAssinado(std::string_view assinado, std::string_view texto) {
  std::size_t inicio = 0, fim = 0;
  if (!UltimaAssinatura(assinado, inicio, fim)) return false;
  const std::string_view cauda = assinado.substr(fim);
  if (texto.size() < inicio + cauda.size() ||
      texto.substr(0, inicio) != assinado.substr(0, inicio) || !texto.ends_with(cauda))
    return false;
  const std::optional<std::string> nossa = VaziosCurtos(assinado.substr(inicio, fim - inicio));
  const std::optional<std::string> dele =
      VaziosCurtos(texto.substr(inicio, texto.size() - cauda.size() - inicio));
  return nossa && dele && *nossa == *dele;
}

}  // namespace

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSL& ADFeSSL) : TDFeSSLXmlSignClass(ADFeSSL) {}

void TDFeSSLXmlSignLibXml2::DefinirNoAssinatura(std::string& SignatureNode,
                                                std::string& SelectionNamespaces) {
  SignatureNode = "Signature";
  SelectionNamespaces = kXmlDsig;
}

bool TDFeSSLXmlSignLibXml2::TextoDaAssinatura(const Assinatura& a,
                                              const std::string& texto) const {
  if (a.inseridaEm == std::string::npos) return a.texto == texto;
  const std::string_view assinado = ultimoAssinado_;
  const std::string_view t = texto;
  return t.size() + a.tamanhoInserido == assinado.size() && a.inseridaEm <= t.size() &&
         t.substr(0, a.inseridaEm) == assinado.substr(0, a.inseridaEm) &&
         t.substr(a.inseridaEm) == assinado.substr(a.inseridaEm + a.tamanhoInserido);
}

bool TDFeSSLXmlSignLibXml2::MesmaChave(const Assinatura& a, const CertificateKey& chave) const {
  if (chave.Certificate() == nullptr || chave.PrivateKey() == nullptr) return false;
  return X509_cmp(a.certificado.get(), chave.Certificate()) == 0 &&
         (a.chave.get() == chave.PrivateKey() ||
          EVP_PKEY_eq(a.chave.get(), chave.PrivateKey()) == 1);
}

std::string TDFeSSLXmlSignLibXml2::Assinar(
    const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
    const std::string& SignatureNode, const std::string& SelectionNamespaces,
    const std::string& IdSignature, const std::string& IdAttr) {
  std::string argumentos;
  for (const std::string* parte :
       {&docElement, &infElement, &SignatureNode, &SelectionNamespaces, &IdSignature, &IdAttr})
    argumentos += *parte + '\0';
  argumentos += std::to_string(static_cast<int>(fpDFeSSL_.SSLDgst));
  // Only with the certificate already loaded: otherwise the load comes where the signing needs
  // it, after the text was read, as its failures are told in that order.
  std::shared_ptr<const CertificateKey> chave = fpDFeSSL_.Chave(false);
  if (chave != nullptr) {
    std::lock_guard<std::mutex> lock(ultimoMutex_);
    // The text just signed, or the signed text itself signed again (a document generated anew
    // from its model carries its signature, its empty elements maybe written short): the old
    // signature goes, the same bytes are digested and RSA PKCS#1 v1.5 gives the same value, so
    // the result is the one kept.
    const Assinatura& a = ultimaAssinatura_;
    if (a.guardada && a.argumentos == argumentos &&
        (TextoDaAssinatura(a, ConteudoXML) || ultimoAssinado_ == ConteudoXML ||
         MesmoDocumentoAssinado(ultimoAssinado_, ConteudoXML)) &&
        MesmaChave(a, *chave))
      return ultimoAssinado_;
  }

  const bool declaraUtf8 = DeclaresUtf8(ConteudoXML, true);
  const std::string uri = ExtractReferenceUri(ConteudoXML, docElement, IdAttr);

  {
    // The tree kept from the last signing goes before this text is read, and its memory serves
    // the new tree; whatever is checked or validated next is this text.
    std::lock_guard<std::mutex> lock(ultimoMutex_);
    ultimoDoc_.reset();
    ultimaReferencia_.reset();
  }
  std::string erro;
  std::optional<XmlDocument> doc = Interpretar(ConteudoXML, erro);
  if (!doc) throw EZeltDFeException(erro);

  std::string noAssinatura = SignatureNode;
  std::string nameSpace = SelectionNamespaces;
  DefinirNoAssinatura(noAssinatura, nameSpace);
  bool arvoreMudada = false;
  if (XmlNode anterior = FindSignatureNode(*doc, noAssinatura, nameSpace, infElement)) {
    doc->remove(anterior);
    arvoreMudada = true;
  }

  // Line breaks go before the digest, not after it: the stored text is the signed text.
  if (ConteudoXML.find('\n') != std::string::npos || ConteudoXML.find('\r') != std::string::npos) {
    doc->removeLineBreaks();
    arvoreMudada = true;
  }
  const XmlNode referenciado = uri.empty() ? XmlNode() : ReferencedElement(*doc, infElement);
  Referencia referencia;
  referencia.elemento = referenciado;
  referencia.digest = fpDFeSSL_.SSLDgst;
  std::string resultado;
  // Where the signature went into the text, when the result is the text with it put in.
  std::size_t inserida = std::string::npos;
  if (!AssinadoPeloTexto(fpDFeSSL_, ConteudoXML, *doc, docElement, infElement, IdSignature, uri,
                         arvoreMudada, referencia.digestValue, resultado, inserida,
                         referencia.assinatura, referencia.signedInfoCanonico)) {
    const std::string canonico = CanonicalizeNode(*doc, referenciado);

    XmlNode assinatura;
    try {
      // The template is the same for every document and its reference is set after: the same
      // text is inserted from the tree read the first time.
      assinatura = InsertSignatureTemplate(
          *doc, BuildSignatureTemplate("", true, IdSignature, fpDFeSSL_.SSLDgst), docElement);
    } catch (const XmlError& e) {
      throw EZeltDFeException("Erro: Falha ao inserir o modelo de assinatura: " +
                              std::string(e.what()));
    }
    if (!uri.empty()) {
      XmlNode referencia = FindNode(assinatura, "Reference", "");
      if (!referencia) throw EZeltDFeException("Node Reference não encontrado");
      referencia.setAttribute("URI", "#" + uri);
    }

    XmlNode digestValue = FindNode(assinatura, "DigestValue", "");
    if (!digestValue) throw EZeltDFeException("Node DigestValue não encontrado");
    referencia.digestValue = fpDFeSSL_.CalcHash(canonico, fpDFeSSL_.SSLDgst, outBase64, false);
    digestValue.setText(referencia.digestValue);

    XmlNode signedInfo = FindNode(assinatura, "SignedInfo", "");
    if (!signedInfo) throw EZeltDFeException("Node SignedInfo não encontrado");
    referencia.signedInfoCanonico = CanonicalizeNode(*doc, signedInfo);
    referencia.assinatura = assinatura;
    XmlNode signatureValue = FindNode(assinatura, "SignatureValue", "");
    if (!signatureValue) throw EZeltDFeException("Node SignatureValue não encontrado");
    signatureValue.setText(
        fpDFeSSL_.CalcHash(referencia.signedInfoCanonico, fpDFeSSL_.SSLDgst, outBase64, true));

    XmlNode certificado = FindNode(assinatura, "X509Certificate", "");
    if (!certificado) throw EZeltDFeException("Node X509Certificate não encontrado");
    certificado.setText(fpDFeSSL_.DadosCertificado().DERBase64);  // loaded by the signing above

    try {
      if (!ComAssinaturaInserida(ConteudoXML, *doc, assinatura, arvoreMudada, resultado,
                                 inserida)) {
        resultado = doc->serialize();
        if (!declaraUtf8) resultado.erase(0, resultado.find("?>") + 2);
      }
    } catch (const XmlError& e) {
      throw EZeltDFeException("Erro: " + std::string(e.what()));
    }
  }
  // The key that signed: the certificate was loaded by the signing above.
  chave = fpDFeSSL_.Chave();
  {
    // Parsing `resultado` gives this very tree: the serialization writes every node as it is.
    std::lock_guard<std::mutex> lock(ultimoMutex_);
    // A validation that passed the text kept keeps it in its own buffer from now on.
    Validacao& v = ultimaValidacao_;
    if (v.doAssinado) {
      v.texto.swap(ultimoAssinado_);
      v.doAssinado = false;
    }
    ultimoAssinado_.assign(resultado);
    ultimoDoc_ = std::move(doc);
    // An element, not the whole document: the whole document's canonical form before the
    // signature went in is not the one a check computes of it after.
    if (referenciado) {
      if (inserida != std::string::npos) {
        referencia.tamanhoAssinatura = resultado.size() - ConteudoXML.size();
        referencia.assinaturaAteOFim = resultado.size() - inserida;
      }
      ultimaReferencia_ = std::move(referencia);
    } else
      ultimaReferencia_.reset();
    Assinatura& a = ultimaAssinatura_;
    a.guardada = false;
    if (chave != nullptr && chave->Certificate() != nullptr && chave->PrivateKey() != nullptr) {
      X509_up_ref(chave->Certificate());
      EVP_PKEY_up_ref(chave->PrivateKey());
      a.certificado.reset(chave->Certificate());
      a.chave.reset(chave->PrivateKey());
      a.argumentos = std::move(argumentos);
      // A text the signature was put into is the result without it: not kept twice.
      a.inseridaEm = inserida;
      a.tamanhoInserido = resultado.size() - ConteudoXML.size();
      if (inserida == std::string::npos) a.texto.assign(ConteudoXML);
      a.guardada = true;
    }
  }
  return resultado;
}

bool TDFeSSLXmlSignLibXml2::ComDocumento(
    const std::string& ConteudoXML, std::string& MsgErro,
    const std::function<bool(const XmlDocument&, const Referencia*)>& usar,
    const std::function<bool()>& soltar) {
  {
    std::lock_guard<std::mutex> lock(ultimoMutex_);
    if (ultimoDoc_ && Corpo(ConteudoXML) == Corpo(ultimoAssinado_)) {
      const bool ok = usar(*ultimoDoc_, ultimaReferencia_ ? &*ultimaReferencia_ : nullptr);
      if (soltar && soltar()) {
        ultimoDoc_.reset();
        ultimaReferencia_.reset();
      }
      return ok;
    }
  }
  std::optional<XmlDocument> doc = Interpretar(ConteudoXML, MsgErro);
  return doc && usar(*doc, nullptr);
}

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                                    std::string& MsgErro) {
  MsgErro.clear();
  {
    std::lock_guard<std::mutex> lock(ultimoMutex_);
    const Validacao& v = ultimaValidacao_;
    // Only while the schema is still there: the validator, which would miss it, is not asked.
    std::error_code erro;
    if (v.guardada && v.schema == ArqSchema &&
        (v.doAssinado ? ultimoAssinado_ : v.texto) == ConteudoXML &&
        std::filesystem::exists(ArqSchema, erro)) {
      MsgErro = v.mensagem;
      return v.valido;
    }
  }
  const bool valido = ValidarTexto(ConteudoXML, ArqSchema, MsgErro);
  std::lock_guard<std::mutex> lock(ultimoMutex_);
  Validacao& v = ultimaValidacao_;
  // Only a pass is kept: a failure may be the schema's (missing, being replaced), not the
  // text's, and the next look must see the schema as it is then.
  if (!valido) {
    v.guardada = false;
    return false;
  }
  // The text just signed (the road of every document) is not copied again.
  v.doAssinado = ConteudoXML == ultimoAssinado_;
  if (!v.doAssinado) v.texto.assign(ConteudoXML);
  v.schema.assign(ArqSchema);
  v.valido = valido;
  v.mensagem.assign(MsgErro);
  v.guardada = true;
  return valido;
}

bool TDFeSSLXmlSignLibXml2::ValidarTexto(const std::string& ConteudoXML,
                                         const std::string& ArqSchema, std::string& MsgErro) {
  XmlSchemaResult r;
  // A pass is the kept tree's last use on a document's road (signed, checked, validated, the
  // send taking the kept results): it is freed now, while its memory is warm, not at the next
  // signing after other work has gone through the cache. A later check parses the text again.
  if (!ComDocumento(
          ConteudoXML, MsgErro,
          [&](const XmlDocument& doc, const Referencia*) {
            r = schemas_.validate(doc, ArqSchema);
            return true;
          },
          [&] { return r.status == XmlSchemaStatus::kValid; }))
    return false;
  switch (r.status) {
    case XmlSchemaStatus::kValid:
      return true;
    case XmlSchemaStatus::kNoParserContext:
      MsgErro = "Error: não foi possivel criar um contexto de validação para o Schema";
      return false;
    case XmlSchemaStatus::kSchemaUnusable:
      MsgErro = "Erro: Schema inválido";
      return false;
    case XmlSchemaStatus::kNoValidContext:
      MsgErro = "Erro: Não foi possivel criar um contexto para o Schema";
      return false;
    case XmlSchemaStatus::kInvalid:
      MsgErro = r.hasError ? std::to_string(r.errorCode) + " - " + r.errorMessage
                           : "Erro indefinido, ao validar o Documento com o Schema";
      return false;
  }
  return false;
}

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const std::string& ConteudoXML,
                                                std::string& MsgErro, const std::string& infElement,
                                                const std::string& SignatureNode,
                                                const std::string& SelectionNamespaces,
                                                const std::string& /*IdSignature*/,
                                                const std::string& IdAttr) {
  // The check loads the signer's public certificate; whatever happens, the next signing or
  // sending must load the company's certificate again. A document signed with the certificate
  // already loaded is checked with it, and when the check passes it stays.
  MsgErro.clear();
  bool mantido = false;
  bool resultado = false;
  {
    ScopeFail descarregar([this]() noexcept { fpDFeSSL_.DescarregarCertificado(); });
    resultado =
        ComDocumento(ConteudoXML, MsgErro, [&](const XmlDocument& doc, const Referencia* guardada) {
          return Verificar(doc, guardada, ConteudoXML, MsgErro, infElement, SignatureNode,
                           SelectionNamespaces, IdAttr, mantido);
        });
  }
  if (!mantido || !resultado) fpDFeSSL_.DescarregarCertificado();
  return resultado;
}

bool TDFeSSLXmlSignLibXml2::Verificar(const XmlDocument& documento, const Referencia* guardada,
                                      std::string_view texto, std::string& MsgErro,
                                      const std::string& infElement, std::string SignatureNode,
                                      std::string SelectionNamespaces, const std::string& IdAttr,
                                      bool& mantido) {
  const XmlDocument* doc = &documento;
  XmlNode root = doc->root();
  if (!root) {
    MsgErro = kErroRaiz;
    return false;
  }
  DefinirNoAssinatura(SignatureNode, SelectionNamespaces);
  XmlNode assinatura = FindSignatureNode(*doc, SignatureNode, SelectionNamespaces, infElement);
  if (!assinatura) {
    MsgErro = kErroNoAssinatura;
    return false;
  }

  const std::string uri = FindNode(assinatura, "Reference", "").attribute("URI");
  const std::string digest = DecodificarBase64(FindFirstNode(assinatura, [](const XmlNode& n) {
                                                 return SameText(n.name(), "DigestValue");
                                               }).text());
  // The signature the kept tree was signed with: its bytes in the text are the ones its node
  // writes, and its SignedInfo is the one signed (the tree has not changed since).
  if (guardada != nullptr && assinatura != guardada->assinatura) guardada = nullptr;
  std::string_view assinaturaNoTexto;
  if (guardada != nullptr && guardada->assinaturaAteOFim <= texto.size()) {
    assinaturaNoTexto =
        texto.substr(texto.size() - guardada->assinaturaAteOFim, guardada->tamanhoAssinatura);
    if (!assinaturaNoTexto.starts_with("<Signature") ||
        !assinaturaNoTexto.ends_with("</Signature>"))
      assinaturaNoTexto = {};
  }
  // A signature whose method cannot be read or is not supported does not hold: the operator
  // is told why instead of the check stopping with an exception.
  TSSLDgst tipoDigest;
  try {
    tipoDigest = LerDigestDoXML(assinaturaNoTexto.empty() ? doc->serialize(assinatura)
                                                          : std::string(assinaturaNoTexto));
  } catch (const EZeltDFeException& e) {
    MsgErro = e.what();
    return false;
  }

  // The referenced element, or with an empty URI the whole document; the enveloped signature
  // is left out either way.
  const std::string idAttr = IdAttr.empty() ? "Id" : IdAttr;
  std::string canonico;
  bool digestGuardado = false;
  try {
    XmlNode alvo;
    if (!uri.empty()) {
      const std::string nome = SemPrefixo(infElement);
      alvo = nome.empty() ? doc->findById(idAttr, uri.substr(uri[0] == '#' ? 1 : 0))
                          : FindNode(root, nome, "");
      if (!alvo) throw EZeltDFeException(kErroNoAssinatura);
      // A signature that names another element does not vouch for this one.
      if ("#" + alvo.attribute(idAttr) != uri) {
        MsgErro = "Erro: A referência da assinatura \"" + uri + "\" não corresponde ao Id de \"" +
                  infElement + "\"";
        return false;
      }
    }
    // The element the kept tree was signed for, untouched since: the digest of its canonical
    // form is the one computed when signing it.
    digestGuardado = guardada != nullptr && alvo && alvo == guardada->elemento &&
                     tipoDigest == guardada->digest && !digest.empty();
    if (!digestGuardado) canonico = CanonicalizeNode(*doc, alvo, assinatura);
  } catch (const EZeltDFeException& e) {
    MsgErro = e.what();
    return false;
  }

  if (digestGuardado ? digest != DecodificarBase64(guardada->digestValue)
                     : !fpDFeSSL_.ValidarHash(canonico, tipoDigest, digest, false)) {
    MsgErro = "DigestValue não confere. Conteúdo de \"" + infElement + "\" foi alterado";
    return false;
  }

  // Without the signer's own certificate nothing can vouch for the signature; the company's
  // certificate must never stand in for it.
  const std::string x509 = FindNode(assinatura, "X509Certificate", "").text();
  mantido = !x509.empty() && fpDFeSSL_.CertificadoLido() &&
            fpDFeSSL_.DadosCertificado().DERBase64 == x509;
  if (!mantido && !fpDFeSSL_.CarregarCertificadoPublico(x509)) {
    MsgErro = "Erro: Falha ao ler o certificado (X509Certificate) da assinatura";
    return false;
  }
  // This signature's own SignedInfo: another signature may come first in the document.
  XmlNode signedInfo = FindNode(assinatura, "SignedInfo", "");
  if (!signedInfo) {
    MsgErro = "Node SignedInfo não encontrado";
    return false;
  }
  std::string signedInfoCanonico;
  const bool signedInfoGuardado = guardada != nullptr && !guardada->signedInfoCanonico.empty() &&
                                  signedInfo.parent() == assinatura;
  try {
    if (!signedInfoGuardado) signedInfoCanonico = CanonicalizeNode(*doc, signedInfo);
  } catch (const EZeltDFeException& e) {
    MsgErro = e.what();
    return false;
  }
  const std::string assinado = DecodificarBase64(FindNode(assinatura, "SignatureValue", "").text());
  bool confere = false;
  try {
    confere = fpDFeSSL_.ValidarHash(
        signedInfoGuardado ? guardada->signedInfoCanonico : signedInfoCanonico, tipoDigest,
        assinado, true);
  } catch (const EZeltDFeException& e) {
    MsgErro = e.what();
    return false;
  }
  if (!confere)
    MsgErro =
        "SignatureValue não confere. Assinatura de \"" + infElement + "\" inválida ou alterada";
  return confere;
}

}  // namespace jox
