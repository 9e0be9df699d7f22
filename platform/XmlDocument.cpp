#include "platform/XmlDocument.h"

#include <libxml/c14n.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <cstring>
#include <new>

#include "platform/XmlParseError.h"
#include "platform/detail/CanonicalXml.h"
#include "platform/detail/LibXml2.h"
#include "platform/detail/XmlOutput.h"

namespace jox {
namespace {

using detail::AsChars;
using detail::AsXmlChars;
using detail::ToString;
using detail::XmlDocPtr;

struct ParserCtxtFree {
  void operator()(xmlParserCtxt* p) const { xmlFreeParserCtxt(p); }
};
using ParserCtxtPtr = std::unique_ptr<xmlParserCtxt, ParserCtxtFree>;

struct SaveCtxtFree {
  void operator()(xmlSaveCtxt* p) const { xmlSaveClose(p); }
};
using SaveCtxtPtr = std::unique_ptr<xmlSaveCtxt, SaveCtxtFree>;

struct BufferFree {
  void operator()(xmlBuffer* p) const { xmlBufferFree(p); }
};
using BufferPtr = std::unique_ptr<xmlBuffer, BufferFree>;

// Called when the parser meets <!DOCTYPE ...>, before any declaration in it is read.
void refuseDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  xmlStopParser(static_cast<xmlParserCtxt*>(ctx));
}

// Errors stay in the context's last error instead of going to stderr.
void keepQuiet(void*, xmlError*) {}

std::string trimmedMessage(const xmlError* error) {
  std::string text = error && error->message ? error->message : "erro desconhecido do libxml2";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

xmlDoc* safeParse(std::string_view xml) {
  detail::EnsureLibXml2();
  if (xml.size() > static_cast<std::size_t>(INT_MAX))
    throw XmlParseError("XML grande demais para ser interpretado", false);
  ParserCtxtPtr ctxt(xmlNewParserCtxt());
  if (!ctxt) throw std::bad_alloc();
  ctxt->sax->internalSubset = refuseDoctype;
  ctxt->sax->serror = keepQuiet;
  // No XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR or XML_PARSE_NOENT: DTDs are not loaded and
  // entities are not substituted. The text is ours, UTF-8, whatever it declares. Short texts
  // (most values of a fiscal document) are kept inside their nodes, a fifth less work to build
  // and free the tree; the tree is then changed only through libxml2's own functions, which
  // know such nodes.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                      XML_PARSE_IGNORE_ENC | XML_PARSE_COMPACT;
  XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), xml.data(), static_cast<int>(xml.size()), nullptr,
                                  "UTF-8", options));
  if (ctxt->errNo == XML_ERR_USER_STOP) throw XmlParseError(XmlDocument::kDoctypeRefused, true);
  if (!doc || !xmlDocGetRootElement(doc.get()))
    throw XmlParseError(trimmedMessage(xmlCtxtGetLastError(ctxt.get())), false);
  return doc.release();
}

struct Visibility {
  const xmlNode* element;
  const xmlNode* omit;
};

int isVisible(void* data, xmlNode* node, xmlNode* parent) {
  const auto* v = static_cast<const Visibility*>(data);
  // Namespace nodes come as xmlNs cast to xmlNode, with their element as parent.
  const xmlNode* at = (!node || node->type == XML_NAMESPACE_DECL) ? parent : node;
  for (; at; at = at->parent) {
    if (at == v->omit) return 0;
    if (at == v->element) return 1;
  }
  return v->element ? 0 : 1;
}

int appendToString(void* context, const char* buffer, int len) {
  static_cast<std::string*>(context)->append(buffer, static_cast<std::size_t>(len));
  return len;
}

bool isWithin(const xmlNode* node, const xmlNode* ancestor) {
  for (; node; node = node->parent)
    if (node == ancestor) return true;
  return false;
}

// Canonical XML 1.0 without comments of the document, or of the nodes the callback lets in.
void c14n(xmlDoc* doc, xmlC14NIsVisibleCallback visible, void* data, std::string& out) {
  xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(appendToString, nullptr, &out, nullptr);
  if (!buffer) throw std::bad_alloc();
  int written = xmlC14NExecute(doc, visible, data, XML_C14N_1_0, nullptr,
                               /*with_comments=*/0, buffer);
  int closed = xmlOutputBufferClose(buffer);
  if (written < 0 || closed < 0) throw XmlError("Falha na forma canônica (C14N) do XML");
}

std::string declaration(const xmlDoc* doc) {
  std::string out = "<?xml version=\"" + (doc->version ? ToString(doc->version) : "1.0") +
                    "\" encoding=\"UTF-8\"";
  if (doc->standalone == 1) out += " standalone=\"yes\"";
  if (doc->standalone == 0) out += " standalone=\"no\"";
  return out + "?>";
}

