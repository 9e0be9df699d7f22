/*
 * Gives libxml2's raw pointers an owner and converts between its xmlChar text and char. Each
 * deleter calls the release function libxml2 has for that type, so a pointer belongs in the alias
 * of its own type.
 */
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <string>

namespace jox::detail {

// Once per process: libxml2's own set-up, and external entities limited to local files so
// that nothing parsed here (documents or schemas) ever reaches the network.
void EnsureLibXml2();

// Frees the whole tree: raw node pointers into the document die with it.
struct XmlDocFree {
  void operator()(xmlDoc* p) const { xmlFreeDoc(p); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// xmlFreeNode does not unlink, so own only a node outside any tree; one still linked would be
// freed again with its document.
struct XmlNodeFree {
  void operator()(xmlNode* p) const { xmlFreeNode(p); }
};
using XmlNodePtr = std::unique_ptr<xmlNode, XmlNodeFree>;

struct XmlCharFree {
  void operator()(xmlChar* p) const { xmlFree(p); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

struct XmlSchemaFree {
  void operator()(xmlSchema* p) const { xmlSchemaFree(p); }
};
using XmlSchemaPtr = std::unique_ptr<xmlSchema, XmlSchemaFree>;

struct XmlSchemaParserCtxtFree {
  void operator()(xmlSchemaParserCtxt* p) const { xmlSchemaFreeParserCtxt(p); }
};
using XmlSchemaParserCtxtPtr = std::unique_ptr<xmlSchemaParserCtxt, XmlSchemaParserCtxtFree>;

struct XmlSchemaValidCtxtFree {
  void operator()(xmlSchemaValidCtxt* p) const { xmlSchemaFreeValidCtxt(p); }
};
using XmlSchemaValidCtxtPtr = std::unique_ptr<xmlSchemaValidCtxt, XmlSchemaValidCtxtFree>;

// Both casts keep the same bytes and pass null through; neither copies nor takes ownership.
inline const char* AsChars(const xmlChar* text) {
  return reinterpret_cast<const char*>(text);
}
inline const xmlChar* AsXmlChars(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}
inline std::string ToString(const xmlChar* text) {
  return text ? AsChars(text) : "";
}

}  // namespace jox::detail
