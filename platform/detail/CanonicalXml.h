#pragma once

#include <libxml/tree.h>

#include <string>

namespace jox::detail {

// Canonical XML 1.0 without comments of what a same-document reference to `element` selects:
// the element and its descendants, with every namespace in scope and, on the element itself,
// the xml: attributes of its ancestors. Appends to `out` and gives true; gives false, with
// `out` untouched, for a document that libxml2's own C14N should handle: one holding nodes
// other than elements, text, CDATA, comments and processing instructions, or a namespace name
// that is not an absolute URI (which Canonical XML refuses). Signing canonicalizes an element
// and its SignedInfo for every document; libxml2's C14N tests every node of the whole document
// for each, at several times the cost of writing the subtree directly.
bool CanonicalizeSubtree(const xmlNode* element, std::string& out);

}  // namespace jox::detail
