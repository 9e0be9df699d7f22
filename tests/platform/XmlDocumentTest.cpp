#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

#include "platform/XmlParseError.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

const char kDoctypeMessage[] =
    "XML recusado: contém uma declaração DOCTYPE (DTDs e entidades não são aceitos)";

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
  EXPECT_EQ(doc.serialize(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a xmlns=\"urn:a\"><b Id=\"1\"></b>"
            "<S xmlns=\"urn:s\" Id=\"2\"><V>x&amp;lt;&lt;</V></S></a>");
  doc.remove(added);
  EXPECT_FALSE(doc.findById("Id", "2"));
  EXPECT_EQ(doc.serialize(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a xmlns=\"urn:a\"><b Id=\"1\"></b></a>");
}

}  // namespace
}  // namespace jox
