#include "component/ssl/TDFeSSLXmlSignLibXml2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>

#include "component/ssl/TDFeSSL.h"
#include "model/EZeltDFeException.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;


int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class XmlSignLibXml2 : public ::testing::Test {
 protected:
  // One certificate for the suite: making keys is the slow part.
  static void SetUpTestSuite() {
    certFolder_ = std::make_unique<test::TempDir>();
    cert_ = test::MakeTestCertificate(certFolder_->path());
  }
  static void TearDownTestSuite() { certFolder_.reset(); }

  XmlSignLibXml2() : signer_(ssl_) {
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetArquivoPFX(cert_.pfx.string());
    ssl_.SetSenha(cert_.password);
    ssl_.SetSSLXmlSignLib(xsLibXml2);  // for the checks through the facade
  }

  static std::string NFeMinima() {
    return test::ReadFile(test::TestDataDir() / "nfe/nfe-minima.xml");
  }

  std::string AssinarNFe(const std::string& xml) {
    return signer_.Assinar(xml, "NFe", "infNFe", "", "", "", "");
  }

  // xmlsec1, with the test CA (or the given one) as the only trusted root; exit status 0 means
  // verified.
  int Xmlsec1(const std::string& xml, const std::string& idNode, std::string* output = nullptr,
              const std::filesystem::path& ca = {}) {
    const auto file = dir_ / "assinado.xml";
    test::WriteFile(file, xml);
    std::string idAttr = idNode.empty() ? "" : " --id-attr:Id " + idNode;
    return test::RunCommand("xmlsec1 --verify --trusted-pem " +
                                (ca.empty() ? cert_.caPem : ca).string() + idAttr + " " +
                                file.string(),
                            output);
  }

  // A second certificate with its own CA, loaded into the certificate object.
  test::TestCertificate CarregarOutroCertificado(const std::string& serial) {
    test::TestCertificateOptions outra;
    outra.serial = serial;
    auto b = test::MakeTestCertificate(dir_ / "b", outra, "b");
    ssl_.SetArquivoPFX(b.pfx.string());
    ssl_.SetSenha(b.password);
    return b;
  }

  int Xmllint(const std::string& xml, const std::string& schema, std::string* output = nullptr) {
    const auto file = dir_ / "validar.xml";
    test::WriteFile(file, xml);
    return test::RunCommand(
        "xmllint --noout --schema " + (test::SchemasDir() / schema).string() + " " + file.string(),
        output);
  }

  bool Verificar(const std::string& xml, std::string& msg, const std::string& inf = "infNFe") {
    return signer_.VerificarAssinatura(xml, msg, inf, "", "", "", "");
  }

  static std::unique_ptr<test::TempDir> certFolder_;
  static test::TestCertificate cert_;
  test::TempDir dir_;
  TDFeSSL ssl_;
  TDFeSSLXmlSignLibXml2 signer_;
};

std::unique_ptr<test::TempDir> XmlSignLibXml2::certFolder_;
test::TestCertificate XmlSignLibXml2::cert_;

TEST_F(XmlSignLibXml2, SignedNFeVerifiesWithXmlsec1AndPassesTheSchema) {
  const std::string assinado = AssinarNFe(NFeMinima());

  std::string out;
  EXPECT_EQ(Xmlsec1(assinado, "infNFe", &out), 0) << out;
  EXPECT_EQ(Xmllint(assinado, "nfe_v4.00.xsd", &out), 0) << out;
  std::string msg = "antes";
  EXPECT_TRUE(Verificar(assinado, msg));
  EXPECT_EQ(msg, "");
  // Without the element's name, the element that the reference names is checked.
  EXPECT_TRUE(Verificar(assinado, msg, "")) << msg;

  // The stored text: declaration kept, no line break at all, the template filled once, as
  // the last child of NFe, with the certificate's DER in Base64 (from the openssl command).
  EXPECT_THAT(assinado, StartsWith(std::string(test::kDeclaracaoXml) + "<NFe xmlns="));
  EXPECT_EQ(assinado.find('\n'), std::string::npos);
  EXPECT_EQ(assinado.find('\r'), std::string::npos);
  EXPECT_EQ(Count(assinado, "<Signature "), 1);
  EXPECT_NE(assinado.find("</Signature></NFe>"), std::string::npos);
  EXPECT_NE(assinado.find("<Reference URI=\"#NFe35240111222333000181550010000000011123456788\">"),
            std::string::npos);
  std::string der;
  ASSERT_EQ(test::RunCommand(
                "openssl x509 -in " + cert_.certPem.string() + " -outform DER | base64 -w0", &der),
            0);
  EXPECT_NE(assinado.find("<X509Certificate>" + der + "</X509Certificate>"), std::string::npos);

  EXPECT_TRUE(ssl_.Validar(assinado, (test::SchemasDir() / "nfe_v4.00.xsd").string(), msg)) << msg;
  EXPECT_EQ(msg, "");
}

