#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <string>

namespace jox::detail {

// Appends the nodes as libxml2's serializer writes them in UTF-8 without formatting, with
// empty elements as start and end tag (xmlSaveTree with XML_SAVE_NO_EMPTY): `first` alone, or
// with `siblings` also every node after it. Gives true; gives false, with `out` untouched, when
// a node is one that libxml2 should write itself (anything but elements, text, CDATA, comments,
// processing instructions and entity references, or non-ASCII attribute text in a document
// without an encoding, which libxml2 writes as character references). Serialization runs for
// every signed document; libxml2's writer goes through several buffers and an encoder that
// here only copies.
bool SerializeNodes(const xmlNode* first, bool siblings, std::string& out);

// Characters some escape of the serializer or of the canonical form may replace, all below 64:
// a bit each. Every other byte is copied as it comes, in runs.
constexpr std::uint64_t kPodemEscapar = (1ULL << '&') | (1ULL << '<') | (1ULL << '>') |
                                        (1ULL << '"') | (1ULL << '\t') | (1ULL << '\n') |
                                        (1ULL << '\r');
constexpr bool PodeEscapar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 64 && ((kPodemEscapar >> u) & 1) != 0;
}

// A namespace name as libxml2 quotes it: in double quotes, in single quotes when it holds a
// double quote, with &quot; when it holds both; nothing else is escaped.
void AppendQuoted(std::string& out, const xmlChar* text);

}  // namespace jox::detail
