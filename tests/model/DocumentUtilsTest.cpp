/*
 * Checks the helpers around a fiscal document: its 44-digit access key, customs numbers, XML
 * signature template, municipality tables and CSRT hash. Most tests walk a table of inputs and
 * expected results, with the input as trace text. Expected values come from outside the code under
 * test where possible: check digits worked out separately, published identifiers, and xmlsec1
 * signing and verifying a generated template. Tests that need files write them first, and the
 * lookups then read them from a folder passed in or from the default one beside the program.
 */
#include "model/DocumentUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "support/Modulo11DeTeste.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Check digits below come from python3, independently of the code under test:
//   s = sum(int(c) * w for c, w in zip(reversed(k), itertools.cycle(range(2, 10))))
//   dv = 0 if s % 11 < 2 else 11 - s % 11
TEST(DocumentUtils, BuildAccessKey) {
  // Only year and month enter the key, as 1912; the day and time are there to show that they leave
  // no trace.
  const TDateTime dezembro2019 = EncodeDateTime(2019, 12, 20, 15, 30, 0);
  // The fields follow the parameter order of BuildAccessKey, not the order in the key: modelo
  // comes last here but stands right after the document number in the key.
  struct Caso {
    int cUF;
    TDateTime dEmi;
    std::string documento;
    int serie, nNF, tpEmis, cNF, modelo;
    std::string key;
  };
  const Caso casos[] = {
      // 35 | 1912 | 11222333000181 | 55 | 001 | 000000123 | 1 | 87654321 | 1
      {35, dezembro2019, "11.222.333/0001-81", 1, 123, 1, 87654321, 55,
       "35191211222333000181550010000001231876543211"},
      // A CPF stands as three zeros and its eleven digits.
      {35, dezembro2019, "529.982.247-25", 920, 123, 1, 87654321, 55,
       "35191200052998224725559200000001231876543219"},
      // Weighted sums with remainder 0 and 1 both give check digit 0.
      {35, dezembro2019, "11222333000181", 1, 106, 1, 87654321, 55,
       "35191211222333000181550010000001061876543210"},
      {35, dezembro2019, "11222333000181", 1, 115, 1, 87654321, 55,
       "35191211222333000181550010000001151876543210"},
      // A code of -2 or below gives 00000000.
      {35, dezembro2019, "11222333000181", 1, 123, 1, -5, 55,
       "35191211222333000181550010000001231000000000"},
      // Every field at its widest.
      {43, EncodeDate(2001, 1, 31), "11222333000181", 999, 999999999, 9, 99999999, 65,
       "43010111222333000181659999999999999999999997"},
  };
  // Worked for the first row: the 43 digits weighted 2 to 9 from the right sum to 604, 604 mod 11
  // = 10, and 11 - 10 gives the final 1.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.key);
    std::string key =
        BuildAccessKey(c.cUF, c.dEmi, c.documento, c.serie, c.nNF, c.tpEmis, c.cNF, c.modelo);
    EXPECT_EQ(key, c.key);
  }
}

// The drawn code differs on every call, so the fixed part is compared exactly and the rest by
// rule. Repeating the draw makes a rare bad code or a lost leading zero more likely to show.
TEST(DocumentUtils, BuildAccessKeyDrawsARandomCodeFor0AndMinus1) {
  const TDateTime data = EncodeDate(2019, 12, 1);
  for (int cNF : {0, -1}) {
    for (int i = 0; i < 50; ++i) {
      std::string key = BuildAccessKey(35, data, "11222333000181", 1, 123, 1, cNF, 55);
      SCOPED_TRACE(key);
      // Stops here on a wrong length, because substr and stoi below would throw on a key that is
      // too short.
      ASSERT_EQ(key.size(), 44u);
      // The fixed part is 2 + 4 + 14 + 2 + 3 + 9 + 1 = 35 digits, so the code starts at index 35
      // and the check digit is the 44th.
      EXPECT_EQ(key.substr(0, 35), "35191211222333000181550010000001231");
      EXPECT_TRUE(IsValidAccessKey(key));
      int code = std::stoi(key.substr(35, 8));
      EXPECT_TRUE(IsAcceptableDocumentCode(code, 123));
    }
  }
}

