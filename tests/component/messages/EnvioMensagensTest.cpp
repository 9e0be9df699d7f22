/*
 * Exercises the request builders for NF-e web services by filling their fields, calling GerarXML
 * and checking both its result and the text left in Gerador.ArquivoFormatoXML. Some tests compare
 * fragments of that text, while others hand it to the external programs xmllint and xmlsec1, which
 * must be on the path. One fixture supplies a temporary folder and schema validation; a derived
 * one adds a test certificate and a signer. Fields have to be set before GerarXML, and the XML
 * read only after it. The signed case goes full circle: build, sign, verify, validate, wrap with
 * an answer and read back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "component/messages/TAdmCSCNFCe.h"
#include "component/messages/TConsCad.h"
#include "component/messages/TConsReciDFe.h"
#include "component/messages/TConsSitNFe.h"
#include "component/messages/TConsStatServ.h"
#include "component/messages/TDistDFeInt.h"
#include "component/messages/TinutNFe.h"
#include "component/ssl/TDFeSSL.h"
#include "component/ssl/TDFeSSLXmlSignLibXml2.h"
#include "model/NFeNamespace.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kNS = std::string("xmlns=\"") + kNFeNamespace + "\"";
// An access key whose last digit is a modulo 11 check digit. Weights 2 to 9, repeated from the
// right over the first 43 digits, give 443; 443 mod 11 is 3, and 11 - 3 = 8. Changing any other
// digit means recomputing it. The CNPJ below sits at its seventh digit.
const char kChaveEnvio[] = "35240111222333000181550010000000011123456788";
const char kCNPJ[] = "11222333000181";

// The element `tag` (start to end tag) cut out of xml, as the services place it in the body.
std::string ElementoDoEnvio(const std::string& xml, const std::string& tag) {
  // Only the start of the name is matched, so attributes may follow it, but a longer name with the
  // same beginning would match too.
  const std::size_t ini = xml.find("<" + tag);
  const std::size_t fim = xml.find("</" + tag + ">");
  // With either tag absent the result is empty, which xmllint then rejects as a document.
  if (ini == std::string::npos || fim == std::string::npos) return {};
  // The 3 counts the characters of the closing tag around its name, "</" and ">". For ConsCad the
  // closing tag is 7 + 3 = 10 characters long.
  return xml.substr(ini, fim + tag.size() + 3 - ini);
}

// GoogleTest builds a new fixture object for each test, so each test gets its own dir_.
class Mensagem : public ::testing::Test {
 protected:
  // xmllint against an official schema; exit status 0 means valid.
  int Xmllint(const std::string& xml, const std::string& schema, std::string* out) {
    const auto file = dir_ / "msg.xml";
    test::WriteFile(file, xml);
    return test::RunCommand(
        "xmllint --noout --schema " + (test::SchemasDir() / schema).string() + " " + file.string(),
        out);
  }
  test::TempDir dir_;
};

TEST_F(Mensagem, RequestsValidateAgainstTheirSchemas) {
  struct Caso {
    std::string nome, schema, xml;
    bool ok;
  };
  // The cases are collected first and checked in one loop at the end, so a new request only needs
  // another entry here.
  std::vector<Caso> casos;

  TConsStatServ sta("4.00", kNS, "", true);
  sta.tpAmb = taHomologacao;
  sta.cUF = 35;
  casos.push_back({"status", "consStatServ_v4.00.xsd", "", sta.GerarXML()});
  // The XML is assigned in a second step because a braced list is evaluated left to right and xml
  // stands before ok: read there, it would be taken before GerarXML had run.
  casos.back().xml = sta.Gerador.ArquivoFormatoXML;

  TConsSitNFe sit;
  sit.chNFe = kChaveEnvio;
  sit.Versao = "4.00";
  casos.push_back({"situacao", "consSitNFe_v4.00.xsd", "", sit.GerarXML()});
  casos.back().xml = sit.Gerador.ArquivoFormatoXML;

  TConsReciDFe reci("4.00", kNS, "NFe");
  reci.nRec = "351000012345678";
  casos.push_back({"recibo", "consReciNFe_v4.00.xsd", "", reci.GerarXML()});
  casos.back().xml = reci.Gerador.ArquivoFormatoXML;

  struct Cad {
    std::string ie, cnpj, cpf;
  };
  // One identifier per case. The CNPJ and CPF carry punctuation on purpose: validation passes only
  // if GerarXML writes them in the form the schema accepts.
  for (const Cad& c : {Cad{"123456789", kCNPJ, ""}, Cad{"", "11.222.333/0001-81", ""},
                       Cad{"", "", "123.456.789-09"}}) {
    TConsCad cad;
    cad.UF = "MT";
    cad.IE = c.ie;
    cad.CNPJ = c.cnpj;
    cad.CPF = c.cpf;
    cad.Versao = "2.00";
    const bool ok = cad.GerarXML();
    // The Mato Grosso form at 4.00 sends the same request inside nfeDadosMsg.
    casos.push_back(
        {"cadastro " + c.ie + c.cnpj + c.cpf, "consCad_v2.00.xsd",
         ElementoDoEnvio("<nfeDadosMsg>" + cad.Gerador.ArquivoFormatoXML + "</nfeDadosMsg>", "ConsCad"),
         ok});
  }

  struct Dist {
    std::string ultNSU, NSU, chave;
  };
  // One case for each way of asking: from a last NSU, for a single NSU and by access key.
  for (const Dist& d : {Dist{"123", "", ""}, Dist{"", "77", ""}, Dist{"", "", kChaveEnvio}}) {
    TDistDFeInt dist("1.01", kNS, "nfeDadosMsg", "consChNFe", "chNFe", true);
    dist.cUFAutor = 35;
    dist.CNPJCPF = kCNPJ;
    dist.ultNSU = d.ultNSU;
    dist.NSU = d.NSU;
    dist.Chave = d.chave;
    const bool ok = dist.GerarXML();
    // The wrapper named in the constructor has to enclose the request. It is cut off below because
    // the schema describes distDFeInt, not the wrapper.
    EXPECT_THAT(dist.Gerador.ArquivoFormatoXML, ::testing::StartsWith("<nfeDadosMsg><distDFeInt"));
    casos.push_back({"distribuicao " + d.ultNSU + d.NSU + d.chave, "distDFeInt_v1.01.xsd",
                     ElementoDoEnvio(dist.Gerador.ArquivoFormatoXML, "distDFeInt"), ok});
  }

  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome + ": " + c.xml);
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the trace tells
    // which request failed.
    EXPECT_TRUE(c.ok);
    std::string out;
    EXPECT_EQ(Xmllint(c.xml, c.schema, &out), 0) << out;
  }
}

TEST_F(Mensagem, StatusRootCarriesTheGroupSuffix) {
  TConsStatServ sta("4.00", kNS, "", false);
  ASSERT_TRUE(sta.GerarXML());
  // The exact text also pins the defaults: tpAmb was never set and comes out as 1, and there is no
  // cUF element.
  EXPECT_EQ(sta.Gerador.ArquivoFormatoXML,
            "<consStatServ " + kNS +
                " versao=\"4.00\"><tpAmb>1</tpAmb><xServ>STATUS</xServ></consStatServ>");
  TConsReciDFe reci("4.00", kNS, "NFe");
  reci.nRec = "12345";  // not 15 digits
  // A rejected receipt number makes GerarXML return false, yet the document is still written with
  // both root tags, and the file name uses the number unchanged.
  EXPECT_FALSE(reci.GerarXML());
  EXPECT_THAT(reci.Gerador.ArquivoFormatoXML, HasSubstr("<consReciNFe "));
  EXPECT_THAT(reci.Gerador.ArquivoFormatoXML, HasSubstr("</consReciNFe>"));
  EXPECT_EQ(reci.ObterNomeArquivo(), "12345-ped-rec.xml");
}

TEST_F(Mensagem, RegistryQueryWritesOneIdentifierByPriority) {
  TConsCad cad;
  cad.UF = "SP";
  cad.IE = "110042490114";
  cad.CNPJ = kCNPJ;
  cad.CPF = "12345678909";
  cad.Versao = "2.00";
  ASSERT_TRUE(cad.GerarXML());
  // The closing infCons straight after IE shows that nothing follows the chosen identifier.
  EXPECT_THAT(cad.Gerador.ArquivoFormatoXML, HasSubstr("<IE>110042490114</IE></infCons>"));
  EXPECT_THAT(cad.Gerador.ArquivoFormatoXML, Not(HasSubstr("<CNPJ>")));
  EXPECT_THAT(cad.Gerador.ArquivoFormatoXML, Not(HasSubstr("<CPF>")));
}

TEST_F(Mensagem, DistributionChoosesNsuKeyOrLastNsu) {
  struct Caso {
    std::string ultNSU, NSU, chave, trecho;
  };
  // The first row fills all three fields and NSU wins; with all three empty the request falls back
  // to ultNSU zero. Values are padded to 15 digits, so "123" gets twelve zeros in front.
  const Caso casos[] = {
      {"5", "123", kChaveEnvio, "<consNSU><NSU>000000000000123</NSU></consNSU>"},
      {"", "", "", "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
      {"42", "", "", "<distNSU><ultNSU>000000000000042</ultNSU></distNSU>"},
      // NSUs beyond 32 bits keep every digit; what is not a number of up to 15 digits is zero.
      {"2147483648", "", "", "<ultNSU>000002147483648</ultNSU>"},
      {"999999999999999", "", "", "<ultNSU>999999999999999</ultNSU>"},
      {"1000000000000000", "", "", "<ultNSU>000000000000000</ultNSU>"},
      {"-5", "", "", "<ultNSU>000000000000000</ultNSU>"},
      {"", "", kChaveEnvio, std::string("<consChNFe><chNFe>") + kChaveEnvio + "</chNFe></consChNFe>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ultNSU + "/" + c.NSU + "/" + c.chave);
    TDistDFeInt dist("1.01", kNS, "", "consChNFe", "chNFe", true);
    dist.CNPJCPF = kCNPJ;
    dist.ultNSU = c.ultNSU;
    dist.NSU = c.NSU;
    dist.Chave = c.chave;
    // Unusable ultNSU values such as "-5" or the 16-digit one do not fail the request: GerarXML
    // still returns true and zero is sent.
    EXPECT_TRUE(dist.GerarXML());
    EXPECT_THAT(dist.Gerador.ArquivoFormatoXML, HasSubstr(c.trecho));
    // cUFAutor 0 is left out.
    EXPECT_THAT(dist.Gerador.ArquivoFormatoXML, Not(HasSubstr("cUFAutor")));
  }
  TDistDFeInt ruim("1.01", kNS, "", "consChNFe", "chNFe", true);
  ruim.CNPJCPF = kCNPJ;
  // Differs from kChaveEnvio only in the last digit, 9 in place of 8, so nothing but the check
  // digit can cause the rejection.
  ruim.Chave = "35240111222333000181550010000000011123456789";  // wrong check digit
  EXPECT_FALSE(ruim.GerarXML());
  EXPECT_TRUE(test::TemAlertaCom(ruim.Gerador, "ID:A12/chNFe", "Chave do DFe inválida"));
}

TEST_F(Mensagem, CscAdministrationWritesCodeOnlyWhenRevoking) {
  TAdmCSCNFCe adm;
  adm.raizCNPJ = "11222333";
  adm.Versao = "1.00";
  adm.idCsc = 1;
  // Set even though the first operation must not send it: the exact comparison below proves that
  // dadosCsc is left out.
  adm.codigoCsc = "0123456789ABCDEF";
  adm.indOP = ioNovoCSC;
  ASSERT_TRUE(adm.GerarXML());
  EXPECT_EQ(adm.Gerador.ArquivoFormatoXML,
            "<admCscNFCe " + kNS +
                " versao=\"1.00\"><tpAmb>1</tpAmb><indOp>2</indOp><raizCNPJ>11222333</raizCNPJ>"
                "</admCscNFCe>");
  TAdmCSCNFCe rev = adm;
  // The copy brings along the generator holding the first request's text; a new one starts the
  // second request empty.
  rev.Gerador = TGerador();
  rev.indOP = ioRevogaCSC;
  ASSERT_TRUE(rev.GerarXML());
  EXPECT_THAT(rev.Gerador.ArquivoFormatoXML,
              HasSubstr("<indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000001"
                        "</idCsc><codigoCsc>0123456789ABCDEF</codigoCsc></dadosCsc>"));
  // The leading 14 digits are not known to the test, so only the shape of the name is checked.
  EXPECT_THAT(rev.ObterNomeArquivo(), ::testing::MatchesRegex("[0-9]{14}-ped-csc\\.xml"));
}

// Shared by the inutilizacao tests. The four-digit year, the punctuated CNPJ and the ampersand are
// there to be normalised or escaped by GerarXML. The signed test spells out the ID that results
// from these values, so changing one here means changing it there.
TinutNFe PedidoInutilizacao() {
  TinutNFe inut;
  inut.tpAmb = taHomologacao;
  inut.cUF = 35;
  inut.ano = 2019;
  inut.CNPJ = "11.222.333/0001-81";
  inut.modelo = 55;
  inut.serie = 1;
  inut.nNFIni = 10;
  inut.nNFFin = 20;
  inut.xJust = "Falha de sistema & numeracao pulada";
  inut.Versao = "4.00";
  return inut;
}

TEST_F(Mensagem, InutilizacaoIdAndFields) {
  // ID + 35 + 19 + CNPJ + 55 + 001 + 000000010 + 000000020, 43 characters.
  const std::string id =
      "ID351911222333000181550010000000100000000"
      "20";
  // Guards the hand-split literal above: 2 + 2 + 2 + 14 + 2 + 3 + 9 + 9 = 43.
  ASSERT_EQ(id.size(), 43u);
  for (int ano : {2019, 19}) {
    SCOPED_TRACE(ano);
    TinutNFe inut = PedidoInutilizacao();
    inut.ano = ano;
    ASSERT_TRUE(inut.GerarXML());
    EXPECT_EQ(inut.ID, id);
    // GerarXML changes the object itself: 2019 is reduced to 19 in the field, while 19 stays as it
    // is.
    EXPECT_EQ(inut.ano, 19);
    // The file name drops the two letters "ID" and keeps the 41 digits.
    EXPECT_EQ(inut.ObterNomeArquivo(), id.substr(2) + "-ped-inu.xml");
    const std::string& xml = inut.Gerador.ArquivoFormatoXML;
    EXPECT_THAT(xml, HasSubstr("<infInut Id=\"" + id +
                               "\"><tpAmb>2</tpAmb>"
                               "<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>19</ano>"
                               "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie>"
                               "<nNFIni>10</nNFIni><nNFFin>20</nNFFin>"));
    // Escaped once: not &amp;amp;.
    EXPECT_THAT(xml, HasSubstr("<xJust>Falha de sistema &amp; numeracao pulada</xJust>"));
  }

  // Two independent errors in one request, a range running from 20 down to 10 and a bad cUF. Both
  // must be reported, so the first may not stop the checks, and the XML is still completed.
  TinutNFe inverso = PedidoInutilizacao();
  inverso.nNFIni = 20;
  inverso.nNFFin = 10;
  inverso.cUF = 99;
  EXPECT_FALSE(inverso.GerarXML());
  EXPECT_TRUE(test::TemAlertaCom(inverso.Gerador, "ID:DP13/nNFFin",
                        "O numero final não pode ser menor que o inicial"));
  EXPECT_TRUE(test::TemAlertaCom(inverso.Gerador, "ID:DP07/cUF", "Conteúdo inválido"));
  EXPECT_THAT(inverso.Gerador.ArquivoFormatoXML, ::testing::EndsWith("</infInut></inutNFe>"));
}

// The certificate is made once for the suite and shared through static members, whereas the SSL
// object and signer are new for each test.
class MensagemAssinada : public Mensagem {
 protected:
  static void SetUpTestSuite() {
    certFolder_ = std::make_unique<test::TempDir>();
    cert_ = test::MakeTestCertificate(certFolder_->path());
  }
  static void TearDownTestSuite() { certFolder_.reset(); }

  MensagemAssinada() : signer_(ssl_) {
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetArquivoPFX(cert_.pfx.string());
    ssl_.SetSenha(cert_.password);
  }

  // Returns the exit status, 0 when the signature verifies against the test CA. Without a DTD,
  // xmlsec1 does not know that Id is an identifier, so --id-attr names the element carrying it;
  // otherwise the reference "#ID..." could not be resolved.
  int Xmlsec1(const std::string& xml, const std::string& idNode, std::string* out) {
    const auto file = dir_ / "assinado.xml";
    test::WriteFile(file, xml);
    return test::RunCommand("xmlsec1 --verify --trusted-pem " + cert_.caPem.string() +
                                " --id-attr:Id " + idNode + " " + file.string(),
                            out);
  }

  static std::unique_ptr<test::TempDir> certFolder_;
  static test::TestCertificate cert_;
  // Must stay ahead of signer_: members are constructed in declaration order, and signer_ receives
  // ssl_ in the constructor.
  TDFeSSL ssl_;
  TDFeSSLXmlSignLibXml2 signer_;
};

std::unique_ptr<test::TempDir> MensagemAssinada::certFolder_;
test::TestCertificate MensagemAssinada::cert_;

TEST_F(MensagemAssinada, SignedInutilizacaoVerifiesValidatesAndReadsBack) {
  TinutNFe inut = PedidoInutilizacao();
  // The reference has to be "#" followed by the Id that GerarXML will produce, here with the year
  // already cut to 19.
  inut.signature.URI = "#ID35191122233300018155001000000010000000020";
  ASSERT_TRUE(inut.GerarXML());
  const std::string assinado =
      signer_.Assinar(inut.Gerador.ArquivoFormatoXML, "inutNFe", "infInut", "", "", "", "");
  std::string out;
  EXPECT_EQ(Xmlsec1(assinado, "infInut", &out), 0) << out;
  EXPECT_EQ(Xmllint(assinado, "inutNFe_v4.00.xsd", &out), 0) << out;

  // Stored as procInutNFe: the signed request and SEFAZ's answer.
  const std::string proc =
      "<procInutNFe versao=\"4.00\" " + kNS + ">" + assinado.substr(assinado.find("<inutNFe")) +
      "<retInutNFe versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>SP_NFE</verAplic>"
      "<cStat>102</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo><cUF>35</cUF>"
      "<nProt>135190000000001</nProt></infInut></retInutNFe></procInutNFe>";
  // infInut occurs twice in the stored document. The protocol and status must come from the
  // answer, the ID and number range from the request.
  TinutNFe lido;
  ASSERT_TRUE(lido.LerXMLFromString(proc));
  EXPECT_EQ(lido.RetInutNFe.cStat, 102);
  EXPECT_EQ(lido.RetInutNFe.nProt, "135190000000001");
  EXPECT_EQ(lido.ID, inut.ID);
  EXPECT_EQ(lido.tpAmb, taHomologacao);
  EXPECT_EQ(lido.cUF, 35);
  EXPECT_EQ(lido.ano, 19);
  EXPECT_EQ(lido.CNPJ, kCNPJ);
  EXPECT_EQ(lido.modelo, 55);
  EXPECT_EQ(lido.serie, 1);
  EXPECT_EQ(lido.nNFIni, 10);
  EXPECT_EQ(lido.nNFFin, 20);
  EXPECT_EQ(lido.xJust, "Falha de sistema & numeracao pulada");
  EXPECT_EQ(lido.signature.URI, "#" + inut.ID);
  // Checked first because an empty digest would make the substring test below match the bare tag.
  EXPECT_FALSE(lido.signature.DigestValue.empty());
  EXPECT_THAT(assinado, HasSubstr("<DigestValue>" + lido.signature.DigestValue));
  EXPECT_THAT(assinado, HasSubstr("<SignatureValue>" + lido.signature.SignatureValue));
}

}  // namespace
}  // namespace jox
