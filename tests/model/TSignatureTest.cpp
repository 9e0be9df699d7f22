#include "model/TSignature.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "model/TNFe.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr char kUri[] = "#NFe35240511222333000181550010000000421876543219";

// The element of an enveloped signature as the layout lays it out, typed from the layout's
// table: C14N 1.0, RSA-SHA1, enveloped-signature then C14N transforms, SHA-1 digest.
std::string Esperado(const std::string& digest, const std::string& valor,
                     const std::string& certificado) {
  return std::string("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>") +
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>" +
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>" +
         "<Reference URI=\"" + kUri + "\"><Transforms>" +
         "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>" +
         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>" +
         "</Transforms>" + "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>" +
         "<DigestValue>" + digest + "</DigestValue></Reference></SignedInfo>" + "<SignatureValue>" +
         valor + "</SignatureValue>" + "<KeyInfo><X509Data><X509Certificate>" + certificado +
         "</X509Certificate></X509Data></KeyInfo></Signature>";
}

TEST(TSignatureTest, EmptyValuesGiveTheTemplateWithOpenAndCloseTags) {
  TSignature s;
  s.URI = kUri;
  EXPECT_TRUE(s.GerarXML());
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML, Esperado("", "", ""));
  EXPECT_TRUE(s.Gerador.ListaDeAlertas.empty());
}

TEST(TSignatureTest, FilledValuesAreWrittenAndARepeatedCallGivesTheSameText) {
  TSignature s;
  s.URI = kUri;
  s.DigestValue = "qmPAS42leKdgu4IK/OpZffUUqYA=";
  s.SignatureValue = "c2lnbmF0dXJl+/==";
  s.X509Certificate = "Y2VydGlmaWNhZG8=";
  ASSERT_TRUE(s.GerarXML());
  const std::string esperado =
      Esperado("qmPAS42leKdgu4IK/OpZffUUqYA=", "c2lnbmF0dXJl+/==", "Y2VydGlmaWNhZG8=");
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML, esperado);
  ASSERT_TRUE(s.GerarXML());
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML, esperado);
}

TEST(TSignatureTest, IndentedElementFollowsTheLevelCompensationOfTheSelfClosedTags) {
  TSignature s;
  s.URI = kUri;
  s.DigestValue = "D";
  s.SignatureValue = "S";
  s.X509Certificate = "C";
  s.Gerador.Opcoes.IdentarXML = true;
  ASSERT_TRUE(s.GerarXML());
  // Worked out by hand from the writer's rules (3 blanks per level, CR LF after each line):
  // each self-closed element raises the level by one and each of the five listed tags lowers
  // it by one before being written; DigestMethod is compensated only at /Reference, so
  // DigestValue sits one level deeper than its siblings.
  const std::string esperado =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\r\n"
      "   <SignedInfo>\r\n"
      "      <CanonicalizationMethod "
      "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r\n"
      "      <SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>\r\n"
      "      <Reference URI=\"" +
      std::string(kUri) +
      "\">\r\n"
      "         <Transforms>\r\n"
      "            <Transform "
      "Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>\r\n"
      "            <Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r\n"
      "         </Transforms>\r\n"
      "         <DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>\r\n"
      "            <DigestValue>D</DigestValue>\r\n"
      "      </Reference>\r\n"
      "   </SignedInfo>\r\n"
      "   <SignatureValue>S</SignatureValue>\r\n"
      "   <KeyInfo>\r\n"
      "      <X509Data>\r\n"
      "         <X509Certificate>C</X509Certificate>\r\n"
      "      </X509Data>\r\n"
      "   </KeyInfo>\r\n"
      "</Signature>\r\n";
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML, esperado);
  EXPECT_EQ(s.Gerador.Opcoes.NivelIdentacao, 0);
}

TEST(TSignatureTest, ValueOverTheMaximumIsAnAlertButStillWritten) {
  TSignature s;
  s.URI = kUri;
  s.SignatureValue = std::string(1000, 'A');
  EXPECT_FALSE(s.GerarXML());
  ASSERT_EQ(s.Gerador.ListaDeAlertas.size(), 1u);
  EXPECT_THAT(s.Gerador.ListaDeAlertas[0],
              HasSubstr("ID:XS18/SignatureValue(Signature Value) - Tamanho maior que o máximo "
                        "permitido"));
  EXPECT_THAT(s.Gerador.ArquivoFormatoXML,
              HasSubstr("<SignatureValue>" + std::string(1000, 'A') + "</SignatureValue>"));
  // A repeated call reports the same line: nothing of the previous call is left on the path.
  const std::string primeiro = s.Gerador.ListaDeAlertas[0];
  EXPECT_FALSE(s.GerarXML());
  EXPECT_THAT(s.Gerador.ListaDeAlertas, ElementsAre(primeiro));
  // The next call starts from a clean list.
  s.SignatureValue = "QQ==";
  EXPECT_TRUE(s.GerarXML());
}