// Each row breaks one field and leaves the others valid, so the message must name that field, its
// value and its width. A value too wide is refused, not cut to fit. A negative nNF is refused as
// well, whereas a negative cNF has a meaning of its own.
TEST(DocumentUtils, BuildAccessKeyRefusesValuesThatDoNotFit) {
  const TDateTime data = EncodeDate(2019, 12, 1);
  const std::string cnpj = "11222333000181";
  struct Caso {
    // The call is stored and runs only inside the matcher, which has to see the exception. The
    // lambdas capture data and cnpj by reference, so both must outlive the table.
    std::function<std::string()> build;
    std::string message;
  };
  const Caso casos[] = {
      {[&] { return BuildAccessKey(100, data, cnpj, 1, 123, 1, 87654321, 55); },
       "Valor inválido para o campo cUF da chave de acesso: 100 (até 2 dígitos)"},
      {[&] { return BuildAccessKey(35, data, "112223330001810", 1, 123, 1, 87654321, 55); },
       "Valor inválido para o campo CNPJCPF da chave de acesso: 112223330001810 (até 14 dígitos)"},
      {[&] { return BuildAccessKey(35, data, cnpj, 1, 123, 1, 87654321, 550); },
       "Valor inválido para o campo modelo da chave de acesso: 550 (até 2 dígitos)"},
      {[&] { return BuildAccessKey(35, data, cnpj, 1000, 123, 1, 87654321, 55); },
       "Valor inválido para o campo serie da chave de acesso: 1000 (até 3 dígitos)"},
      {[&] { return BuildAccessKey(35, data, cnpj, 1, 1234567890, 1, 87654321, 55); },
       "Valor inválido para o campo nNF da chave de acesso: 1234567890 (até 9 dígitos)"},
      {[&] { return BuildAccessKey(35, data, cnpj, 1, -3, 1, 87654321, 55); },
       "Valor inválido para o campo nNF da chave de acesso: -3 (até 9 dígitos)"},
      {[&] { return BuildAccessKey(35, data, cnpj, 1, 123, 10, 87654321, 55); },
       "Valor inválido para o campo tpEmis da chave de acesso: 10 (até 1 dígitos)"},
      {[&] { return BuildAccessKey(35, data, cnpj, 1, 123, 1, 123456789, 55); },
       "Valor inválido para o campo cNF da chave de acesso: 123456789 (até 8 dígitos)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT(c.build, ThrowsMessage<EZeltDFeException>(StrEq(c.message)));
  }
}

// Codes count as eight digits, so 1234567 is the run 01234567 and 90123456 a run that wraps from 9
// to 0. Runs, repeated digits and the document's own number are refused; 12345679 breaks the run
// at its last digit and passes.
TEST(DocumentUtils, AcceptableDocumentCodes) {
  for (int code : {0, 1234567, 12345678, 99999999, 90123456, 11111111}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(IsAcceptableDocumentCode(code, 1));
  }
  EXPECT_FALSE(IsAcceptableDocumentCode(123, 123));
  EXPECT_TRUE(IsAcceptableDocumentCode(87654321, 123));
  EXPECT_TRUE(IsAcceptableDocumentCode(12345679, 123));
  for (int i = 0; i < 200; ++i) {
    int code = NewRandomDocumentCode(5);
    ASSERT_GE(code, 0);
    // The upper bound is one below 99999999, which is itself a refused repetition.
    ASSERT_LE(code, 99'999'998);
    ASSERT_TRUE(IsAcceptableDocumentCode(code, 5));
  }
}

// Everything but digits is dropped before grouping, so the NFe prefix and punctuation vanish. The
// last group may be short, and no space trails a full one.
TEST(DocumentUtils, FormatAccessKey) {
  EXPECT_EQ(FormatAccessKey("52060433009911002506550120000007800267301615"),
            "5206 0433 0099 1100 2506 5501 2000 0007 8002 6730 1615");
  EXPECT_EQ(FormatAccessKey("NFe5206.0433-0099"), "5206 0433 0099");
  EXPECT_EQ(FormatAccessKey("1234567890123"), "1234 5678 9012 3");
  EXPECT_EQ(FormatAccessKey(""), "");
}


// Two-digit years relative to today's, as the checks judge them.
std::string yearFromNow(int delta) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The double remainder keeps the result within 0 to 99 even for a negative sum. For 2099 and a
  // delta of 1, 2100 gives 0, which the padding turns into 00.
  int yy = ((local.tm_year + 1900 + delta) % 100 + 100) % 100;
  return (yy < 10 ? "0" : "") + std::to_string(yy);
}

