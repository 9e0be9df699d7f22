#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/XmlNode.h"

struct _xmlDoc;

namespace jox {

// A parsed XML document (libxml2 tree) with what signing and validation need: safe parsing of
// text from outside, lookup by Id, Canonical XML 1.0 and serialization without added line
// breaks.
class XmlDocument {
 public:
  inline static const std::string kDoctypeRefused =
      "XML recusado: contém uma declaração DOCTYPE (DTDs e entidades não são aceitos)";

  // The text is UTF-8 whatever its declaration says. Nothing is fetched, no DTD is read and
  // no entity is expanded; a DOCTYPE stops the parse before its declarations are read.
  // Throws XmlParseError.
  static XmlDocument Parse(std::string_view xml);

  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  XmlNode root() const;
  // First element in document order whose attribute idAttribute equals value.
  XmlNode findById(std::string_view idAttribute, std::string_view value) const;

  // Canonical XML 1.0 without comments, UTF-8. With an element, the node set of a same-document
  // reference to it: the element and its descendants, the namespaces in scope rendered on it.
  // Without one, the whole document. `omit` (with its descendants) is left out, as the
  // enveloped-signature transform does. Throws XmlError.
  std::string canonicalize(XmlNode element = {}, XmlNode omit = {}) const;

  // Removes CR and LF from the content of text, CDATA, comment and processing-instruction
  // nodes, so that what is signed and what is stored agree on a text without line breaks. (The
  // markup's own line breaks are gone after parsing; attribute values keep only escaped ones.)
  void removeLineBreaks();

  // Parses the fragment as Parse does and appends its top-level nodes as the last children of
  // parent; returns the first appended element. Throws XmlParseError.
  XmlNode appendFragment(XmlNode parent, std::string_view fragment);
  // Unlinks the element and frees it with its descendants.
  void remove(XmlNode element);

  // The XML declaration (UTF-8) and the nodes, empty elements as start and end tag, with no
  // line break of the serializer's own. Throws XmlError.
  std::string serialize() const;
  // One element with its descendants, in the same form.
  std::string serialize(XmlNode element) const;

 private:
  struct DocFree {
    void operator()(_xmlDoc* doc) const;
  };
  explicit XmlDocument(_xmlDoc* doc);
  std::unique_ptr<_xmlDoc, DocFree> doc_;

  friend class XmlSchemaValidator;
};

}  // namespace jox