TEST(TSignatureTest, MarkupInAValueIsEscapedAndLineBreaksOfBase64AreKept) {
  TSignature s;
  s.URI = "#a\"b";
  s.DigestValue = "</DigestValue><x>";
  s.X509Certificate = "MIIB\nMIIC";
  s.SignatureValue = "QQ==";
  ASSERT_TRUE(s.GerarXML());
  const std::string& x = s.Gerador.ArquivoFormatoXML;
  EXPECT_THAT(x, HasSubstr("<Reference URI=\"#a&quot;b\">"));
  EXPECT_THAT(x, HasSubstr("<DigestValue>&lt;/DigestValue&gt;&lt;x&gt;</DigestValue>"));
  EXPECT_THAT(x, HasSubstr("<X509Certificate>MIIB\nMIIC</X509Certificate>"));
}

// The element written from the values of a document signed by xmlsec1 takes the place of
// xmlsec1's own, and xmlsec1 still verifies the document.
TEST(TSignatureTest, ElementBuiltFromRealValuesVerifiesWithXmlsec) {
  const std::string assinado = test::ReadFile(test::TestDataDir() / "procnfe/nfe-assinada.xml");
  auto conteudo = [&](const std::string& tag) {
    const std::size_t a = assinado.find("<" + tag + ">") + tag.size() + 2;
    return assinado.substr(a, assinado.find("</" + tag + ">", a) - a);
  };
  TSignature s;
  s.URI = kUri;
  s.DigestValue = conteudo("DigestValue");
  s.SignatureValue = conteudo("SignatureValue");
  s.X509Certificate = conteudo("X509Certificate");
  s.GerarXML();  // the certificate is longer than the field's 999 characters: alert only

  const std::size_t inicio = assinado.find("<Signature ");
  const std::size_t fim = assinado.find("</Signature>") + 12;
  std::string documento = assinado;
  documento.replace(inicio, fim - inicio, s.Gerador.ArquivoFormatoXML);
  test::TempDir dir;
  test::WriteFile(dir / "nfe.xml", documento);
  std::string saida;
  const int rc = test::RunCommand(
      "xmlsec1 --verify --insecure --id-attr:Id infNFe '" + (dir / "nfe.xml").string() + "'",
      &saida);
  EXPECT_EQ(rc, 0) << saida;

  // A changed digest must make the same check fail, or the check proves nothing.
  s.DigestValue[0] = s.DigestValue[0] == 'A' ? 'B' : 'A';
  s.GerarXML();
  documento = assinado;
  documento.replace(inicio, fim - inicio, s.Gerador.ArquivoFormatoXML);
  test::WriteFile(dir / "nfe.xml", documento);
  EXPECT_NE(test::RunCommand("xmlsec1 --verify --insecure --id-attr:Id infNFe '" +
                                 (dir / "nfe.xml").string() + "'",
                             &saida),
            0);
}

TEST(TSignatureTest, CopiesAndComparisonsTakeTheFourValuesOnly) {
  TSignature a;
  a.URI = "#NFe1";
  a.DigestValue = "d";
  a.SignatureValue = "s";
  a.X509Certificate = "c";
  a.GerarXML();

  TSignature b(a);
  EXPECT_EQ(b, a);
  EXPECT_EQ(b.X509Certificate, "c");
  EXPECT_TRUE(b.Gerador.ArquivoFormatoXML.empty());

  TSignature c;
  c.Assign(a);
  EXPECT_EQ(c, a);
  c.Gerador.ArquivoFormatoXML = "outro";
  EXPECT_EQ(c, a);  // the writer's output is not part of the value

  TNFe nfe;
  nfe.signature = a;
  const TNFe copia = nfe;
  EXPECT_EQ(copia.signature.DigestValue, "d");
  EXPECT_EQ(copia, nfe);

  c.Clear();
  EXPECT_EQ(c, TSignature());
  EXPECT_THAT((std::vector<std::string>{c.URI, c.DigestValue, c.SignatureValue, c.X509Certificate}),
              ElementsAre("", "", "", ""));
}

}  // namespace
}  // namespace jox
