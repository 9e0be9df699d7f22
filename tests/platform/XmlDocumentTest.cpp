#include "platform/XmlDocument.h"

#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/XmlParseError.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

const char kDoctypeMessage[] =
    "XML recusado: contém uma declaração DOCTYPE (DTDs e entidades não são aceitos)";

// A large tree freed leaves no small blocks lying unmerged in glibc's fast bins for a later
// large request to walk: once a document has been read, small blocks freed in numbers go back
// merged.
TEST(XmlDocument, SmallBlocksFreedInNumbersAreNotLeftInFastBins) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "glibc's own allocator only";
#else
  std::string xml = "<a>";
  for (int i = 0; i < 2000; ++i) xml += "<b c=\"" + std::to_string(i) + "\">x</b>";
  xml += "</a>";
  { const XmlDocument doc = XmlDocument::Parse(xml); }
  // Other threads' arenas may still hold what they freed before the first document was read;
  // what counts is that nothing more goes there.
  const std::size_t antes = mallinfo2().fsmblks;
  // More blocks of one small size than the per-thread cache keeps.
  std::vector<std::unique_ptr<char[]>> blocos;
  for (int i = 0; i < 500; ++i) blocos.emplace_back(new char[40]);
  blocos.clear();
  EXPECT_EQ(mallinfo2().fsmblks, antes);
#endif
}

TEST(XmlDocument, RefusesEveryDoctypeBeforeReadingIt) {
  test::TempDir dir;
  test::WriteFile(dir / "segredo.txt", "SEGREDO");
  test::WriteFile(dir / "ext.dtd", "<!ENTITY e 'externa'>");
  const std::string secret = "file://" + (dir / "segredo.txt").string();
  const std::string dtd = "file://" + (dir / "ext.dtd").string();
  const std::string cases[] = {
      // Entity expansion ("billion laughs").
      "<!DOCTYPE a [<!ENTITY l \"ha\"><!ENTITY l2 \"&l;&l;&l;&l;&l;&l;&l;&l;\">"
      "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">]><a>&l3;</a>",
      // External entity pointing at a local file.
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"" + secret + "\">]><a>&x;</a>",
      // External DTD on disk and on the network.
      "<!DOCTYPE a SYSTEM \"" + dtd + "\"><a>&e;</a>",
      "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/x.dtd\"><a/>",
      "<!DOCTYPE a><a/>",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    try {
      XmlDocument::Parse(xml);
      ADD_FAILURE() << "parsed";
    } catch (const XmlParseError& e) {
      EXPECT_TRUE(e.doctype());
      EXPECT_STREQ(e.what(), kDoctypeMessage);
    }
  }
}

TEST(XmlDocument, MalformedTextGivesLibxml2LastError) {
  // Messages as xmllint (the same library) prints them for these inputs.
  const std::pair<std::string, std::string> cases[] = {
      {"<a><b></a>", "Premature end of data in tag a line 1"},
      {"<a>\xE9</a>", "Input is not proper UTF-8, indicate encoding !\nBytes: 0xE9 0x3C 0x2F 0x61"},
      {"", "Document is empty"},
  };
  for (const auto& [xml, message] : cases) {
    SCOPED_TRACE(xml);
    try {
      XmlDocument::Parse(xml);
      ADD_FAILURE() << "parsed";
    } catch (const XmlParseError& e) {
      EXPECT_FALSE(e.doctype());
      EXPECT_EQ(e.what(), message);
    }
  }
}