TEST_F(XmlSignLibXml2, KeyOnATokenSignsThroughTheCertificateObject) {
  const std::string modulo = test::MakeSoftHsmToken(dir_ / "hsm", cert_, "1234");
  if (modulo.empty()) GTEST_SKIP() << "SoftHSM2 or pkcs11-tool not installed";
  ssl_.PastaCertificados = (dir_ / "sem-pfx").string();  // only the token holds the key
  ssl_.ModuloPKCS11 = modulo;
  const std::string serial = test::OpensslX509(cert_.certPem, "-serial");
  ssl_.SetNumeroSerie(serial.substr(serial.find('=') + 1));
  const std::string nfe = test::ReadFile(test::TestDataDir() / "nfe/nfe-4-itens.xml");

  // The token refuses the PIN: the operator's text, and the PIN is not presented again.
  ssl_.SetSenha("9999");
  EXPECT_THAT([&] { ssl_.Assinar(nfe, "NFe", "infNFe"); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("O cartão não pode ser acessado porque o PIN errado foi apresentado.")));
  EXPECT_EQ(ssl_.Senha(), "");
  EXPECT_FALSE(ssl_.CertificadoLido());

  ssl_.SetSenha("1234");
  const std::string assinado = ssl_.Assinar(nfe, "NFe", "infNFe");
  EXPECT_EQ(ssl_.CertTipo(), tpcA3);
  std::string out;
  EXPECT_EQ(Xmlsec1(assinado, "infNFe", &out), 0) << out;
  EXPECT_EQ(Xmllint(assinado, "nfe_v4.00.xsd", &out), 0) << out;
  std::string msg;
  EXPECT_TRUE(ssl_.Validar(assinado, (test::SchemasDir() / "nfe_v4.00.xsd").string(), msg)) << msg;
  EXPECT_EQ(Count(assinado, "<det nItem="), 4);
}

TEST_F(XmlSignLibXml2, OneCharacterChangedInInfNFeFailsBothChecks) {
  const std::string alterado =
      test::TrocadoUmaVez(AssinarNFe(NFeMinima()), "<natOp>VENDA DE MERCADORIA", "<natOp>VENDA DE MERCADORIB");
  EXPECT_NE(Xmlsec1(alterado, "infNFe"), 0);
  std::string msg;
  EXPECT_FALSE(Verificar(alterado, msg));
  EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  // The check leaves no certificate loaded: the next signing loads the company's again.
  EXPECT_FALSE(ssl_.CertificadoLido());
}

TEST_F(XmlSignLibXml2, ChangedSignatureValueFails) {
  const std::string assinado = AssinarNFe(NFeMinima());
  const std::size_t at = assinado.find("<SignatureValue>") + 20;
  std::string alterado = assinado;
  alterado[at] = alterado[at] == 'A' ? 'B' : 'A';
  EXPECT_NE(Xmlsec1(alterado, "infNFe"), 0);
  std::string msg;
  EXPECT_FALSE(Verificar(alterado, msg));
  EXPECT_EQ(msg, "SignatureValue não confere. Assinatura de \"infNFe\" inválida ou alterada");
  EXPECT_FALSE(ssl_.CertificadoLido());
}

// The signature is checked against the certificate the document carries, never against the
// company's own: another certificate fails the signature, and one that cannot be read fails
// the check with its own message (the company's key made this signature, so falling back to
// it would pass).
TEST_F(XmlSignLibXml2, SignatureIsCheckedAgainstTheCertificateItCarries) {
  const std::string assinado = AssinarNFe(NFeMinima());
  const std::size_t inicio = assinado.find("<X509Certificate>") + 17;
  const std::size_t fim = assinado.find("</X509Certificate>");
  test::TestCertificateOptions opcoes;
  opcoes.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=OUTRA EMPRESA:45997418000153";
  opcoes.serial = "0x0102030405060708";
  const test::TestCertificate outra = test::MakeTestCertificate(dir_ / "outra", opcoes, "outra");
  std::string der;
  ASSERT_EQ(test::RunCommand(
                "openssl x509 -in " + outra.certPem.string() + " -outform DER | base64 -w0", &der),
            0);
  struct Caso {
    std::string certificado;
    std::string mensagem;
  };
  const Caso casos[] = {
      {der, "SignatureValue não confere. Assinatura de \"infNFe\" inválida ou alterada"},
      {"TUlJQ2lq", "Erro: Falha ao ler o certificado (X509Certificate) da assinatura"},
      {"", "Erro: Falha ao ler o certificado (X509Certificate) da assinatura"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.certificado);
    const std::string trocado = assinado.substr(0, inicio) + c.certificado + assinado.substr(fim);
    EXPECT_NE(Xmlsec1(trocado, "infNFe"), 0);
    std::string msg;
    EXPECT_FALSE(Verificar(trocado, msg));
    EXPECT_EQ(msg, c.mensagem);
    EXPECT_FALSE(ssl_.CertificadoLido());
  }
}

// Checking a document signed with the certificate in use keeps its key: the next document is
// signed without reading the certificate file again (here it is gone by then).
TEST_F(XmlSignLibXml2, CheckingADocumentOfTheLoadedCertificateKeepsItsKey) {
  const auto pfx = dir_ / "empresa.pfx";
  std::filesystem::copy_file(cert_.pfx, pfx);
  ssl_.SetArquivoPFX(pfx.string());
  const std::string primeiro = AssinarNFe(NFeMinima());
  std::string msg;
  ASSERT_TRUE(Verificar(primeiro, msg)) << msg;
  EXPECT_TRUE(ssl_.CertificadoLido());
  std::filesystem::remove(pfx);

  const std::string segundo = AssinarNFe(test::TrocadoUmaVez(NFeMinima(), "<nNF>1</nNF>", "<nNF>2</nNF>"));
  EXPECT_EQ(Xmlsec1(segundo, "infNFe"), 0);
  EXPECT_TRUE(Verificar(segundo, msg)) << msg;
}

