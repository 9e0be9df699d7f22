/*
 * Writes libxml2 trees as XML text straight into a string, in two passes. Supported first walks
 * everything that is to be written and refuses what the writer has no form for; only then does
 * Write walk it again and append, so a refusal never leaves half a document in the output. The
 * writing helpers rely on that check and do not repeat it. Both walks climb back through parent
 * pointers instead of recursing, so deep nesting costs no stack.
 */
#include "platform/detail/XmlOutput.h"

#include <libxml/parserInternals.h>

#include "platform/detail/LibXml2.h"

namespace jox::detail {
namespace {

// Testing bytes is enough: in UTF-8 every byte of a character beyond ASCII is 0x80 or more. Null
// text counts as ASCII.
bool NonAscii(const xmlChar* text) {
  for (; text && *text; ++text)
    if (*text >= 0x80) return true;
  return false;
}

bool SupportedNode(const xmlNode* node, bool attributeTextAscii) {
  switch (node->type) {
    case XML_ELEMENT_NODE:
      for (const xmlAttr* a = node->properties; a; a = a->next)
        for (const xmlNode* c = a->children; c; c = c->next) {
          if (c->type == XML_ENTITY_REF_NODE) continue;
          if (c->type != XML_TEXT_NODE) return false;
          if (attributeTextAscii && NonAscii(c->content)) return false;
        }
      return true;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE:
      return true;
    default:
      return false;
  }
}

// Every node of the subtrees to write, depth first without recursion.
bool Supported(const xmlNode* first, bool siblings) {
  // A node without a document is treated like one whose document names no encoding.
  const bool attributeTextAscii = !first->doc || !first->doc->encoding;
  for (const xmlNode* top = first; top; top = siblings ? top->next : nullptr) {
    const xmlNode* n = top;
    while (n) {
      if (!SupportedNode(n, attributeTextAscii)) return false;
      // Only elements are entered. The child of an entity reference is the entity's declaration,
      // which lies outside the subtree, and climbing from there would not lead back to `top`.
      if (n->type == XML_ELEMENT_NODE && n->children) {
        n = n->children;
        continue;
      }
      while (n != top && !n->next) n = n->parent;
      // Stops at `top` even when it has a sibling; the outer loop decides whether siblings are
      // wanted.
      n = n == top ? nullptr : n->next;
    }
  }
  return true;
}

void AppendString(std::string& out, const xmlChar* text) {
  if (text) out += AsChars(text);
}

void AppendName(std::string& out, const xmlNs* ns, const xmlChar* name) {
  // A default namespace has no prefix, and its names are written bare.
  if (ns && ns->prefix) {
    out += AsChars(ns->prefix);
    out += ':';
  }
  AppendString(out, name);
}

// The escapes of libxml2's serializer: in text < > & and CR; in attribute values also the
// double quote, LF and TAB.
void AppendEscaped(std::string& out, const xmlChar* text, bool attribute) {
  if (!text) return;
  const char* run = AsChars(text);
  const char* p = run;
  for (; *p; ++p) {
    if (!PodeEscapar(*p)) continue;
    const char* by = nullptr;
    switch (*p) {
      case '<':
        by = "&lt;";
        break;
      case '>':
        by = "&gt;";
        break;
      case '&':
        by = "&amp;";
        break;
      case '\r':
        by = "&#13;";
        break;
      case '"':
        if (attribute) by = "&quot;";
        break;
      case '\n':
        if (attribute) by = "&#10;";
        break;
      case '\t':
        if (attribute) by = "&#9;";
        break;
      default:
        break;
    }
    // For "a<b" the run "a" goes out at the "<", then the escape, and the new run starts at "b",
    // which the append after the loop writes. Quotes, LF and TAB in text get no escape and simply
    // stay in the run.
    if (by) {
      out.append(run, static_cast<std::size_t>(p - run));
      out += by;
      run = p + 1;
    }
  }
  out.append(run, static_cast<std::size_t>(p - run));
}

// Leaves the tag open: Write adds the ">".
void AppendStartTag(std::string& out, const xmlNode* element) {
  out += '<';
  AppendName(out, element->ns, element->name);
  for (const xmlNs* ns = element->nsDef; ns; ns = ns->next) {
    if (ns->type != XML_LOCAL_NAMESPACE || !ns->href) continue;
    // The xml prefix is bound by definition and needs no declaration.
    if (ns->prefix && xmlStrEqual(ns->prefix, AsXmlChars("xml"))) continue;
    out += ns->prefix ? " xmlns:" : " xmlns";
    AppendString(out, ns->prefix);
    out += '=';
    AppendQuoted(out, ns->href);
  }
  for (const xmlAttr* a = element->properties; a; a = a->next) {
    out += ' ';
    AppendName(out, a->ns, a->name);
    out += "=\"";
    for (const xmlNode* c = a->children; c; c = c->next) {
      if (c->type == XML_TEXT_NODE) {
        AppendEscaped(out, c->content, true);
      } else {
        // Supported lets only text and entity references through as attribute children, so this is
        // a reference and is written by name, not expanded.
        out += '&';
        AppendString(out, c->name);
        out += ';';
      }
    }
    out += '"';
  }
}

void AppendEndTag(std::string& out, const xmlNode* element) {
  out += "</";
  AppendName(out, element->ns, element->name);
  out += '>';
}

// CDATA content holding "]]>" is split so that no section ends early.
void AppendCData(std::string& out, const xmlChar* content) {
  if (!content || !*content) {
    out += "<![CDATA[]]>";
    return;
  }
  const char* start = AsChars(content);
  const char* end = start;
  while (*end) {
    // The cut falls between "]]" and ">": "a]]>b" becomes <![CDATA[a]]]]><![CDATA[>b]]>. The test
    // stops at the first byte that differs, so it never reads past the terminating NUL.
    if (end[0] == ']' && end[1] == ']' && end[2] == '>') {
      end += 2;
      out += "<![CDATA[";
      out.append(start, static_cast<std::size_t>(end - start));
      out += "]]>";
      start = end;
    }
    ++end;
  }
  if (start != end) {
    out += "<![CDATA[";
    out.append(start, static_cast<std::size_t>(end - start));
    out += "]]>";
  }
}

void AppendLeaf(std::string& out, const xmlNode* n) {
  switch (n->type) {
    case XML_TEXT_NODE:
      if (!n->content) break;
      // libxml2 marks text to be written unescaped by this very pointer as the node's name, hence
      // the comparison of addresses and not of strings.
      if (n->name == xmlStringTextNoenc)
        AppendString(out, n->content);
      else
        AppendEscaped(out, n->content, false);
      break;
    case XML_CDATA_SECTION_NODE:
      AppendCData(out, n->content);
      break;
    case XML_COMMENT_NODE:
      if (!n->content) break;
      out += "<!--";
      AppendString(out, n->content);
      out += "-->";
      break;
    case XML_PI_NODE:
      out += "<?";
      AppendString(out, n->name);
      if (n->content) {
        out += ' ';
        AppendString(out, n->content);
      }
      out += "?>";
      break;
    case XML_ENTITY_REF_NODE:
      out += '&';
      AppendString(out, n->name);
      out += ';';
      break;
    default:
      break;
  }
}

// For <a><b/>x</a> it writes <a>, then <b></b> at once as b has no children, then x; x has no next
// sibling, so the climb writes </a> and, being back at `top`, ends the walk.
void Write(const xmlNode* top, std::string& out) {
  const xmlNode* n = top;
  while (n) {
    if (n->type == XML_ELEMENT_NODE) {
      AppendStartTag(out, n);
      out += '>';
      if (n->children) {
        n = n->children;
        continue;
      }
      AppendEndTag(out, n);
    } else {
      AppendLeaf(out, n);
    }
    // Closes the elements whose last child this was.
    while (n != top && !n->next) {
      n = n->parent;
      AppendEndTag(out, n);
    }
    n = n == top ? nullptr : n->next;
  }
}

}  // namespace

void AppendQuoted(std::string& out, const xmlChar* text) {
  const std::string value = text ? AsChars(text) : "";
  if (value.find('"') == std::string::npos) {
    out += '"' + value + '"';
  } else if (value.find('\'') == std::string::npos) {
    out += '\'' + value + '\'';
  } else {
    out += '"';
    // Single quotes stay as they are: a"b'c is written "a&quot;b'c".
    for (char c : value) {
      if (c == '"')
        out += "&quot;";
      else
        out += c;
    }
    out += '"';
  }
}

bool SerializeNodes(const xmlNode* first, bool siblings, std::string& out) {
  // Null is refused like an unsupported node, so a caller with nothing to write gets false, not an
  // empty success.
  if (!first || !Supported(first, siblings)) return false;
  for (const xmlNode* top = first; top; top = siblings ? top->next : nullptr) Write(top, out);
  return true;
}

}  // namespace jox::detail