TEST(XmlDocument, TextIsUtf8WhateverItsDeclarationSays) {
  XmlDocument doc = XmlDocument::Parse(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>a\xC3\xA7\xC3\xA3o</a>");
  EXPECT_EQ(doc.root().text(), "a\xC3\xA7\xC3\xA3o");  // "ação", unchanged
}

TEST(XmlDocument, CanonicalSubsetCarriesNamespacesInScope) {
  XmlDocument doc = XmlDocument::Parse(
      "<?xml version=\"1.0\"?>\n"
      "<r:doc xmlns:r=\"urn:r\" xmlns=\"urn:d\" xmlns:u=\"urn:u\"><!-- c -->"
      "<inf z='2' Id=\"x\" a=\"1\"><b/><c>a &amp; b &gt; \"q\"</c><!-- d --></inf>"
      "<s xmlns=\"urn:s\"><t/></s></r:doc>");
  XmlNode inf = doc.findById("Id", "x");
  ASSERT_TRUE(inf);
  EXPECT_EQ(inf.name(), "inf");
  // Canonical XML 1.0 by hand: every namespace in scope on the apex, sorted by prefix with the
  // default first; attributes sorted by name ("Id" < "a" < "z" in code points); empty
  // elements as start and end tag; comments dropped; ">" in text escaped, quotes not.
  EXPECT_EQ(doc.canonicalize(inf),
            "<inf xmlns=\"urn:d\" xmlns:r=\"urn:r\" xmlns:u=\"urn:u\" Id=\"x\" a=\"1\" z=\"2\">"
            "<b></b><c>a &amp; b &gt; \"q\"</c></inf>");
  // The whole document without the s element, as the enveloped-signature transform leaves it.
  XmlNode s = inf.nextSibling();
  ASSERT_EQ(s.name(), "s");
  EXPECT_EQ(doc.canonicalize({}, s),
            "<r:doc xmlns=\"urn:d\" xmlns:r=\"urn:r\" xmlns:u=\"urn:u\">"
            "<inf Id=\"x\" a=\"1\" z=\"2\"><b></b><c>a &amp; b &gt; \"q\"</c></inf></r:doc>");
  // The element in another default namespace declares only what is in scope there.
  EXPECT_EQ(doc.canonicalize(s),
            "<s xmlns=\"urn:s\" xmlns:r=\"urn:r\" xmlns:u=\"urn:u\"><t></t></s>");
}

TEST(XmlDocument, SerializesWithoutLineBreaksOfItsOwn) {
  XmlDocument doc = XmlDocument::Parse(
      "<?xml version=\"1.0\"?>\n<!-- topo -->\n<a><b/><c x=\"1\">\xC3\xA7 &amp; "
      "&#10;fim</c></a>\n");
  // Declaration in UTF-8; empty b as start and end tag; "ç" as UTF-8, not a character
  // reference; the line break that belongs to c's text stays.
  EXPECT_EQ(doc.serialize(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- topo --><a><b></b>"
            "<c x=\"1\">\xC3\xA7 &amp; \nfim</c></a>");
  EXPECT_EQ(doc.serialize(doc.root().lastChild()), "<c x=\"1\">\xC3\xA7 &amp; \nfim</c>");
}

TEST(XmlDocument, RemovesLineBreaksFromContentOnly) {
  XmlDocument doc = XmlDocument::Parse(
      "<a\n  x=\"1&#10;2\">\r\n  <b>um\r\ndois&#10;tr&#13;\u00eas</b><!-- c\n "
      "--><![CDATA[x\ny]]></a>");
  doc.removeLineBreaks();
  // The attribute keeps its escaped line break (the serializer writes it as "&#10;"); the
  // indentation blanks stay, their line break goes.
  EXPECT_EQ(doc.serialize(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"1&#10;2\">  "
            "<b>umdoistr\u00eas</b><!-- c --><![CDATA[xy]]></a>");
}

TEST(XmlDocument, AppendsFragmentsSetsTextAndRemoves) {
  XmlDocument doc = XmlDocument::Parse("<a xmlns=\"urn:a\"><b Id=\"1\"/></a>");
  XmlNode added = doc.appendFragment(doc.root(), "<S xmlns=\"urn:s\" Id=\"2\"><V></V></S>");
  ASSERT_TRUE(added);
  EXPECT_EQ(added.name(), "S");
  EXPECT_EQ(added.namespaceUri(), "urn:s");
  EXPECT_EQ(doc.root().lastChild(), added);
  EXPECT_EQ(doc.findById("Id", "2"), added);
  // Taken literally: "&lt;" is four characters of text here, not an escaped "<".
  added.firstChild().setText("x&lt;<");
  EXPECT_EQ(added.firstChild().text(), "x&lt;<");
  // An attribute set is taken literally too, replacing the one there.
  added.setAttribute("Id", "2&amp;\"");
  EXPECT_EQ(added.attribute("Id"), "2&amp;\"");
  EXPECT_EQ(doc.serialize(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a xmlns=\"urn:a\"><b Id=\"1\"></b>"
            "<S xmlns=\"urn:s\" Id=\"2&amp;amp;&quot;\"><V>x&amp;lt;&lt;</V></S></a>");
  added.setAttribute("Id", "2");
  doc.remove(added);
  EXPECT_FALSE(doc.findById("Id", "2"));
  EXPECT_EQ(doc.serialize(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a xmlns=\"urn:a\"><b Id=\"1\"></b></a>");
}

// One document with what Canonical XML treats apart: xml: attributes on ancestors, prefixed
// attributes, a redundant and a changed namespace declaration, xmlns="" under a default
// namespace, CDATA, a processing instruction, a comment and characters to escape.
const char kC14nDoc[] =
    "<r xmlns=\"urn:a\" xmlns:p=\"urn:p\" xml:lang=\"pt\" xml:space=\"preserve\">"
    "<m xml:lang=\"en\"><e xmlns:q=\"urn:q\" b=\"2\" a=\"1\" q:z=\"3\" p:y=\"4\" xml:lang=\"es\" "
    "c=\"&amp;&lt;&gt;&quot;&#9;&#10;&#13;'\">t &amp; &lt; &gt; \"'&#13;<![CDATA[<c>&]]>"
    "<?pi  da ta?><!-- x --><f xmlns=\"urn:a\" xmlns:p=\"urn:p2\"/>"
    "<g xmlns=\"\"><h xmlns=\"urn:b\"/></g>\xC3\xA7</e></m></r>";

TEST(XmlDocument, CanonicalSubsetByHand) {
  XmlDocument doc = XmlDocument::Parse(kC14nDoc);
  XmlNode e = doc.root().firstChild().firstChild();
  ASSERT_EQ(e.name(), "e");
  // Canonical XML 1.0 by hand. Namespaces in scope sorted by prefix; attributes by namespace
  // name then local name, unqualified first ("http://www.w3.org/XML/1998/namespace" sorts
  // before "urn:p"); xml:space inherited from r, xml:lang its own. In attribute values & < "
  // TAB LF CR are escaped, ">" and "'" not; in text & < > CR. CDATA becomes escaped text; the
  // PI keeps its data after one blank; f does not repeat the default namespace it inherits but
  // declares its own p; g leaves the default namespace with xmlns="".
  EXPECT_EQ(doc.canonicalize(e),
            "<e xmlns=\"urn:a\" xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" a=\"1\" b=\"2\" "
            "c=\"&amp;&lt;>&quot;&#x9;&#xA;&#xD;'\" xml:lang=\"es\" xml:space=\"preserve\" "
            "p:y=\"4\" q:z=\"3\">t &amp; &lt; &gt; \"'&#xD;&lt;c&gt;&amp;<?pi da ta?>"
            "<f xmlns:p=\"urn:p2\"></f><g xmlns=\"\"><h xmlns=\"urn:b\"></h></g>\xC3\xA7</e>");
  // g's own xmlns="" leaves no default namespace to declare; both xml: attributes come from
  // its ancestors, the nearest xml:lang winning.
  XmlNode g = e.firstChild().nextSibling();
  ASSERT_EQ(g.name(), "g");
  EXPECT_EQ(doc.canonicalize(g),
            "<g xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" xml:lang=\"es\" xml:space=\"preserve\">"
            "<h xmlns=\"urn:b\"></h></g>");
}

// libxml2's own node-set C14N of each element's subtree, as a same-document reference selects
// it, for an independent reading of the same text.
struct Libxml2Subset {
  const xmlNode* element;
};

int InSubset(void* data, xmlNode* node, xmlNode* parent) {
  const xmlNode* at = (!node || node->type == XML_NAMESPACE_DECL) ? parent : node;
  for (; at; at = at->parent)
    if (at == static_cast<Libxml2Subset*>(data)->element) return 1;
  return 0;
}

int AppendTo(void* context, const char* buffer, int len) {
  static_cast<std::string*>(context)->append(buffer, static_cast<std::size_t>(len));
  return len;
}

std::string Libxml2Canonical(xmlDoc* doc, xmlNode* element) {
  Libxml2Subset subset{element};
  std::string out;
  xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(AppendTo, nullptr, &out, nullptr);
  const int written = xmlC14NExecute(doc, InSubset, &subset, XML_C14N_1_0, nullptr, 0, buffer);
  xmlOutputBufferClose(buffer);
  return written < 0 ? "(falhou)" : out;
}

void Elements(xmlNode* n, std::vector<xmlNode*>& out) {
  for (; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) {
      out.push_back(n);
      Elements(n->children, out);
    }
}

void Elements(XmlNode n, std::vector<XmlNode>& out) {
  for (; n; n = n.nextSibling()) {
    out.push_back(n);
    Elements(n.firstChild(), out);
  }
}

TEST(XmlDocument, CanonicalSubsetAgreesWithLibxml2ForEveryElementOfTheFixtures) {
  std::vector<std::string> textos{kC14nDoc};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::TestDataDir()))
    if (entry.path().extension() == ".xml") textos.push_back(test::ReadFile(entry.path()));
  ASSERT_GT(textos.size(), 10u);
  for (const std::string& texto : textos) {
    SCOPED_TRACE(texto.substr(0, 120));
    XmlDocument doc = XmlDocument::Parse(texto);
    xmlDoc* reference = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr,
                                      "UTF-8", XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    ASSERT_NE(reference, nullptr);
    std::vector<xmlNode*> esperados;
    std::vector<XmlNode> nossos;
    Elements(xmlDocGetRootElement(reference), esperados);
    Elements(doc.root(), nossos);
    ASSERT_EQ(esperados.size(), nossos.size());
    for (std::size_t i = 1; i < nossos.size(); ++i)
      ASSERT_EQ(doc.canonicalize(nossos[i]), Libxml2Canonical(reference, esperados[i]))
          << nossos[i].name();
    xmlFreeDoc(reference);
  }
}

// libxml2's own writer, with the options of XmlDocument::serialize.
std::string Libxml2Saved(xmlNode* first, bool siblings) {
  xmlBuffer* buffer = xmlBufferCreate();
  xmlSaveCtxt* save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_EMPTY | XML_SAVE_NO_DECL);
  for (xmlNode* n = first; n; n = siblings ? n->next : nullptr) xmlSaveTree(save, n);
  xmlSaveClose(save);
  std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                  static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return out;
}

TEST(XmlDocument, SerializationAgreesWithLibxml2ForTheFixtures) {
  std::vector<std::string> textos{
      kC14nDoc,
      // Around the root, a comment and processing instructions with and without data; in
      // attributes every character the writer escapes, and accents.
      "<?xml version=\"1.0\" standalone=\"yes\"?><!-- antes --><?vazio?><r xmlns:p=\"urn:p\" "
      "p:a=\"&lt;&gt;&amp;&quot;'&#9;&#10;&#13;\xC3\xA7\" b='\"'><![CDATA[]]>"
      "<p:e>\xC3\xA3o &#13;&gt;</p:e><?pi dados?><x xmlns=\"urn:&amp;x\"/></r><?depois ?>"};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::TestDataDir()))
    if (entry.path().extension() == ".xml") textos.push_back(test::ReadFile(entry.path()));
  for (const std::string& texto : textos) {
    SCOPED_TRACE(texto.substr(0, 120));
    XmlDocument doc = XmlDocument::Parse(texto);
    xmlDoc* reference = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr,
                                      "UTF-8", XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    ASSERT_NE(reference, nullptr);
    const std::string whole = doc.serialize();
    const std::string declaration = whole.substr(0, whole.find("?>") + 2);
    EXPECT_EQ(whole, declaration + Libxml2Saved(reference->children, true));
    std::vector<xmlNode*> esperados;
    std::vector<XmlNode> nossos;
    Elements(xmlDocGetRootElement(reference), esperados);
    Elements(doc.root(), nossos);
    ASSERT_EQ(esperados.size(), nossos.size());
    for (std::size_t i = 0; i < nossos.size(); ++i)
      ASSERT_EQ(doc.serialize(nossos[i]), Libxml2Saved(esperados[i], false)) << nossos[i].name();
    xmlFreeDoc(reference);
  }
}

TEST(XmlDocument, RelativeNamespaceNameFailsCanonicalization) {
  // Canonical XML refuses relative namespace names anywhere in the document, as libxml2 does.
  XmlDocument doc = XmlDocument::Parse("<r xmlns:x=\"relativo\"><a><b/></a></r>");
  EXPECT_THROW(doc.canonicalize(doc.root().firstChild()), XmlError);
}

}  // namespace
}  // namespace jox