TEST_F(XmlSignLibXml2, LineBreaksInContentAreGoneBeforeTheDigest) {
  // A line break written as a character reference survives parsing; it must not reach the
  // digest only to be dropped from the stored text.
  const std::string xml = test::TrocadoUmaVez(NFeMinima(), "sem valor fiscal", "sem valor&#10;fiscal&#13;");
  const std::string assinado = AssinarNFe(xml);
  EXPECT_EQ(assinado.find('\n'), std::string::npos);
  EXPECT_NE(assinado.find("sem valorfiscal &amp;"), std::string::npos);
  std::string out, msg;
  EXPECT_EQ(Xmlsec1(assinado, "infNFe", &out), 0) << out;
  EXPECT_TRUE(Verificar(assinado, msg)) << msg;
}

TEST_F(XmlSignLibXml2, SigningAgainReplacesTheSignature) {
  const std::string duasVezes = AssinarNFe(AssinarNFe(NFeMinima()));
  EXPECT_EQ(Count(duasVezes, "<Signature "), 1);
  EXPECT_NE(duasVezes.find("</Signature></NFe>"), std::string::npos);
  std::string out;
  EXPECT_EQ(Xmlsec1(duasVezes, "infNFe", &out), 0) << out;
}

// A document generated anew from its model carries its signature; signing that text again
// must give what a signer that never saw it computes, and nothing kept for another key or text.
TEST_F(XmlSignLibXml2, TheSignedTextSignedAgainGivesWhatAFreshSignerComputes) {
  const std::string assinado = AssinarNFe(NFeMinima());
  TDFeSSL outroSsl;
  outroSsl.SetSSLCryptLib(cryOpenSSL);
  outroSsl.SetArquivoPFX(cert_.pfx.string());
  outroSsl.SetSenha(cert_.password);
  TDFeSSLXmlSignLibXml2 novo(outroSsl);
  const std::string doZero = novo.Assinar(assinado, "NFe", "infNFe", "", "", "", "");
  EXPECT_EQ(AssinarNFe(assinado), doZero);
  EXPECT_EQ(doZero, assinado);

  // One character of infNFe changed: a new digest and a signature xmlsec1 accepts.
  std::string alterado = assinado;
  const std::size_t pos = alterado.find("<xNome>");
  ASSERT_NE(pos, std::string::npos);
  alterado[pos + 7] = alterado[pos + 7] == 'X' ? 'Y' : 'X';
  const std::string reassinado = AssinarNFe(alterado);
  EXPECT_NE(reassinado, assinado);
  std::string out;
  EXPECT_EQ(Xmlsec1(reassinado, "infNFe", &out), 0) << out;

  // The signed text under another key is signed by that key.
  const auto b = CarregarOutroCertificado("0x0B1C2D3E4F506173");
  const std::string deB = AssinarNFe(assinado);
  EXPECT_NE(deB, assinado);
  EXPECT_EQ(Xmlsec1(deB, "infNFe", &out, b.caPem), 0) << out;
}

