#pragma once

#include <string>
#include <string_view>

struct _xmlNode;

namespace jox {

class XmlDocument;

// Borrowed handle on one element of an XmlDocument; valid while the document lives and the
// element stays in it. A default handle is "no element". Navigation skips text, comments and
// other non-element nodes.
class XmlNode {
 public:
  XmlNode() = default;

  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const XmlNode&) const = default;

  std::string name() const;          // local name, without prefix
  std::string namespaceUri() const;  // "" when the element has no namespace
  // Attribute without namespace; "" when absent.
  std::string attribute(std::string_view name) const;
  bool hasAttribute(std::string_view name) const;
  // Text content of the element and its descendants.
  std::string text() const;
  // Replaces the children by one text node, taken literally (no entity references).
  void setText(std::string_view text) const;
  // Sets the attribute without namespace, its value taken literally.
  void setAttribute(std::string_view name, std::string_view value) const;

  XmlNode parent() const;  // no handle above the root element
  XmlNode firstChild() const;
  XmlNode lastChild() const;
  XmlNode nextSibling() const;
  XmlNode previousSibling() const;

 private:
  friend class XmlDocument;
  explicit XmlNode(_xmlNode* node);
  _xmlNode* node_ = nullptr;
};

}  // namespace jox
