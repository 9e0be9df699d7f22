#include "platform/CanonicalXmlText.h"

#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <string>

#include "support/TestSupport.h"

namespace jox {
namespace {

const std::string kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kRaiz = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";

int NoSubconjunto(void* elemento, xmlNode* node, xmlNode* parent) {
  const xmlNode* at = (!node || node->type == XML_NAMESPACE_DECL) ? parent : node;
  for (; at; at = at->parent)
    if (at == elemento) return 1;
  return 0;
}

int Acrescentar(void* saida, const char* buffer, int len) {
  static_cast<std::string*>(saida)->append(buffer, static_cast<std::size_t>(len));
  return len;
}

// libxml2's own node-set C14N of the root's first element child, as a same-document reference
// selects it.
std::string CanonicoDaLibxml2(const std::string& texto) {
  xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
  if (!doc) return "(não interpretado)";
  xmlNode* elemento = xmlDocGetRootElement(doc)->children;
  while (elemento && elemento->type != XML_ELEMENT_NODE) elemento = elemento->next;
  std::string out;
  xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(Acrescentar, nullptr, &out, nullptr);
  const int escrito =
      xmlC14NExecute(doc, NoSubconjunto, elemento, XML_C14N_1_0, nullptr, 0, buffer);
  xmlOutputBufferClose(buffer);
  xmlFreeDoc(doc);
  return escrito < 0 ? "(falhou)" : out;
}

// The form as CanonicalizeElementTextInto hands it out, its pieces put together in order, and
// how many pieces it took; "(recusado)" when it gives up.
std::string EmTrechos(const std::string& texto, int* trechos = nullptr) {
  std::string juntos;
  int n = 0;
  const bool ok = CanonicalizeElementTextInto(texto, "infNFe", [&](std::string_view trecho) {
    juntos.append(trecho);
    ++n;
  });
  if (trechos) *trechos = n;
  return ok ? juntos : "(recusado)";
}

// Every form the bytes of a well-formed one-line text may take for the same tree: the text's
// canonical form is the one libxml2 computes of the parsed tree, whole or in pieces.
TEST(CanonicalXmlText, EveryFormOfTheBytesGivesWhatTheParsedTreeCanonicalizesTo) {
  std::string nfe = test::ReadFile(test::TestDataDir() / "nfe/nfe-minima.xml");
  // One line, without its signature, as the writer gives it.
  std::string umaLinha;
  for (std::size_t i = 0; i < nfe.size(); ++i) {
    if (nfe[i] != '\n' && nfe[i] != '\r') {
      umaLinha += nfe[i];
      continue;
    }
    while (i + 1 < nfe.size() && (nfe[i + 1] == ' ' || nfe[i + 1] == '\n')) ++i;
  }
  umaLinha.erase(umaLinha.find("<Signature"),
                 umaLinha.find("</Signature>") + 12 - umaLinha.find("<Signature"));
  ASSERT_EQ(umaLinha.find('\n'), std::string::npos);
  ASSERT_NE(umaLinha.find("<infNFe"), std::string::npos);

  const std::string inf = "<infNFe versao=\"4.00\" Id=\"NFe1\">";
  struct Caso {
    const char* nome;
    std::string texto;
  };
  const Caso casos[] = {
      {"the writer's document", umaLinha},
      {"no declaration", umaLinha.substr(umaLinha.find("<NFe"))},
      {"attributes out of order, in single quotes, blanks around '=' and a tab between",
       kDeclaracao + kRaiz +
           "<infNFe  versao = '4.00'\tId='NFe1' ><det nItem=\"1\" b='2' a =\"3\"></det></infNFe>"
           "</NFe>"},
      {"empty elements written short",
       kRaiz + inf + "<a/><b /><c d=\"1\"/><e><f/></e></infNFe></NFe>"},
      {"the element itself empty", kRaiz + "<infNFe Id=\"NFe1\"/></NFe>"},
      {"references in text",
       kRaiz + inf +
           "<t>&amp;&lt;&gt;&quot;&apos;&#39;&#x41;&#233;&#xE9;&#13;&#10;&#9;&#x1F600;</t>"
           "<u>a > b \" ' ]</u></infNFe></NFe>"},
      {"references and blanks in attribute values",
       kRaiz + inf +
           "<t a=\"&lt;&amp;&gt;&quot;&apos;&#9;&#10;&#13;\" b='x\ty \"z\" >' c=\"'\"/>"
           "</infNFe></NFe>"},
      {"accents and a four-byte character",
       kRaiz + inf + "<x a=\"ação\">Razão Social \xF0\x9F\x98\x80</x></infNFe></NFe>"},
      {"a root without namespace and with an attribute of its own",
       "<NFe versao=\"4.00\"><infNFe Id=\"NFe1\"><a>1</a></infNFe></NFe>"},
      {"end tags with blanks, nested names",
       kRaiz + inf + "<a><a><a>x</a ></a\t></a></infNFe ></NFe>"},
      {"what follows the element in the root",
       kRaiz + inf + "<a>1</a></infNFe><infNFeSupl><q>2</q></infNFeSupl></NFe>"},
      {"blank text between elements", kRaiz + inf + " <a> </a>\t</infNFe> </NFe>"},
      {"a comment and a processing instruction after the element",
       kRaiz + inf + "<a>1</a></infNFe><!-- x --></NFe><?pi x?>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::optional<std::string> canonico = CanonicalizeElementText(c.texto, "infNFe");
    ASSERT_TRUE(canonico.has_value());
    EXPECT_EQ(*canonico, CanonicoDaLibxml2(c.texto));
    EXPECT_EQ(EmTrechos(c.texto), CanonicoDaLibxml2(c.texto));
  }
}

// Names and character data of every length around a block of sixteen bytes, and every
// character of a text changed or given a reference, wherever it falls: what the tree gives.
TEST(CanonicalXmlText, NamesAndTextsOfEveryLengthAndEveryChange) {
  const std::string inf = "<infNFe versao=\"4.00\" Id=\"NFe1\">";
  const std::string letras = "abcdefghij0123456789-._ABCDEFGHIJ\xC3\xA9klmnopqrstuvwxyz";
  std::string nomes;
  for (std::size_t n = 1; n <= 40; ++n) {
    if (letras[n - 1] == '\xC3') continue;  // half a character
    const std::string nome = "e" + letras.substr(0, n);
    nomes += "<" + nome + " " + nome + "=\"" + std::to_string(n) + "\">" + letras.substr(0, n) +
             "</" + nome + "><" + nome + "/>";
  }
  const std::string texto = kRaiz + inf + nomes + "</infNFe></NFe>";
  ASSERT_EQ(CanonicalizeElementText(texto, "infNFe"), CanonicoDaLibxml2(texto));
  ASSERT_EQ(EmTrechos(texto), CanonicoDaLibxml2(texto));

  const std::string dados = "Parafuso sextavado M8 x 40 zincado, caixa com 100 unidades";
  const std::string antes = kRaiz + inf + "<prod><xProd>";
  const std::string depois = "</xProd><q>1</q></prod></infNFe></NFe>";
  const std::string trocas[] = {"x",  " ",        ">",     "\"",     "'",
                                "\t", "\xC3\xA9", "&amp;", "&#233;", "&gt;"};
  for (std::size_t i = 0; i <= dados.size(); ++i) {
    for (const std::string& troca : trocas) {
      for (const bool inserida : {false, true}) {
        if (!inserida && i == dados.size()) continue;
        const std::string outro = dados.substr(0, i) + troca + dados.substr(inserida ? i : i + 1);
        const std::string doc = antes + outro + depois;
        SCOPED_TRACE(doc);
        const std::optional<std::string> canonico = CanonicalizeElementText(doc, "infNFe");
        ASSERT_TRUE(canonico.has_value());
        ASSERT_EQ(*canonico, CanonicoDaLibxml2(doc));
        ASSERT_EQ(EmTrechos(doc), CanonicoDaLibxml2(doc));
      }
    }
  }
}

// Where the bytes do not say exactly what the tree holds, the text is left to the tree.
TEST(CanonicalXmlText, TextsWhoseBytesAreNotTheTreeAreLeftToIt) {
  const std::string inf = "<infNFe Id=\"NFe1\">";
  struct Caso {
    const char* nome;
    std::string texto;
  };
  const Caso casos[] = {
      {"a line feed", kRaiz + inf + "<a>1\n2</a></infNFe></NFe>"},
      {"a carriage return between tags", kRaiz + inf + "<a>1</a>\r</infNFe></NFe>"},
      {"a comment", kRaiz + inf + "<!-- x --><a>1</a></infNFe></NFe>"},
      {"a comment before the root", kDeclaracao + "<!-- x -->" + kRaiz + inf + "</infNFe></NFe>"},
      {"CDATA", kRaiz + inf + "<a><![CDATA[<b>]]></a></infNFe></NFe>"},
      {"a processing instruction", kRaiz + inf + "<?pi x?><a>1</a></infNFe></NFe>"},
      {"a DOCTYPE", kDeclaracao + "<!DOCTYPE NFe>" + kRaiz + inf + "</infNFe></NFe>"},
      {"a prefixed element",
       "<NFe xmlns=\"urn:a\" xmlns:p=\"urn:p\">" + inf + "<p:a>1</p:a></infNFe></NFe>"},
      {"an xml: attribute on the root",
       "<NFe xmlns=\"urn:a\" xml:lang=\"pt\">" + inf + "<a>1</a></infNFe></NFe>"},
      {"a namespace declared below the root",
       kRaiz + inf + "<a xmlns=\"urn:outro\">1</a></infNFe></NFe>"},
      {"a namespace declared on the element", kRaiz + "<infNFe xmlns=\"urn:b\">1</infNFe></NFe>"},
      {"a relative namespace name", "<NFe xmlns=\"nfe\">" + inf + "</infNFe></NFe>"},
      {"another element first", kRaiz + "<a/>" + inf + "</infNFe></NFe>"},
      {"the element is the root", "<infNFe Id=\"NFe1\"><a>1</a></infNFe>"},
      {"an entity without a declaration", kRaiz + inf + "<a>&nbsp;</a></infNFe></NFe>"},
      {"a character XML does not allow", kRaiz + inf + "<a>&#1;</a></infNFe></NFe>"},
      {"an element left open", kRaiz + inf + "<a>1</infNFe></NFe>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_FALSE(CanonicalizeElementText(c.texto, "infNFe").has_value());
    EXPECT_EQ(EmTrechos(c.texto), "(recusado)");
  }
}

// A writer's document goes out mostly as spans of its own text: a few pieces, not one for each
// tag, and together the form the tree gives.
TEST(CanonicalXmlText, AWritersDocumentIsHandedOutInAFewSpans) {
  const std::string inf = "<infNFe versao=\"4.00\" Id=\"NFe1\">";
  std::string itens;
  for (int i = 1; i <= 50; ++i)
    itens += "<det nItem=\"" + std::to_string(i) + "\"><prod><cProd>" + std::to_string(i) +
             "</cProd><xProd>PRODUTO &amp; CIA</xProd><vProd>10.00</vProd></prod></det>";
  const std::string texto = kDeclaracao + kRaiz + inf + itens + "</infNFe></NFe>";
  int trechos = 0;
  EXPECT_EQ(EmTrechos(texto, &trechos), CanonicoDaLibxml2(texto));
  // The namespace put into the element's start tag, its attributes in order, and one "&amp;"
  // of each item: about three pieces apart from each.
  EXPECT_LE(trechos, 3 * 50 + 10);
  EXPECT_GE(trechos, 2);
}

}  // namespace
}  // namespace jox
