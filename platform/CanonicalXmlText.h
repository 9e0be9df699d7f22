#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace jox {

// Canonical XML 1.0 without comments of the element named `name` that opens the root's content
// (the root's first child, as a document's writer puts infNFe first in NFe), read from the
// text's own bytes: what XmlDocument::canonicalize gives of that element once the text is
// parsed, without a tree walked for it. Only for a well-formed text of the shape a writer
// produces, where the bytes say exactly what the parse would hold: one line (no CR, no LF),
// nothing between the XML declaration and the root, no comment, CDATA or processing instruction
// in the element, no prefixed name, the root's default namespace (an absolute URI) the only
// namespace declared, and the element not the root itself. Anything else gives nullopt, and the
// caller canonicalizes the tree.
std::optional<std::string> CanonicalizeElementText(std::string_view text, std::string_view name);

// The same form handed to `piece` in order as it is read, most of it as spans of the text
// itself, without the whole form built: what a digest of it needs. False where
// CanonicalizeElementText gives nullopt; pieces may have been handed before it tells.
bool CanonicalizeElementTextInto(std::string_view text, std::string_view name,
                                 const std::function<void(std::string_view)>& piece);

}  // namespace jox