// xmlSaveTree writes a node as it is, without the line break that whole-document output puts
// after the declaration and after each top-level node.
std::string saveNodes(xmlNode* first, bool siblingsToo) {
  BufferPtr buffer(xmlBufferCreate());
  if (!buffer) throw std::bad_alloc();
  {
    SaveCtxtPtr save(xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_EMPTY | XML_SAVE_NO_DECL));
    if (!save) throw XmlError("Falha ao serializar o XML");
    for (xmlNode* n = first; n; n = siblingsToo ? n->next : nullptr)
      if (xmlSaveTree(save.get(), n) < 0) throw XmlError("Falha ao serializar o XML");
  }  // closing flushes into the buffer
  return std::string(detail::AsChars(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace

void XmlDocument::DocFree::operator()(_xmlDoc* doc) const {
  xmlFreeDoc(doc);
}

XmlDocument::XmlDocument(_xmlDoc* doc) : doc_(doc) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::Parse(std::string_view xml) {
  return XmlDocument(safeParse(xml));
}

XmlNode XmlDocument::root() const {
  return XmlNode(xmlDocGetRootElement(doc_.get()));
}

XmlNode XmlDocument::findById(std::string_view idAttribute, std::string_view value) const {
  // Depth-first in document order, without recursion: documents from outside may nest deeply.
  XmlNode top = root();
  XmlNode n = top;
  while (n) {
    if (n.hasAttribute(idAttribute) && n.attribute(idAttribute) == value) return n;
    if (XmlNode child = n.firstChild()) {
      n = child;
      continue;
    }
    while (n && n != top && !n.nextSibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.nextSibling();
  }
  return XmlNode();
}

std::string XmlDocument::canonicalize(XmlNode element, XmlNode omit) const {
  std::string out;
  out.reserve(4096);  // a document's signed part in one or two steps, not a dozen
  // An element below the root, with nothing inside it left out, is written directly (see
  // CanonicalizeSubtree); the rest goes through libxml2's node-set C14N.
  if (element && element.node_ != xmlDocGetRootElement(doc_.get()) &&
      !(omit && isWithin(omit.node_, element.node_)) &&
      detail::CanonicalizeSubtree(element.node_, out))
    return out;
  Visibility visibility{element.node_, omit.node_};
  c14n(doc_.get(), isVisible, &visibility, out);
  return out;
}

void XmlDocument::removeLineBreaks() {
  xmlNode* n = doc_->children;
  while (n) {
    // Most content has no line break: it is only looked at, not copied.
    if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE ||
         n->type == XML_COMMENT_NODE || n->type == XML_PI_NODE) &&
        n->content && std::strpbrk(AsChars(n->content), "\r\n") != nullptr) {
      std::string kept;
      for (const char* c = AsChars(n->content); *c; ++c)
        if (*c != '\r' && *c != '\n') kept += *c;
      xmlNodeSetContent(n, AsXmlChars(kept.c_str()));
    }
    // Depth-first through the tree without recursion; attributes are not children.
    if (n->type == XML_ELEMENT_NODE && n->children) {
      n = n->children;
      continue;
    }
    while (n && !n->next) n = n->parent;
    if (n) n = n->next;
  }
}

XmlNode XmlDocument::appendFragment(XmlNode parent, std::string_view fragment) {
  // The same fragment again (a signature template, document after document) is copied from
  // the tree parsed last time on this thread; only copies of it ever leave here.
  struct Fonte {
    std::string fragmento;
    XmlDocPtr doc;
  };
  thread_local Fonte ultima;
  if (!ultima.doc || ultima.fragmento != fragment) {
    ultima.doc.reset();
    ultima.doc.reset(safeParse("<a>" + std::string(fragment) + "</a>"));
    ultima.fragmento.assign(fragment);
  }
  xmlNode* first = nullptr;
  for (xmlNode* n = xmlDocGetRootElement(ultima.doc.get())->children; n; n = n->next) {
    xmlNode* copy = xmlDocCopyNode(n, doc_.get(), 1);
    if (!copy) throw std::bad_alloc();
    bool element = copy->type == XML_ELEMENT_NODE;
    xmlNode* added = xmlAddChild(parent.node_, copy);  // may merge text nodes
    if (!added) {
      xmlFreeNode(copy);
      throw XmlError("Falha ao incluir nós no XML");
    }
    if (element && !first) first = added;
  }
  return XmlNode(first);
}

void XmlDocument::remove(XmlNode element) {
  if (!element) return;
  xmlUnlinkNode(element.node_);
  xmlFreeNode(element.node_);
}

std::string XmlDocument::serialize() const {
  std::string out;
  out.reserve(8192);  // a signed document in one or two steps, not a dozen
  out = declaration(doc_.get());
  if (!detail::SerializeNodes(doc_->children, true, out)) out += saveNodes(doc_->children, true);
  return out;
}

std::string XmlDocument::serialize(XmlNode element) const {
  if (!element) return "";
  std::string out;
  if (!detail::SerializeNodes(element.node_, false, out)) out = saveNodes(element.node_, false);
  return out;
}

}  // namespace jox