// A document regenerated from its model writes its signature's empty elements short (<X/>)
// where the signer wrote them with closing tags: the same document, whose signature is not
// computed again. Any other change, in infNFe or in the signature, is signed anew.
TEST_F(XmlSignLibXml2, TheSignedTextWithItsEmptyElementsWrittenShortIsNotSignedAgain) {
  const std::string assinado = AssinarNFe(NFeMinima());
  const std::size_t inicio = assinado.find("<Signature ");
  ASSERT_NE(inicio, std::string::npos);
  const std::string assinatura = assinado.substr(inicio);
  const std::string curta =
      std::regex_replace(assinatura, std::regex(R"(<(\w+)([^<>]*)></\1>)"), "<$1$2/>");
  ASSERT_EQ(Count(curta, "/>"), 5);  // the two methods, the two transforms, DigestMethod
  const std::string regerado = assinado.substr(0, inicio) + curta;

  struct Caso {
    const char* nome;
    std::string texto;
    bool assinaDeNovo;
    bool mesmoResultado;
  };
  const std::string valor = "<SignatureValue>";
  const Caso casos[] = {
      {"short empty elements", regerado, false, true},
      {"infNFe changed", test::TrocadoUmaVez(regerado, "<xNome>", "<xNome>X"), true, false},
      {"signature value changed", test::TrocadoUmaVez(regerado, valor, valor + "AAAA"), true, true},
      {"comment in the signature", test::TrocadoUmaVez(regerado, "<SignedInfo>", "<SignedInfo><!---->"),
       true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    AssinarNFe(NFeMinima());  // the kept signing is that of the document
    const std::uint64_t antes = ssl_.AssinaturasFeitas();
    const std::string resultado = AssinarNFe(c.texto);
    EXPECT_EQ(ssl_.AssinaturasFeitas() - antes, c.assinaDeNovo ? 1u : 0u);
    EXPECT_EQ(resultado == assinado, c.mesmoResultado);
    std::string out;
    EXPECT_EQ(Xmlsec1(resultado, "infNFe", &out), 0) << out;
  }
}

// The text just signed, given again, is not signed again whether its signature was put into its
// own bytes (one line) or the tree was written (line breaks); a text differing from it by a byte
// anywhere, or by bytes where the signature went in, is signed anew.
TEST_F(XmlSignLibXml2, OnlyTheTextJustSignedIsNotSignedAgain) {
  const std::string umaLinha = std::regex_replace(
      std::regex_replace(NFeMinima(), std::regex(">\\s+<"), "><"),
      std::regex("<Signature .*</Signature>|\\s+$"), "");
  ASSERT_EQ(umaLinha.find('\n'), std::string::npos);
  ASSERT_TRUE(umaLinha.ends_with("</infNFe></NFe>"));
  const std::size_t fim = umaLinha.size() - std::string_view("</NFe>").size();
  struct Caso {
    const char* nome;
    std::string assinado;  // signed first
    std::string texto;     // then this
    bool assinaDeNovo;
  };
  const Caso casos[] = {
      {"one line, the same text", umaLinha, umaLinha, false},
      {"one line, a byte of infNFe changed", umaLinha,
       test::TrocadoUmaVez(umaLinha, "EMPRESA DE TESTE", "EMPRESA DE TESTA"), true},
      {"one line, a byte put into infNFe", umaLinha,
       test::TrocadoUmaVez(umaLinha, "<xNome>", "<xNome>X"), true},
      {"one line, a byte of the root's start changed", umaLinha,
       test::TrocadoUmaVez(umaLinha, "<NFe xmlns", "<NFe  xmlns"), true},
      {"one line, an empty element where the signature went in", umaLinha,
       umaLinha.substr(0, fim) + "<a></a>" + umaLinha.substr(fim), true},
      {"one line, a blank after the root", umaLinha, umaLinha + " ", true},
      {"line breaks, the same text", NFeMinima(), NFeMinima(), false},
      {"line breaks, a byte of infNFe changed", NFeMinima(),
       test::TrocadoUmaVez(NFeMinima(), "<xNome>", "<xNome>X"), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string primeiro = AssinarNFe(c.assinado);
    const std::uint64_t antes = ssl_.AssinaturasFeitas();
    const std::string resultado = AssinarNFe(c.texto);
    EXPECT_EQ(ssl_.AssinaturasFeitas() - antes, c.assinaDeNovo ? 1u : 0u);
    if (!c.assinaDeNovo) {
      EXPECT_EQ(resultado, primeiro);
    } else {
      // What a signer that kept nothing gives.
      TDFeSSLXmlSignLibXml2 novo(ssl_);
      EXPECT_EQ(resultado, novo.Assinar(c.texto, "NFe", "infNFe", "", "", "", ""));
    }
  }
}

TEST_F(XmlSignLibXml2, DeclarationKeptOnlyWhenTheTextDeclaredUtf8) {
  const std::string corpo = NFeMinima().substr(NFeMinima().find("<NFe"));
  struct Caso {
    std::string declaracao;
    bool mantem;
  };
  const Caso casos[] = {{test::kDeclaracaoXml, true},
                        {"<?xml version='1.0' encoding='utf-8'?>", true},
                        {"", false},
                        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.declaracao);
    const std::string assinado = AssinarNFe(c.declaracao + corpo);
    EXPECT_THAT(assinado, StartsWith(c.mantem ? std::string(test::kDeclaracaoXml) + "<NFe" : "<NFe"));
    std::string msg;
    EXPECT_TRUE(Verificar(assinado, msg)) << msg;
  }
}

// A text on one line, as the writer gives it, keeps its every byte: the signature goes in before
// the root's end tag. Any other text is written again from its tree, as the cases above say.
TEST_F(XmlSignLibXml2, AOneLineTextKeepsItsBytesAroundTheSignature) {
  const std::string umaLinha = std::regex_replace(
      std::regex_replace(
          test::TrocadoUmaVez(NFeMinima(), "EMPRESA DE TESTE LTDA", "EMPRESA D&#39;OESTE &quot;LTDA&quot;"),
          std::regex(">\\s+<"), "><"),
      std::regex("<Signature .*</Signature>|\\s+$"), "");
  ASSERT_EQ(umaLinha.find('\n'), std::string::npos);
  ASSERT_EQ(umaLinha.find("<Signature"), std::string::npos);
  const std::string corpo = umaLinha.substr(umaLinha.find("<NFe"));
  struct Caso {
    const char* nome;
    std::string texto;
    std::string declaracao;  // what the signed text opens with
    bool inteiro;            // the text's bytes kept around the signature
  };
  const Caso casos[] = {
      {"the usual declaration", umaLinha, test::kDeclaracaoXml, true},
      {"no declaration", corpo, "", true},
      {"another spelling of UTF-8", "<?xml version='1.0' encoding='utf-8'?>" + corpo,
       test::kDeclaracaoXml, false},
      {"another encoding declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + corpo, "",
       false},
      {"a comment after the root", umaLinha + "<!-- fim -->", test::kDeclaracaoXml, false},
      {"a byte order mark", "\xEF\xBB\xBF" + umaLinha, test::kDeclaracaoXml, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string assinado = AssinarNFe(c.texto);
    EXPECT_THAT(assinado, StartsWith(c.declaracao + "<NFe"));
    const std::size_t inicio = assinado.find("<Signature ");
    ASSERT_NE(inicio, std::string::npos);
    EXPECT_EQ(Count(assinado, "<Signature "), 1);
    EXPECT_NE(assinado.find("</Signature></NFe>"), std::string::npos);
    if (c.inteiro) {
      EXPECT_EQ(assinado.substr(0, inicio) + "</NFe>", c.texto);
    } else {
      EXPECT_NE(assinado.substr(0, inicio) + "</NFe>", c.texto);
    }
    std::string out, msg;
    EXPECT_EQ(Xmlsec1(assinado, "infNFe", &out), 0) << out;
    EXPECT_TRUE(Verificar(assinado, msg)) << msg;
    EXPECT_EQ(Xmllint(assinado, "nfe_v4.00.xsd", &out), 0) << out;
  }
}

// A one-line text is signed from its own bytes, whatever form they take for the same tree: the
// signature is the very one the tree gives (the same text behind another spelling of its
// declaration, which sends it through the tree) and holds for xmlsec1, around the text's bytes.
TEST_F(XmlSignLibXml2, ATextSignedFromItsBytesCarriesTheSignatureTheTreeGives) {
  const std::string corpo = std::regex_replace(
      std::regex_replace(NFeMinima().substr(NFeMinima().find("<NFe")), std::regex(">\\s+<"), "><"),
      std::regex("<Signature .*</Signature>|\\s+$"), "");
  const std::string inf =
      "<infNFe versao=\"4.00\" Id=\"NFe35240111222333000181550010000000011123456788\">";
  ASSERT_NE(corpo.find(inf), std::string::npos);
  const std::string formas = test::TrocadoUmaVez(
      test::TrocadoUmaVez(corpo, inf,
               "<infNFe  Id = 'NFe35240111222333000181550010000000011123456788'\tversao='4.00' >"),
      "<xNome>EMPRESA DE TESTE LTDA</xNome>",
      "<xNome a='x\ty \"z\"' b=\"&lt;&#9;&#10;&#13;\">D&#39;OESTE &quot;&#xE9;&#233;&gt; > "
      "&#13;</xNome ><vazio/><vazio b=\"1\" />");
  for (const std::string& texto : {corpo, formas}) {
    SCOPED_TRACE(texto.substr(0, 200));
    const std::string pelosBytes = AssinarNFe(test::kDeclaracaoXml + texto);
    const std::string pelaArvore = AssinarNFe("<?xml version='1.0' encoding='utf-8'?>" + texto);
    const std::size_t inicio = pelosBytes.find("<Signature ");
    ASSERT_NE(inicio, std::string::npos);
    EXPECT_EQ(pelosBytes.substr(0, inicio) + "</NFe>", test::kDeclaracaoXml + texto);
    const std::size_t inicioArvore = pelaArvore.find("<Signature ");
    ASSERT_NE(inicioArvore, std::string::npos);
    EXPECT_EQ(pelosBytes.substr(inicio), pelaArvore.substr(inicioArvore));
    std::string out, msg;
    EXPECT_EQ(Xmlsec1(pelosBytes, "infNFe", &out), 0) << out;
    EXPECT_TRUE(Verificar(pelosBytes, msg)) << msg;
  }
}

TEST_F(XmlSignLibXml2, WithoutIdTheWholeDocumentIsSigned) {
  const std::string assinado =
      signer_.Assinar("<doc><inf a=\"1\">texto</inf></doc>", "doc", "inf", "", "", "", "");
  EXPECT_NE(assinado.find("<Reference URI=\"\">"), std::string::npos);
  std::string out, msg;
  EXPECT_EQ(Xmlsec1(assinado, "", &out), 0) << out;
  EXPECT_TRUE(Verificar(assinado, msg, "inf")) << msg;
  EXPECT_FALSE(Verificar(test::TrocadoUmaVez(assinado, "texto", "textO"), msg, "inf"));
  EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"inf\" foi alterado");
}

TEST_F(XmlSignLibXml2, Sha256SignatureVerifiesWithSha256) {
  ssl_.SSLDgst = dgstSHA256;
  const std::string assinado = AssinarNFe(NFeMinima());
  EXPECT_NE(assinado.find("xmldsig-more#rsa-sha256"), std::string::npos);
  std::string out, msg;
  EXPECT_EQ(Xmlsec1(assinado, "infNFe", &out), 0) << out;
  ssl_.SSLDgst = dgstSHA1;  // the check follows the document, not the setting
  EXPECT_TRUE(Verificar(assinado, msg)) << msg;
}

// The component signs and validates each document twice (when it is made and before it is
// sent): the second time gives what the first gave, and nothing of the first is given for
// another key, digest or schema.
TEST_F(XmlSignLibXml2, SigningOrValidatingAgainFollowsTheKeyTheDigestAndTheSchema) {
  const std::string texto = NFeMinima();
  const std::string primeira = AssinarNFe(texto);
  // PKCS#1 v1.5 signatures are deterministic: the same text and key give the same bytes.
  EXPECT_EQ(AssinarNFe(texto), primeira);

  ssl_.SSLDgst = dgstSHA256;
  const std::string sha256 = AssinarNFe(texto);
  EXPECT_NE(sha256.find("xmldsig-more#rsa-sha256"), std::string::npos);
  std::string out;
  EXPECT_EQ(Xmlsec1(sha256, "infNFe", &out), 0) << out;
  ssl_.SSLDgst = dgstSHA1;

  const auto b = CarregarOutroCertificado("0x0B1C2D3E4F506172");
  const std::string deB = AssinarNFe(texto);
  EXPECT_NE(deB, primeira);
  std::string der;
  ASSERT_EQ(test::RunCommand(
                "openssl x509 -in " + b.certPem.string() + " -outform DER | base64 -w0", &der),
            0);
  EXPECT_NE(deB.find("<X509Certificate>" + der + "</X509Certificate>"), std::string::npos);
  EXPECT_EQ(Xmlsec1(deB, "infNFe", &out, b.caPem), 0) << out;

  // The same text against another schema is validated against that one.
  std::string msg;
  const std::string nfe = (test::SchemasDir() / "nfe_v4.00.xsd").string();
  const std::string status = (test::SchemasDir() / "consStatServ_v4.00.xsd").string();
  EXPECT_TRUE(signer_.Validar(deB, nfe, msg)) << msg;
  EXPECT_FALSE(signer_.Validar(deB, status, msg));
  EXPECT_NE(msg, "");
  EXPECT_TRUE(signer_.Validar(deB, nfe, msg)) << msg;
  EXPECT_EQ(msg, "");
}

// A method that cannot be read or is not supported makes the check fail with the reason; it
// does not stop it with an exception.
TEST_F(XmlSignLibXml2, UnreadableSignatureMethodFailsWithItsReason) {
  const std::string assinado = AssinarNFe(NFeMinima());
  const std::string metodo =
      "<SignatureMethod "
      "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod>";
  ASSERT_NE(assinado.find(metodo), std::string::npos);
  struct Caso {
    std::string metodo;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"<SignatureMethod "
       "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-md5\"></SignatureMethod>",
       "Digest Algorithm, \"rsa-md5\" não suportado"},
      {"<SignatureMethod Algorithm=\"urn:desconhecido\"></SignatureMethod>",
       "Não foi possivel recuperar o \"Digest Algorithm\" do XML"},
      {"", "Não foi possivel recuperar o \"Digest Algorithm\" do XML"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.metodo);
    const std::string trocado = test::TrocadoUmaVez(assinado, metodo, c.metodo);
    EXPECT_NE(Xmlsec1(trocado, "infNFe"), 0);
    std::string msg;
    EXPECT_FALSE(Verificar(trocado, msg));
    EXPECT_EQ(msg, c.mensagem);
    EXPECT_FALSE(ssl_.CertificadoLido());
  }
}