TEST(DocumentUtils, ImportExportAndDrawbackNumbers) {
  const std::string now = yearFromNow(0), next = yearFromNow(1), last = yearFromNow(-1),
                    twoOn = yearFromNow(2), far = yearFromNow(3);
  // Appends the check digit computed by the test's own modulo 11 helper, so a fault in the
  // production sum cannot hide in the expected data.
  auto withDigit = [](const std::string& d) { return d + test::Modulo11DeTeste(d); };

  struct Caso {
    std::string text;
    // A plain function pointer lets one table drive several checks that share a signature.
    bool (*check)(std::string_view);
    bool valid;
  };
  // The accepted years differ by number: import numbers pass for last year and next year, drawback
  // numbers even two years on, and three years on fails for all of them. The wrong-digit row adds
  // 1 modulo 10 to the right digit, so it can never hit it by chance. In the eleven-digit drawback
  // form the leading 99 stays out of the check digit sum.
  const Caso casos[] = {
      {withDigit("2" + now + "1234567"), IsValidImportDocNumber, true},
      {withDigit("4" + next + "12345678"), IsValidImportDocNumber, true},
      {withDigit("4" + last + "12345678"), IsValidImportDocNumber, true},
      {withDigit("3" + now + "1234567"), IsValidImportDocNumber, false},
      {withDigit("2" + far + "1234567"), IsValidImportDocNumber, false},
      {withDigit("2" + now + "123456"), IsValidImportDocNumber, false},
      {"2" + now + "1234567" +
           std::to_string((test::Modulo11DeTeste("2" + now + "1234567") - '0' + 1) % 10),
       IsValidImportDocNumber, false},
      {now + "1234567890", IsValidImportDocNumber12, true},
      {now + "123456789", IsValidImportDocNumber12, false},
      {now + "12345.7890", IsValidImportDocNumber12, false},
      {far + "1234567890", IsValidImportDocNumber12, false},
      {now + "0000000001", IsValidRENumber, true},
      {last + "1234567999", IsValidRENumber, true},
      {now + "1234567000", IsValidRENumber, false},
      {far + "0000000001", IsValidRENumber, false},
      {withDigit(now + "123456"), IsValidDrawbackNumber, true},
      {withDigit(twoOn + "123456"), IsValidDrawbackNumber, true},
      {withDigit(far + "123456"), IsValidDrawbackNumber, false},
      {"99" + withDigit(now + "123456"), IsValidDrawbackNumber, true},  // eleven-digit form
      {withDigit(now + "12345"), IsValidDrawbackNumber, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.check(c.text), c.valid);
  }
}

TEST(DocumentUtils, RECOPIAndNVE) {
  std::string base = "201901011234567890";
  // The order matters: the first check digit is appended before the second is computed, because
  // the second covers it too.
  std::string d19 = base + test::Modulo11DeTeste(base, 1, 18);
  std::string recopi = d19 + test::Modulo11DeTeste(d19, 1, 19);
  EXPECT_TRUE(IsValidRECOPINumber(recopi));
  EXPECT_FALSE(IsValidRECOPINumber(d19));
  // Changes the last digit alone, 9 becoming 0, so the first check digit stays right and only the
  // second can cause the refusal.
  std::string wrong20 = d19 + std::to_string((recopi.back() - '0' + 1) % 10);
  EXPECT_FALSE(IsValidRECOPINumber(wrong20));

  EXPECT_TRUE(IsValidNVECode("AB1234"));
  EXPECT_TRUE(IsValidNVECode("ab1234"));
  EXPECT_FALSE(IsValidNVECode("ABC123"));
  EXPECT_FALSE(IsValidNVECode("AB123"));
  EXPECT_FALSE(IsValidNVECode("AB12345"));
  // Á takes two bytes in UTF-8 and is no ASCII letter, so it cannot stand as one of the two
  // leading letters.
  EXPECT_FALSE(IsValidNVECode("ÁB1234"));
}

