/*
 * Reads and edits one element of a libxml2 tree through a borrowed pointer. Each accessor tests
 * that pointer first, so a chain of navigation calls that runs off the tree ends in empty strings
 * and edits without effect. Names and values handed to libxml2 are copied first, since a
 * string_view need not end in a null.
 */
#include "platform/XmlNode.h"

#include <new>
#include <string>

#include "platform/detail/LibXml2.h"

namespace jox {
namespace {

using detail::AsXmlChars;
using detail::ToString;
using detail::XmlCharPtr;

// Tests the starting node too, so callers pass the neighbour to begin with, not the element
// itself; null gives null.
xmlNode* elementFrom(xmlNode* node, bool forward) {
  while (node && node->type != XML_ELEMENT_NODE) node = forward ? node->next : node->prev;
  return node;
}

}  // namespace

XmlNode::XmlNode(_xmlNode* node) : node_(node) {}

std::string XmlNode::name() const {
  return node_ ? ToString(node_->name) : "";
}

std::string XmlNode::namespaceUri() const {
  return node_ && node_->ns ? ToString(node_->ns->href) : "";
}

std::string XmlNode::attribute(std::string_view name) const {
  if (!node_) return "";
  // libxml2 returns an allocated copy, which XmlCharPtr owns. An empty attribute and a missing one
  // both read as "" here; hasAttribute tells them apart.
  XmlCharPtr value(xmlGetNoNsProp(node_, AsXmlChars(std::string(name).c_str())));
  return ToString(value.get());
}

bool XmlNode::hasAttribute(std::string_view name) const {
  if (!node_) return false;
  for (xmlAttr* a = node_->properties; a; a = a->next)
    if (!a->ns && ToString(a->name) == name) return true;
  return false;
}

std::string XmlNode::text() const {
  if (!node_) return "";
  XmlCharPtr content(xmlNodeGetContent(node_));
  return ToString(content.get());
}

// Frees the former children, so handles to elements below this one must not be used afterwards.
void XmlNode::setText(std::string_view text) const {
  if (!node_) return;
  // xmlNodeSetContent would read "&..." as entity references; adding a text node keeps the
  // value exactly as given.
  xmlNodeSetContent(node_, nullptr);
  std::string value(text);
  xmlNodeAddContentLen(node_, AsXmlChars(value.c_str()), static_cast<int>(value.size()));
}

void XmlNode::setAttribute(std::string_view name, std::string_view value) const {
  if (!node_) return;
  // xmlSetProp keeps the value as one text node: "&" is a character, not a reference.
  if (!xmlSetProp(node_, AsXmlChars(std::string(name).c_str()),
                  AsXmlChars(std::string(value).c_str())))
    throw std::bad_alloc();
}

XmlNode XmlNode::parent() const {
  // The root's parent pointer leads to the document node, which the type test turns into no
  // handle.
  if (!node_ || !node_->parent || node_->parent->type != XML_ELEMENT_NODE) return XmlNode();
  return XmlNode(node_->parent);
}

XmlNode XmlNode::firstChild() const {
  return XmlNode(node_ ? elementFrom(node_->children, true) : nullptr);
}

XmlNode XmlNode::lastChild() const {
  return XmlNode(node_ ? elementFrom(node_->last, false) : nullptr);
}

XmlNode XmlNode::nextSibling() const {
  return XmlNode(node_ ? elementFrom(node_->next, true) : nullptr);
}

XmlNode XmlNode::previousSibling() const {
  return XmlNode(node_ ? elementFrom(node_->prev, false) : nullptr);
}

}  // namespace jox