TEST_F(XmlSignLibXml2, SignatureOutsideTheXmlDsigNamespaceIsNoSignature) {
  const std::string semNs = test::TrocadoUmaVez(
      NFeMinima(), "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">", "<Signature>");
  std::string msg;
  EXPECT_FALSE(Verificar(semNs, msg));
  EXPECT_EQ(msg, "Erro: Falha ao localizar o nó de Assinatura");
}

// The text just signed is checked and validated on the tree the signing built, whatever its
// declaration: the answers are those of a signer that parses the text (xmllint for the schema,
// xmlsec1 for the signature), and any other text is parsed as it is.
TEST_F(XmlSignLibXml2, TheTextJustSignedIsCheckedAsItsParseWouldBe) {
  const std::string schema = (test::SchemasDir() / "nfe_v4.00.xsd").string();
  const std::string longo =
      test::TrocadoUmaVez(NFeMinima(), "<xNome>EMPRESA DE TESTE LTDA</xNome>",
               "<xNome>EMPRESA DE TESTE LTDA EMPRESA DE TESTE LTDA EMPRESA DE TESTE LTDA</xNome>");
  TDFeSSLXmlSignLibXml2 outro(ssl_);  // signs nothing: parses every text
  for (const std::string& original : {NFeMinima(), longo}) {
    const std::string assinado = AssinarNFe(original);
    std::string out;
    const bool valido = Xmllint(assinado, "nfe_v4.00.xsd", &out) == 0;
    EXPECT_EQ(valido, original == NFeMinima()) << out;
    for (const std::string& texto :
         {assinado,
          test::TrocadoUmaVez(assinado, test::kDeclaracaoXml, "<?xml version=\"1.0\" encoding=\"utf-8\"?>")}) {
      std::string msg, msgOutro;
      EXPECT_EQ(signer_.Validar(texto, schema, msg), valido) << msg;
      EXPECT_EQ(outro.Validar(texto, schema, msgOutro), valido);
      EXPECT_EQ(msg, msgOutro);
      EXPECT_TRUE(Verificar(texto, msg)) << msg;
      EXPECT_EQ(Xmlsec1(texto, "infNFe", &out), 0) << out;
    }
    // Another text, however close, is read for itself.
    const std::string alterado = test::TrocadoUmaVez(assinado, "<natOp>VENDA", "<natOp>VENDO");
    std::string msg;
    EXPECT_FALSE(Verificar(alterado, msg));
    EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
    EXPECT_FALSE(signer_.Validar(assinado.substr(0, assinado.size() - 3), schema, msg));
  }
}

// The check of the text just signed, on what its signing computed, answers as a check that
// parses the text: for every way the signing takes (from the text's bytes, through the tree with
// the signature put into the text, the tree written whole), the text itself and the text with
// one part changed after the signing get the same answer and message as from a signer that
// signed nothing, and xmlsec1's verdict.
TEST_F(XmlSignLibXml2, TheTextJustSignedIsCheckedAsAFreshParseChecksIt) {
  const std::string nfe =
      test::TrocadoUmaVez(NFeMinima(), "EMPRESA DE TESTE LTDA", "EMPRESA AÇÃO LTDA");
  const std::string umaLinha = std::regex_replace(
      std::regex_replace(nfe, std::regex(">\\s+<"), "><"),
      std::regex("<Signature .*</Signature>|\\s+$"), "");
  ASSERT_EQ(umaLinha.find('\n'), std::string::npos);
  struct Forma {
    const char* nome;
    std::string texto;
    TSSLDgst digest;
  };
  const Forma formas[] = {
      {"one line", umaLinha, dgstSHA1},
      {"one line, SHA-256", umaLinha, dgstSHA256},
      {"line breaks", nfe, dgstSHA1},
      {"a comment in infNFe", test::TrocadoUmaVez(umaLinha, "<natOp>", "<!-- c --><natOp>"),
       dgstSHA1},
      {"CDATA in infNFe",
       test::TrocadoUmaVez(umaLinha, "<natOp>VENDA DE MERCADORIA</natOp>",
                           "<natOp><![CDATA[VENDA DE MERCADORIA]]></natOp>"),
       dgstSHA1},
      {"a prefixed namespace on the root",
       test::TrocadoUmaVez(umaLinha, "<NFe xmlns=", "<NFe xmlns:x=\"urn:x\" xmlns="), dgstSHA1},
  };
  const std::string digestAlterado = "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado";
  const std::string assinaturaAlterada =
      "SignatureValue não confere. Assinatura de \"infNFe\" inválida ou alterada";
  struct Troca {
    const char* nome;
    std::string de, por;  // the first `de` of the signed text becomes `por`
    std::string mensagem;
  };
  const Troca trocas[] = {
      {"nothing", "", "", ""},
      {"a byte of infNFe", "<cNF>12345678", "<cNF>12345679", digestAlterado},
      {"DigestValue", "<DigestValue>", "<DigestValue>AAAA", digestAlterado},
      {"a byte of SignedInfo", "xml-c14n-20010315\"", "xml-c14n-20010316\"", assinaturaAlterada},
      {"SignatureValue", "<SignatureValue>", "<SignatureValue>AAAA", assinaturaAlterada},
      {"the declaration, dropped", test::kDeclaracaoXml, "", ""},
      {"the Id the reference names", "Id=\"NFe3524", "Id=\"NFe4524",
       "Erro: A referência da assinatura \"#NFe35240111222333000181550010000000011123456788\" "
       "não corresponde ao Id de \"infNFe\""},
  };
  TDFeSSLXmlSignLibXml2 outro(ssl_);  // signs nothing: parses every text
  for (const Forma& f : formas) {
    for (const Troca& t : trocas) {
      SCOPED_TRACE(std::string(f.nome) + ", changed: " + t.nome);
      ssl_.SSLDgst = f.digest;
      const std::string assinado = AssinarNFe(f.texto);
      ssl_.SSLDgst = dgstSHA1;
      const std::string texto =
          t.de.empty() ? assinado : test::TrocadoUmaVez(assinado, t.de, t.por);
      std::string msg = "antes", msgOutro = "antes", out;
      const bool ok = Verificar(texto, msg);
      EXPECT_EQ(ok, t.mensagem.empty());
      EXPECT_EQ(msg, t.mensagem);
      EXPECT_EQ(outro.VerificarAssinatura(texto, msgOutro, "infNFe", "", "", "", ""), ok);
      EXPECT_EQ(msgOutro, msg);
      EXPECT_EQ(Xmlsec1(texto, "infNFe", &out) == 0, ok) << out;
    }
  }
}

TEST_F(XmlSignLibXml2, ReferenceToAnotherElementIsRefused) {
  // Id and Reference changed together: the digest of infNFe would still match, but the
  // signature names an element that is not there.
  const std::string assinado = AssinarNFe(NFeMinima());
  const std::string outro = test::TrocadoUmaVez(assinado, "Id=\"NFe3524", "Id=\"NFe4524");
  std::string msg;
  EXPECT_FALSE(Verificar(outro, msg));
  EXPECT_EQ(msg,
            "Erro: A referência da assinatura \"#NFe35240111222333000181550010000000011123456788\" "
            "não corresponde ao Id de \"infNFe\"");
}

TEST_F(XmlSignLibXml2, TextThatCannotBeParsedIsRefused) {
  struct Caso {
    std::string xml;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"<NFe><infNFe Id=\"NFe1\"></NFe>", "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
      // Latin-1 "ã" where UTF-8 is due.
      {"<NFe><infNFe Id=\"NFe1\">n\xE3o</infNFe></NFe>",
       "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
      {"<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<NFe><infNFe Id=\"NFe1\">&x;</infNFe></NFe>",
       "Erro: XML recusado: contém uma declaração DOCTYPE (DTDs e entidades não são aceitos)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    EXPECT_THAT([&] { AssinarNFe(c.xml); }, ThrowsMessage<EZeltDFeException>(StrEq(c.mensagem)));
    std::string msg;
    EXPECT_FALSE(Verificar(c.xml, msg));
    EXPECT_EQ(msg, c.mensagem);
    EXPECT_FALSE(signer_.Validar(c.xml, (test::SchemasDir() / "nfe_v4.00.xsd").string(), msg));
    EXPECT_EQ(msg, c.mensagem);
  }
}

TEST_F(XmlSignLibXml2, FieldTooLongFailsTheSchemaWithLibxml2sMessage) {
  const std::string assinado =
      AssinarNFe(test::TrocadoUmaVez(NFeMinima(), "<xNome>EMPRESA DE TESTE LTDA</xNome>",
                          "<xNome>EMPRESA DE TESTE LTDA EMPRESA DE TESTE LTDA EMPRESA DE TESTE "
                          "LTDA</xNome>"));
  std::string msg;
  EXPECT_FALSE(signer_.Validar(assinado, (test::SchemasDir() / "nfe_v4.00.xsd").string(), msg));
  // Code of XML_SCHEMAV_CVC_MAXLENGTH_VALID (libxml/xmlerror.h), " - ", and the message as
  // xmllint prints it for the same document.
  EXPECT_EQ(msg,
            "1832 - Element '{http://www.portalfiscal.inf.br/nfe}xNome': [facet 'maxLength'] The "
            "value has a length of '65'; this exceeds the allowed maximum length of '60'.\n");
  std::string out;
  EXPECT_NE(Xmllint(assinado, "nfe_v4.00.xsd", &out), 0);
  EXPECT_NE(out.find("[facet 'maxLength'] The value has a length of '65'"), std::string::npos);
}

TEST_F(XmlSignLibXml2, BrokenSchemaIsReported) {
  test::WriteFile(dir_ / "quebrado.xsd",
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">");
  std::string msg;
  EXPECT_FALSE(signer_.Validar("<a/>", (dir_ / "quebrado.xsd").string(), msg));
  EXPECT_EQ(msg, "Erro: Schema inválido");
}

// A schema that went away is told as missing, even for a text that passed against it a moment
// before; a schema that is there is not told as missing when the text breaks it.
TEST_F(XmlSignLibXml2, SchemaRemovedAfterAValidationIsToldAsMissing) {
  const std::filesystem::path schema = dir_ / "a.xsd";
  test::WriteFile(schema,
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                  "<xs:element name=\"a\" type=\"xs:string\"/></xs:schema>");
  std::string msg;
  EXPECT_FALSE(ssl_.Validar("<b/>", schema.string(), msg));
  EXPECT_THAT(msg, StartsWith("1845 - Element 'b': No matching global declaration"));
  // The last one validated, the first asked again below.
  EXPECT_TRUE(ssl_.Validar("<a>1</a>", schema.string(), msg)) << msg;

  std::filesystem::remove(schema);
  const std::string ausente = "Arquivo \r\n" + schema.string() + "\r\nNão encontrado";
  for (const char* texto : {"<a>1</a>", "<b/>", "<a>2</a>"}) {
    SCOPED_TRACE(texto);
    msg = "antes";
    EXPECT_THAT([&] { ssl_.Validar(texto, schema.string(), msg); },
                ThrowsMessage<EZeltDFeException>(StrEq(ausente)));
    EXPECT_EQ(msg, "");
  }
}

TEST_F(XmlSignLibXml2, SignsEventsAndInutilizacoesUnderTheirOwnElement) {
  // A CC-e request: the signature goes into evento, not the envEvento root.
  const std::string envEvento =
      "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>"
      "<evento versao=\"1.00\"><infEvento "
      "Id=\"ID1101103524011122233300018155001000000001112345678801\">"
      "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>"
      "<chNFe>35240111222333000181550010000000011123456788</chNFe>"
      "<dhEvento>2024-01-15T11:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
      "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
      "<descEvento>Carta de Correcao</descEvento><xCorrecao>Correcao do endereco do destinatario"
      "</xCorrecao><xCondUso>A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do "
      "Convenio S/N, de 15 de dezembro de 1970 e pode ser utilizada para regularizacao de erro "
      "ocorrido na emissao de documento fiscal, desde que o erro nao esteja relacionado com: I - "
      "as variaveis que determinam o valor do imposto tais como: base de calculo, aliquota, "
      "diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
      "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de "
      "emissao ou de saida.</xCondUso></detEvento></infEvento></evento></envEvento>";
  const std::string inutNFe =
      "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
      "<infInut Id=\"ID35241122233300018155001000000010000000010\"><tpAmb>2</tpAmb>"
      "<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ>"
      "<mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>10</nNFFin>"
      "<xJust>Numero pulado por falha no sistema</xJust></infInut></inutNFe>";
  struct Caso {
    std::string xml, docElement, infElement, schema, fim;
  };
  const Caso casos[] = {
      {envEvento, "evento", "infEvento", "envCCe_v1.00.xsd", "</Signature></evento></envEvento>"},
      {inutNFe, "inutNFe", "infInut", "inutNFe_v4.00.xsd", "</Signature></inutNFe>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.infElement);
    const std::string assinado = signer_.Assinar(c.xml, c.docElement, c.infElement, "", "", "", "");
    EXPECT_NE(assinado.find(c.fim), std::string::npos);
    std::string out, msg;
    EXPECT_EQ(Xmlsec1(assinado, c.infElement, &out), 0) << out;
    EXPECT_EQ(Xmllint(assinado, c.schema, &out), 0) << out;
    EXPECT_TRUE(signer_.Validar(assinado, (test::SchemasDir() / c.schema).string(), msg)) << msg;
    EXPECT_TRUE(Verificar(assinado, msg, c.infElement)) << msg;
  }
}

}  // namespace
}  // namespace jox