// The mark is the text <Signature in any mix of case, opening bracket included, so the bare word
// in content does not count.
TEST(DocumentUtils, XmlIsSigned) {
  EXPECT_TRUE(XmlIsSigned("<NFe><infNFe/><Signature xmlns=\"x\"/></NFe>"));
  EXPECT_TRUE(XmlIsSigned("<NFE><SIGNATURE/></NFE>"));
  EXPECT_FALSE(XmlIsSigned("<NFe><infNFe/></NFe>"));
  // The mark may end the text; cut short, or with other letters or another byte between, it is none.
  EXPECT_TRUE(XmlIsSigned("<a><SiGnAtUrE"));
  EXPECT_FALSE(XmlIsSigned("<a><Signatur"));
  EXPECT_FALSE(XmlIsSigned("<a>Signature</a><Sign ature/>"));
  // \x01 shares its low five bits with the letter a, so a comparison that ignores case by dropping
  // the high bits would wrongly match here.
  EXPECT_FALSE(XmlIsSigned("<a><Sign\x01ture/>"));
  EXPECT_FALSE(XmlIsSigned(""));
}

// Compares whole templates, since every byte of SignedInfo matters once it is signed. A URI gets a
// # in front, but an empty one stays empty and refers to the whole document. The idSignature text
// goes in as given, so it must bring its own leading space. DigestValue and SignatureValue stay
// empty for the signer to fill, and without x509 KeyInfo is empty too.
TEST(DocumentUtils, SignatureTemplateTexts) {
  struct Caso {
    std::string uri;
    bool x509;
    std::string idSignature;
    TSSLDgst digest;
    std::string expected;
  };
  // Algorithm identifiers as W3C XML-DSig, Canonical XML 1.0 and RFC 4051 publish them.
  const Caso casos[] = {
      {"NFe123", true, "", dgstSHA1,
       "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
       "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
       "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
       "<Reference URI=\"#NFe123\"><Transforms>"
       "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
       "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
       "</Transforms>"
       "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
       "<DigestValue></DigestValue></Reference></SignedInfo>"
       "<SignatureValue></SignatureValue><KeyInfo>"
       "<X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>"},
      {"", false, " Id=\"Ass1\"", dgstSHA256,
       "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Ass1\"><SignedInfo>"
       "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
       "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\" />"
       "<Reference URI=\"\"><Transforms>"
       "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
       "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
       "</Transforms>"
       "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\" />"
       "<DigestValue></DigestValue></Reference></SignedInfo>"
       "<SignatureValue></SignatureValue><KeyInfo></KeyInfo></Signature>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(BuildSignatureTemplate(c.uri, c.x509, c.idSignature, c.digest), c.expected);
  }
}

// Signature and digest method must change together. MD5 and plain SHA have no pair of their own
// and fall back to the SHA-1 one.
TEST(DocumentUtils, SignatureTemplateAlgorithmPairs) {
  struct Caso {
    TSSLDgst digest;
    std::string signature, digestMethod;
  };
  const Caso casos[] = {
      {dgstSHA512, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512",
       "http://www.w3.org/2001/04/xmlenc#sha512"},
      {dgstSHA1, "http://www.w3.org/2000/09/xmldsig#rsa-sha1",
       "http://www.w3.org/2000/09/xmldsig#sha1"},
      {dgstMD5, "http://www.w3.org/2000/09/xmldsig#rsa-sha1",
       "http://www.w3.org/2000/09/xmldsig#sha1"},
      {dgstSHA, "http://www.w3.org/2000/09/xmldsig#rsa-sha1",
       "http://www.w3.org/2000/09/xmldsig#sha1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digest);
    std::string t = BuildSignatureTemplate("x", false, "", c.digest);
    // The closing quote and bracket belong to the searched text, so a longer identifier with the
    // same beginning does not pass.
    EXPECT_NE(t.find("<SignatureMethod Algorithm=\"" + c.signature + "\" />"), std::string::npos);
    EXPECT_NE(t.find("<DigestMethod Algorithm=\"" + c.digestMethod + "\" />"), std::string::npos);
  }
}

// The template must be one that a standard signer fills and a verifier accepts: xmlsec1 signs
// it with a key made here and verifies the result.
TEST(DocumentUtils, SignatureTemplateSignsWithXmlsec1) {
  // The shell's exit status tells whether both tools exist. GTEST_SKIP returns from the test, so
  // nothing below runs without them.
  if (test::RunCommand("command -v xmlsec1 && command -v openssl") != 0)
    GTEST_SKIP() << "xmlsec1 or openssl not installed";
  test::TempDir dir;
  const std::string d = dir.path().string();
  // -nodes leaves the key unencrypted, so xmlsec1 can read it without asking for a password.
  // Without a key pair the rest is pointless, hence the ASSERT.
  ASSERT_EQ(test::RunCommand("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + d +
                             "/key.pem' -out '" + d + "/cert.pem' -days 1 -subj /CN=teste"),
            0);
  for (TSSLDgst digest : {dgstSHA1, dgstSHA256, dgstSHA512}) {
    SCOPED_TRACE(digest);
    // The reference NFe1 must equal the Id of infNFe, and the template goes inside NFe as its
    // sibling, outside the element it signs.
    test::WriteFile(dir / "doc.xml",
                    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                    "<infNFe Id=\"NFe1\" versao=\"4.00\"><x>1</x></infNFe>" +
                        BuildSignatureTemplate("NFe1", true, "", digest) + "</NFe>");
    std::string output;
    // There is no DTD, so --id-attr must declare Id as an identifier or #NFe1 would not resolve.
    // The certificate follows the key after a comma so that X509Certificate can be filled. The
    // ASSERT matters because signed.xml from the previous digest may still be there, and verifying
    // that one would pass.
    ASSERT_EQ(test::RunCommand("xmlsec1 --sign --privkey-pem '" + d + "/key.pem','" + d +
                                   "/cert.pem' --id-attr:Id infNFe --output '" + d +
                                   "/signed.xml' '" + d + "/doc.xml'",
                               &output),
              0)
        << output;
    // Takes the public key from the certificate file, and needs the same Id declaration to find
    // the signed element again.
    EXPECT_EQ(test::RunCommand("xmlsec1 --verify --pubkey-cert-pem '" + d +
                                   "/cert.pem' --id-attr:Id infNFe '" + d + "/signed.xml'",
                               &output),
              0)
        << output;
  }
}

// Absence and damage are told apart: a missing element, an empty element name or a missing
// attribute gives an empty text, while a value without proper double quotes throws. The result
// carries no #, which suits BuildSignatureTemplate, as that adds it.
TEST(DocumentUtils, ExtractReferenceUri) {
  const std::string nfe =
      "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
      "Id=\"NFe35191211222333000181550010000001231876543211\"><ide/></infNFe></NFe>";
  EXPECT_EQ(ExtractReferenceUri(nfe, "infNFe"), "NFe35191211222333000181550010000001231876543211");
  EXPECT_EQ(ExtractReferenceUri(nfe, "infNFe", "Id"),
            "NFe35191211222333000181550010000001231876543211");
  EXPECT_EQ(ExtractReferenceUri(nfe, "infEvento"), "");
  EXPECT_EQ(ExtractReferenceUri(nfe, ""), "");
  EXPECT_EQ(ExtractReferenceUri("<infNFe versao=\"4.00\"/>", "infNFe"), "");
  EXPECT_EQ(
      ExtractReferenceUri("<evento><infEvento ID=\"ID1101113519\"/></evento>", "infEvento", "ID"),
      "ID1101113519");
  // An unquoted value must not borrow the quotes of the next attribute.
  EXPECT_THAT(
      [] { ExtractReferenceUri("<infNFe Id=NFe1 versao=\"4.00\">", "infNFe"); },
      ThrowsMessage<EZeltDFeException>(StrEq("Não encontrei inicio do URI: aspas inicial")));
  EXPECT_THAT(
      [] { ExtractReferenceUri("<infNFe Id='NFe1'>", "infNFe"); },
      ThrowsMessage<EZeltDFeException>(StrEq("Não encontrei inicio do URI: aspas inicial")));
  EXPECT_THAT([] { ExtractReferenceUri("<infNFe Id=\"NFe1>", "infNFe"); },
              ThrowsMessage<EZeltDFeException>(StrEq("Não encontrei inicio do URI: aspas final")));
}

// Each file holds one state, its IBGE code in the name, with a code and a municipality name per
// line. An unknown code or a state without a file gives an empty name, and a failed search by name
// gives 0.
TEST(DocumentUtils, MunicipalityFiles) {
  test::TempDir dir;
  // The lines end in CR LF, so the names found must come back without the CR. Americana stands
  // last although its code is lower, so a search may not assume sorted codes.
  test::WriteFile(dir / "MunIBGE-UF35.txt",
                  "3500105 Adamantina\r\n"
                  "3509502 Campinas\r\n"
                  "3550308 São Paulo\r\n"
                  "3550407 São Pedro\r\n"
                  "3501608 Americana\r\n");
  test::WriteFile(dir / "MunIBGE-UF12.txt", "12X0013 Acrelândia\n");
  const auto& folder = dir.path();

  EXPECT_EQ(LookupMunicipalityName("SP", 3550308, folder), "São Paulo");
  EXPECT_EQ(LookupMunicipalityName("SP", 3501608, folder), "Americana");
  EXPECT_EQ(LookupMunicipalityName("SP", 3599999, folder), "");
  EXPECT_EQ(LookupMunicipalityName("RJ", 3304557, folder), "");  // no file

  // Names match without regard to case or accents, so SAO PAULO finds São Paulo.
  EXPECT_EQ(LookupMunicipalityCode("SAO PAULO", "SP", folder), 3550308);
  EXPECT_EQ(LookupMunicipalityCode("são pedro", "SP", folder), 3550407);
  EXPECT_EQ(LookupMunicipalityCode("Campinas", "SP", folder), 3509502);
  // A beginning matches the first longer name that starts with it.
  EXPECT_EQ(LookupMunicipalityCode("São P", "SP", folder), 3550308);
  // Found only in the middle of a name.
  EXPECT_EQ(LookupMunicipalityCode("Paulo", "SP", folder), 0);
  EXPECT_EQ(LookupMunicipalityCode("Campinas", "RJ", folder), 0);
  // An empty name begins every name, yet it must give 0 and not the first entry.
  EXPECT_EQ(LookupMunicipalityCode("", "SP", folder), 0);
  // The name matches once its accent is folded, but the code 12X0013 is no number. That surfaces
  // as an exception, not as the 0 of a name not found.
  EXPECT_THROW(LookupMunicipalityCode("Acrelandia", "AC", folder), std::invalid_argument);
}

TEST(DocumentUtils, MunicipalityFilesDefaultToTheProgramFolder) {
  // On Linux this link leads to the running test binary, beside which the lookups search when no
  // folder is passed.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  std::filesystem::path folder = exe.parent_path() / "MunIBGE";
  std::filesystem::path file = folder / "MunIBGE-UF17.txt";
  std::filesystem::remove(file);  // left over by an interrupted run
  test::WriteFile(file, "1721000 Palmas\n");
  // EXPECT rather than ASSERT, so a mismatch does not return early and leave the file behind.
  EXPECT_EQ(LookupMunicipalityName("TO", 1721000), "Palmas");
  EXPECT_EQ(LookupMunicipalityCode("PALMAS", "TO"), 1721000);
  std::filesystem::remove(file);
  // The file goes first because remove refuses a folder that still has entries. With an error_code
  // that refusal is reported in ec instead of thrown.
  std::error_code ec;
  std::filesystem::remove(folder, ec);  // only when it was ours and is empty now
}

// The CSRT comes before the key in the hashed text; swapped, the hash would differ. Base64 is
// taken of the 20 raw digest bytes, which gives 28 characters ending in one =, not of their
// hexadecimal form.
TEST(DocumentUtils, ComputeCSRTHash) {
  // Published example of the technical-responsible technical note; both values agree with
  //   base64.b64encode(hashlib.sha1(csrt + key).digest()) in python3.
  EXPECT_EQ(ComputeCSRTHash("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO",
                            "41180678393592000146558900000006041028190697"),
            "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
  EXPECT_EQ(ComputeCSRTHash("ABC123", "35191211222333000181550010000001231876543211"),
            "Mucz9c6da4zsamVPW1HJeegvCE8=");
}

}  // namespace
}  // namespace jox
