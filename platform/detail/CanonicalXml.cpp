/*
 * Writes the canonical form of one element and its descendants straight into a string, in two
 * passes. The first checks the whole document for constructs the writer does not handle and
 * refuses before a byte is written, so the caller can still fill the same string another way. The
 * second walks the element with stacks of namespace bindings and attributes; each descendant
 * pushes its own entries and cuts them off again, so the vectors are reused down the tree.
 */
#include "platform/detail/CanonicalXml.h"

#include <libxml/uri.h>

#include <algorithm>
#include <vector>

#include "platform/detail/LibXml2.h"
#include "platform/detail/XmlOutput.h"

namespace jox::detail {
namespace {

// A namespace binding; a null prefix is the default namespace, an empty href undeclares it.
struct Binding {
  // Both pointers borrow the tree's own strings, so the tree must not change while bindings are
  // held.
  const xmlChar* prefix;
  const xmlChar* href;
};

// A null prefix matches only another null one, so the default namespace is not confused with a
// named prefix.
bool SamePrefix(const xmlChar* a, const xmlChar* b) {
  return (!a || !b) ? a == b : xmlStrEqual(a, b) != 0;
}

bool IsXmlPrefix(const xmlChar* prefix) {
  return prefix && xmlStrEqual(prefix, AsXmlChars("xml"));
}

bool IsXmlAttribute(const xmlAttr* attr) {
  return attr->ns && IsXmlPrefix(attr->ns->prefix) &&
         xmlStrEqual(attr->ns->href, XML_XML_NAMESPACE);
}

// Canonical XML fails on a relative namespace name; libxml2 checks every element of the
// document, so this writer steps aside for the same documents and libxml2 reports them.
bool AbsoluteNamespaces(const xmlNode* element) {
  for (const xmlNs* ns = element->nsDef; ns; ns = ns->next) {
    if (!ns->href || !*ns->href) continue;
    xmlURI* uri = xmlParseURI(AsChars(ns->href));
    // Absolute means having a scheme: "urn:a" passes, "a/b" does not, and a name that cannot be
    // parsed counts as relative.
    const bool absolute = uri && uri->scheme && *uri->scheme;
    xmlFreeURI(uri);
    if (!absolute) return false;
  }
  return true;
}

bool CanonicalSupported(const xmlDoc* doc) {
  const xmlNode* n = doc->children;
  while (n) {
    switch (n->type) {
      case XML_ELEMENT_NODE:
        if (!AbsoluteNamespaces(n)) return false;
        // The writer takes an attribute's value from the content of its children, which holds the
        // whole value only when they are all text nodes.
        for (const xmlAttr* a = n->properties; a; a = a->next)
          for (const xmlNode* c = a->children; c; c = c->next)
            if (c->type != XML_TEXT_NODE) return false;
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;
      default:  // DTDs, entity references, XInclude marks
        return false;
    }
    if (n->type == XML_ELEMENT_NODE && n->children) {
      n = n->children;
      continue;
    }
    while (n && !n->next) {
      n = n->parent;
      // Above a top-level node comes the document, not an element; null ends the walk there.
      if (n && n->type != XML_ELEMENT_NODE) n = nullptr;
    }
    if (n) n = n->next;
  }
  return true;
}

// Orders of Canonical XML: namespaces by prefix, the default first; attributes by namespace
// name (none first), then local name; both by code point, which UTF-8 bytes keep.
bool NamespaceBefore(const Binding& a, const Binding& b) {
  // Two null prefixes give false both ways, as std::sort requires of equal items.
  if (!a.prefix || !b.prefix) return !a.prefix && b.prefix;
  return xmlStrcmp(a.prefix, b.prefix) < 0;
}

bool AttributeBefore(const xmlAttr* a, const xmlAttr* b) {
  const xmlChar* ua = a->ns ? a->ns->href : nullptr;
  const xmlChar* ub = b->ns ? b->ns->href : nullptr;
  if (!ua || !ub) {
    // Only one side without a namespace decides at once: z with none goes before p:a. With none on
    // either side, or equal namespace names, the local name decides.
    if (ua != ub) return !ua;
  } else if (int c = xmlStrcmp(ua, ub)) {
    return c < 0;
  }
  return xmlStrcmp(a->name, b->name) < 0;
}

enum class Escape { kText, kAttribute, kPi };

// Copies plain stretches whole and breaks them only at a replaced character. For "a&b" as text it
// appends "a", then "&amp;", moves run to "b", and the last append writes "b". A carriage return
// is replaced in all three modes; in a processing instruction it is the only one.
void AppendCanonicalEscaped(std::string& out, const xmlChar* text, Escape escape) {
  if (!text) return;
  const char* run = AsChars(text);
  const char* p = run;
  for (; *p; ++p) {
    // Characters refused here skip the switch, so PodeEscapar must accept each character that has
    // a case below.
    if (!PodeEscapar(*p)) continue;
    const char* by = nullptr;
    switch (*p) {
      case '&':
        if (escape != Escape::kPi) by = "&amp;";
        break;
      case '<':
        if (escape != Escape::kPi) by = "&lt;";
        break;
      case '>':
        if (escape == Escape::kText) by = "&gt;";
        break;
      case '"':
        if (escape == Escape::kAttribute) by = "&quot;";
        break;
      case '\t':
        if (escape == Escape::kAttribute) by = "&#x9;";
        break;
      case '\n':
        if (escape == Escape::kAttribute) by = "&#xA;";
        break;
      case '\r':
        by = "&#xD;";
        break;
      default:
        break;
    }
    if (by) {
      out.append(run, static_cast<std::size_t>(p - run));
      out += by;
      run = p + 1;
    }
  }
  out.append(run, static_cast<std::size_t>(p - run));
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  // The element is written as the top of its own output, so it must carry what it inherits. For b
  // in <a xmlns="u"><b xmlns:p="v"/></a> the result is <b xmlns="u" xmlns:p="v"></b>.
  void Apex(const xmlNode* element) {
    // Every namespace in scope, the nearest declaration of each prefix.
    for (const xmlNode* e = element; e && e->type == XML_ELEMENT_NODE; e = e->parent)
      for (const xmlNs* ns = e->nsDef; ns; ns = ns->next)
        if (!IsXmlPrefix(ns->prefix) && !Lookup(ns->prefix))
          scope_.push_back({ns->prefix, ns->href});
    // An xmlns="" stays in scope_, where it has already hidden any outer default, but is not
    // rendered: no ancestor is written whose default it could cancel.
    const std::size_t first = namespaces_.size();
    for (const Binding& b : scope_)
      if (b.prefix || (b.href && *b.href)) namespaces_.push_back(b);

    // xml: attributes of the ancestors that the element does not set (the nearest wins).
    const std::size_t firstAttribute = attributes_.size();
    for (const xmlAttr* a = element->properties; a; a = a->next) attributes_.push_back(a);
    for (const xmlNode* e = element->parent; e && e->type == XML_ELEMENT_NODE; e = e->parent)
      for (const xmlAttr* a = e->properties; a; a = a->next) {
        if (!IsXmlAttribute(a)) continue;
        // The element's own attributes are already in the list, so xml:lang="pt" on it beats "en"
        // on its parent, while the parent's xml:space is still added.
        const bool set = std::any_of(
            attributes_.begin() + static_cast<std::ptrdiff_t>(firstAttribute), attributes_.end(),
            [a](const xmlAttr* b) { return IsXmlAttribute(b) && xmlStrEqual(a->name, b->name); });
        if (!set) attributes_.push_back(a);
      }
    Element(element, first, firstAttribute);
  }

 private:
  // Searches from the back because inner bindings are pushed last. Null means the prefix was never
  // bound; "" means it was undeclared.
  const xmlChar* Lookup(const xmlChar* prefix) const {
    for (auto b = scope_.rbegin(); b != scope_.rend(); ++b)
      if (SamePrefix(b->prefix, prefix)) return b->href ? b->href : AsXmlChars("");
    return nullptr;
  }

  void Name(const xmlNs* ns, const xmlChar* name) {
    if (ns && ns->prefix) {
      out_ += AsChars(ns->prefix);
      out_ += ':';
    }
    out_ += AsChars(name);
  }

  // Writes the element whose namespaces to render start at namespaces_[firstNamespace] and
  // whose attributes start at attributes_[firstAttribute]; both lists end with the element.
  void Element(const xmlNode* element, std::size_t firstNamespace, std::size_t firstAttribute) {
    out_ += '<';
    Name(element->ns, element->name);
    auto ns = namespaces_.begin() + static_cast<std::ptrdiff_t>(firstNamespace);
    std::sort(ns, namespaces_.end(), NamespaceBefore);
    for (; ns != namespaces_.end(); ++ns) {
      out_ += ns->prefix ? " xmlns:" : " xmlns";
      if (ns->prefix) out_ += AsChars(ns->prefix);
      out_ += '=';
      AppendQuoted(out_, ns->href);
    }
    // Both lists are cut before the children are visited, since a child's entries must start at
    // the end. Marks are indexes, not iterators, because pushes may reallocate the vectors.
    namespaces_.resize(firstNamespace);
    auto attr = attributes_.begin() + static_cast<std::ptrdiff_t>(firstAttribute);
    std::sort(attr, attributes_.end(), AttributeBefore);
    for (; attr != attributes_.end(); ++attr) {
      out_ += ' ';
      Name((*attr)->ns, (*attr)->name);
      out_ += "=\"";
      for (const xmlNode* c = (*attr)->children; c; c = c->next)
        AppendCanonicalEscaped(out_, c->content, Escape::kAttribute);
      out_ += '"';
    }
    attributes_.resize(firstAttribute);
    // There is no short form: <a/> comes out as <a></a>.
    out_ += '>';

    for (const xmlNode* c = element->children; c; c = c->next) {
      switch (c->type) {
        case XML_ELEMENT_NODE:
          Child(c);
          break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
          // CDATA sections lose their markers and become escaped text.
          AppendCanonicalEscaped(out_, c->content, Escape::kText);
          break;
        case XML_PI_NODE:
          out_ += "<?";
          out_ += AsChars(c->name);
          if (c->content && *c->content) {
            out_ += ' ';
            AppendCanonicalEscaped(out_, c->content, Escape::kPi);
          }
          out_ += "?>";
          break;
        default:  // comments
          break;
      }
    }
    out_ += "</";
    Name(element->ns, element->name);
    out_ += '>';
  }

  // A descendant renders only the namespaces whose binding differs from its parent's, and
  // xmlns="" where it leaves a default namespace of its parent.
  void Child(const xmlNode* element) {
    const std::size_t scopeMark = scope_.size();
    const std::size_t firstNamespace = namespaces_.size();
    for (const xmlNs* ns = element->nsDef; ns; ns = ns->next) {
      if (IsXmlPrefix(ns->prefix)) continue;
      // Looked up before this declaration is pushed, or it would find itself. Under xmlns="u", a
      // repeated xmlns="u" is dropped, while xmlns="v" and xmlns="" are rendered; with no default
      // above, xmlns="" is dropped too.
      const xmlChar* inherited = Lookup(ns->prefix);
      const bool empty = !ns->href || !*ns->href;
      const bool render = empty ? (!ns->prefix && inherited && *inherited)
                                : (!inherited || !xmlStrEqual(inherited, ns->href));
      if (render) namespaces_.push_back({ns->prefix, ns->href});
      scope_.push_back({ns->prefix, ns->href});
    }
    const std::size_t firstAttribute = attributes_.size();
    for (const xmlAttr* a = element->properties; a; a = a->next) attributes_.push_back(a);
    Element(element, firstNamespace, firstAttribute);
    // Following siblings must not see this element's declarations; Element has already cut the
    // other two lists.
    scope_.resize(scopeMark);
  }

  std::string& out_;
  std::vector<Binding> scope_;
  std::vector<Binding> namespaces_;
  std::vector<const xmlAttr*> attributes_;
};

}  // namespace

bool CanonicalizeSubtree(const xmlNode* element, std::string& out) {
  if (!element || element->type != XML_ELEMENT_NODE || !element->doc ||
      !CanonicalSupported(element->doc))
    return false;
  Writer(out).Apex(element);
  return true;
}

}  // namespace jox::detail
