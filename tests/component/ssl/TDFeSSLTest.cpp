/*
 * These tests drive the TDFeSSL facade through its back ends and compare what it returns with
 * published digests, helper hashes and the output of the openssl command. The fixture tests use
 * the OpenSSL crypt class over a certificate store inside a temporary directory, while the plain
 * TDFeSSL tests mostly leave the base classes in place to see their refusals. Certificates are
 * made during the run, reach the facade as a file, as PFX bytes or as an imported store entry, and
 * are loaded on demand by the first getter that needs them. Exact message texts are compared
 * throughout, so rewording an error breaks tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "component/ssl/TDFeOpenSSLCrypt.h"
#include "component/ssl/TDFeSSL.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltDFeExceptionNoPrivateKey.h"
#include "platform/Hash.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using test::MakeTestCertificate;
using test::OpensslX509;
using test::ReadFile;
using test::TempDir;
using test::TestCertificateOptions;
using testing::StrEq;
using testing::ThrowsMessage;

std::string Hex(const std::string& bytes) {
  return ToHex(bytes);
}

// "serial=1A2B" -> "1A2B"
std::string ValueAfterEquals(const std::string& line) {
  // Cuts at the first equals sign only, so "subject=C = BR" keeps the later ones. Without any
  // sign, find gives npos, npos + 1 wraps to 0 and the whole line comes back. Nothing is trimmed.
  return line.substr(line.find('=') + 1);
}

// Gives each test its own directory, store and facade, because gtest builds a new fixture object
// per test. No imported certificate, password or loaded key carries over from one test to the
// next.
class TDFeSSLTest : public testing::Test {
 protected:
  TDFeSSLTest() {
    ssl.SetSSLCryptLib(cryWinCrypt);
    // The store is a subdirectory of the temporary one, so the tests never read or write the
    // certificates of the user who runs them. It starts with nothing imported.
    ssl.PastaCertificados = (dir / "store").string();
  }

  // The OpenSSL back end, for what the facade does not offer (the import).
  TDFeOpenSSLCrypt& Crypt() { return dynamic_cast<TDFeOpenSSLCrypt&>(ssl.SSLCryptClass()); }

  // Must stay declared before ssl: members are destroyed in reverse order, so the facade goes away
  // while its store directory still exists.
  TempDir dir;
  TDFeSSL ssl;
};

// Covers the defaults and the rule that the three sources of a certificate (serial number, file
// path, PFX bytes) exclude each other: setting one empties the others.
TEST_F(TDFeSSLTest, SettingsNormaliseAndExcludeEachOther) {
  TDFeSSL s;
  EXPECT_EQ(s.SSLDgst, dgstSHA1);
  EXPECT_EQ(s.SSLType, LT_all);
  EXPECT_EQ(s.StoreLocation, slCurrentUser);
  EXPECT_EQ(s.StoreName, "My");
  EXPECT_EQ(s.TimeOut, 5000);
  EXPECT_TRUE(s.UseCertificateHTTP);
  EXPECT_FALSE(s.TimeOutPorThread);
  EXPECT_FALSE(s.CertificadoLido());

  // The serial number is stored without spaces and in upper case, so " 1a 2b 3c " is read back as
  // "1A2B3C". Comparisons with the store depend on this single form.
  s.SetNumeroSerie(" 1a 2b 3c ");
  EXPECT_EQ(s.NumeroSerie(), "1A2B3C");
  s.SetArquivoPFX("/tmp/x.pfx");
  EXPECT_EQ(s.NumeroSerie(), "");
  EXPECT_EQ(s.ArquivoPFX(), "/tmp/x.pfx");
  s.SetDadosPFX("bytes");
  EXPECT_EQ(s.ArquivoPFX(), "");
  // The third change of source: the serial number now drops the bytes set just before, and the
  // path stays empty.
  s.SetNumeroSerie("ab");
  EXPECT_EQ(s.DadosPFX(), "");
  EXPECT_EQ(s.ArquivoPFX(), "");

  s.SetSenha("segredo");
  EXPECT_EQ(s.Senha(), "segredo");
  s.SetSenha("");
  EXPECT_EQ(s.Senha(), "");
}

// Setters may be called again with the value they already hold, as a settings screen does, without
// costing a reload. Only a real change of serial number or password unloads the certificate.
TEST_F(TDFeSSLTest, NumeroSerieUnloadsOnlyWhenTheNumberChanges) {
  const auto cert = MakeTestCertificate(dir / "made");
  Crypt().ImportarPFX(ReadFile(cert.pfx), cert.password);
  ssl.SetSenha(cert.password);
  ssl.SetNumeroSerie("1a2b 3c4d 5e6f 7081");  // as the operator types it
  ssl.CarregarCertificado();
  ASSERT_TRUE(ssl.CertificadoLido());
  // The same number as the typed one once spaces and case are normalised, so the comparison has to
  // be made after normalising or the certificate would be unloaded here.
  ssl.SetNumeroSerie("1AAED8AB5E176874");
  EXPECT_TRUE(ssl.CertificadoLido());
  ssl.SetSenha(cert.password);
  EXPECT_TRUE(ssl.CertificadoLido());
  // The password was accepted for the loaded key, so a different one drops that key at once.
  // Nothing is checked at this point; the new password is only tried by the next load.
  ssl.SetSenha("outra");
  EXPECT_FALSE(ssl.CertificadoLido());
  ssl.SetSenha(cert.password);
  ssl.CarregarCertificado();
  // No certificate has this number, yet the setter does not complain. It unloads the current one,
  // and a search happens only on the next load.
  ssl.SetNumeroSerie("FF");
  EXPECT_FALSE(ssl.CertificadoLido());
}

// The name setters derive fields from the text alone, with no certificate involved: the part of
// the CN before the colon gives RazaoSocial, and the part after it gives CNPJ when its digits form
// a valid number.
TEST(TDadosCertificado, DerivesHolderAndAuthorityFromTheNames) {
  const struct {
    const char* subject;
    const char* razaoSocial;
    const char* cnpj;
  } sujeitos[] = {
      {"C=BR, O=ICP-Brasil, CN=EMPRESA TESTE:11222333000181", "EMPRESA TESTE", "11222333000181"},
      // A CPF after the colon: 11 digits, the rest of the 14 characters are not digits.
      {"C=BR, CN=FULANO DE TAL:12345678909, OU=PF", "FULANO DE TAL", "12345678909"},
      // 12345678000100 has wrong check digits (…0195 would be right): no CNPJ from the name.
      {"C=BR, CN=EMPRESA X:12345678000100", "EMPRESA X", ""},
      {"CN=SEM CNPJ, O=ICP-Brasil", "SEM CNPJ", ""},
      {"O=SEM NOME", "", ""},
  };
  // Each row uses a new object, since a value left by the previous subject could hide a row that
  // derives nothing. A subject without CN must give two empty fields, not an error.
  for (const auto& c : sujeitos) {
    SCOPED_TRACE(c.subject);
    TDadosCertificado d;
    d.SetSubjectName(c.subject);
    EXPECT_EQ(d.RazaoSocial, c.razaoSocial);
    EXPECT_EQ(d.CNPJ, c.cnpj);
  }
  const struct {
    const char* issuer;
    const char* certificadora;
  } emissores[] = {
      {"C=BR, O=ICP-Brasil, OU=Secretaria da Receita Federal do Brasil - RFB, CN=AC TESTE RFB G5",
       "AC TESTE"},
      {"C=BR, CN=AC SEM SIGLA v5, O=ICP-Brasil", "AC SEM SIGLA v5"},
      {"C=BR, O=X, CN=AC FINAL", "AC FINAL"},
  };
  // The first issuer has "RFB" after the dash in its OU, and its CN is cut before that token: "AC
  // TESTE RFB G5" becomes "AC TESTE". The other two have no such OU and keep the CN whole, whether
  // it is followed by a comma or ends the text.
  for (const auto& c : emissores) {
    SCOPED_TRACE(c.issuer);
    TDadosCertificado d;
    d.SetIssuerName(c.issuer);
    EXPECT_EQ(d.Certificadora, c.certificadora);
  }

  // Setting the same subject again keeps what the back end filled in.
  TDadosCertificado d;
  d.SetSubjectName("CN=EMPRESA SAN");
  // Stands for a number the back end found elsewhere in the certificate; the name itself has none.
  // If the setter derived again for an equal subject, it would overwrite this with an empty
  // string.
  d.CNPJ = "11222333000181";
  d.SetSubjectName("CN=EMPRESA SAN");
  EXPECT_EQ(d.CNPJ, "11222333000181");
  d.Tipo = tpcA3;
  d.Clear();
  EXPECT_EQ(d.Tipo, tpcDesconhecido);
  EXPECT_EQ(d.DataVenc, 0);
  EXPECT_EQ(d.SubjectName(), "");
}

// With no library chosen the facade still has objects to call, and each of them refuses by naming
// the operation and its own class. The texts differ in form between the crypt, http and signing
// classes, so each is spelled out in full.
TEST(TDFeSSL, BaseBackEndsRefuseEveryOperation) {
  TDFeSSL ssl;  // cryNone, httpNone, xsNone
  std::string msg;
  // The actions are stored as functions so that one loop can run them all. They capture ssl and
  // msg by reference, and so share one facade: a refusal must leave it usable for the next row.
  const struct {
    std::function<void()> acao;
    const char* mensagem;
  } casos[] = {
      {[&] { ssl.CalcHash("abc", dgstSHA1); }, "\"CalcHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.ValidarHash("abc", dgstSHA1, "x"); },
       "\"ValidarHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.LerCertificadosStore(); },
       "\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.SelecionarCertificado(); },
       "\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.CarregarCertificadoPublico("TUlJ"); },
       "\"CarregarCertificadoPublico\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.Enviar("<a/>", "https://127.0.0.1/", ""); },
       "Método \"Enviar\" não implementado em: TDFeSSLHttpClass"},
      {[&] { ssl.SSLHttpClass().ConfigurarHTTP("https://127.0.0.1/", "", ""); },
       "Método \"ConfigurarHTTP\" não implementado em: TDFeSSLHttpClass"},
      {[&] { ssl.Assinar("<NFe/>", "NFe", "infNFe"); },
       "TDFeSSLXmlSignClass.Assinar, não implementado"},
      {[&] { ssl.SSLXmlSignClass().Validar("<a/>", "x.xsd", msg); },
       "\"Validar\" não suportado em: TDFeSSLXmlSignClass"},
      {[&] { ssl.VerificarAssinatura("<a/>", msg); },
       "\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    EXPECT_THAT(c.acao, ThrowsMessage<EZeltDFeException>(StrEq(c.mensagem)));
  }
  // Loading with the base class only marks the certificate as read.
  ssl.CarregarCertificado();
  // Loading is the one operation the base class does not refuse, so the flag alone says nothing
  // about a key being available.
  EXPECT_TRUE(ssl.CertificadoLido());
  ssl.DescarregarCertificado();
  EXPECT_FALSE(ssl.CertificadoLido());
}

// The back-end object is replaced whenever the kind changes. cryWinCrypt and cryOpenSSL both lead
// to TDFeOpenSSLCrypt, which is why tests using either name exercise the same code.
TEST(TDFeSSL, BackEndKindsPickTheirClasses) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryWinCrypt);
  EXPECT_STREQ(ssl.SSLCryptClass().ClassName(), "TDFeOpenSSLCrypt");
  ssl.SetSSLCryptLib(cryNone);
  EXPECT_STREQ(ssl.SSLCryptClass().ClassName(), "TDFeSSLCryptClass");
  ssl.SetSSLCryptLib(cryOpenSSL);
  EXPECT_STREQ(ssl.SSLCryptClass().ClassName(), "TDFeOpenSSLCrypt");

  // Keeps the address to show that a refused kind changes nothing: the old signer must still be
  // the same object and the kind must still read xsNone. A setter that released the old object
  // before checking the new kind would fail here.
  TDFeSSLXmlSignClass* antes = &ssl.SSLXmlSignClass();
  EXPECT_THROW(ssl.SetSSLXmlSignLib(xsXmlSec), EZeltDFeException);
  EXPECT_EQ(&ssl.SSLXmlSignClass(), antes);
  EXPECT_EQ(ssl.SSLXmlSignLib(), xsNone);
}

// Arguments are checked before the back end is called. The order shows in the text: a facade
// without a library answers "Stream vazio" and not that CalcHash is unsupported.
TEST_F(TDFeSSLTest, StreamAndHashChecksComeBeforeTheBackEnd) {
  TDFeSSL base;  // would refuse, so these messages come from the facade itself
  std::istringstream vazio("");
  // The cast on nullptr selects the stream overload, as a bare nullptr does not say which one is
  // meant. The last row uses the fixture's facade instead of base, because an unsupported digest
  // is refused by the OpenSSL class and carries its name.
  const struct {
    std::function<void()> acao;
    const char* mensagem;
  } casos[] = {
      {[&] { base.CalcHash(static_cast<std::istream*>(nullptr), dgstSHA1); }, "Stream inválido"},
      {[&] { base.CalcHash(&vazio, dgstSHA1); }, "Stream vazio"},
      {[&] { base.CalcHash(std::string(), dgstSHA1); }, "Stream vazio"},
      {[&] { base.ValidarHash(static_cast<std::istream*>(nullptr), dgstSHA1, "h"); },
       "Stream inválido"},
      {[&] { base.ValidarHash(std::string(), dgstSHA1, "h"); }, "Stream vazio"},
      {[&] { base.ValidarHash("abc", dgstSHA1, ""); }, "Hash vazio"},
      {[&] { ssl.CalcHash("abc", dgstRMD160); },
       "Digest dgstRMD160 não suportado em TDFeOpenSSLCrypt"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    EXPECT_THAT(c.acao, ThrowsMessage<EZeltDFeException>(StrEq(c.mensagem)));
  }
}

// The same digest is requested as raw bytes, hexadecimal and Base64, so a mistake in an output
// form can be told from a mistake in the hashing. dgstSHA and dgstSHA1 must give the same result.
TEST_F(TDFeSSLTest, CalcHashGivesPublishedDigestsInEachOutput) {
  // FIPS 180 and RFC 1320/1321 examples for "abc".
  const struct {
    TSSLDgst digest;
    const char* hex;
  } casos[] = {
      {dgstMD4, "a448017aaf21d8525fc10ae87aa6729d"},
      {dgstMD5, "900150983cd24fb0d6963f7d28e17f72"},
      {dgstSHA, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {dgstSHA1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {dgstSHA256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {dgstSHA512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3"
       "feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(Hex(ssl.CalcHash("abc", c.digest, outBinary)), c.hex);
    std::string upper = c.hex;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char can hold. outHexa is expected in upper case, while the table is in lower
    // case.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(ssl.CalcHash("abc", c.digest, outHexa), upper);
  }
  // echo -n abc | openssl sha1 -binary | base64
  EXPECT_EQ(ssl.CalcHash("abc", dgstSHA1, outBase64), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  // A list is hashed as its lines each followed by CR LF: "a\r\nbc\r\n".
  EXPECT_EQ(ssl.CalcHash(std::vector<std::string>{"a", "bc"}, dgstSHA1),
            ssl.CalcHash(std::string("a\r\nbc\r\n"), dgstSHA1));

  // MD2 is outside OpenSSL 3 unless it was built in; the openssl command tells which.
  const bool md2 = test::RunCommand(
                       "echo -n abc | openssl dgst -md2 -provider legacy "
                       "-provider default") == 0;
  // Both outcomes are checked: where the command can do MD2 the facade must too, and elsewhere it
  // must refuse by naming the digest instead of returning an empty value.
  if (md2) {
    EXPECT_EQ(Hex(ssl.CalcHash("abc", dgstMD2, outBinary)), "da853b0d3f88d99b30283a69e6ded6bb");
  } else {
    EXPECT_THAT([&] { ssl.CalcHash("abc", dgstMD2); },
                ThrowsMessage<EZeltDFeException>(
                    StrEq("O Provedor de Criptografia não suporta o algoritmo: dgstMD2")));
  }

  // A file is read in blocks; 100000 bytes span several of them.
  const std::string grande(100000, 'x');
  // The file and the in-memory text must agree, so a block dropped, repeated or padded at the end
  // of reading would show.
  test::WriteFile(dir / "grande.bin", grande);
  EXPECT_EQ(ssl.CalcHashArquivo((dir / "grande.bin").string(), dgstSHA256),
            ssl.CalcHash(grande, dgstSHA256));
  // Sha256 is called directly here, so the two facade results above cannot agree by being wrong in
  // the same way.
  EXPECT_EQ(ssl.CalcHash(grande, dgstSHA256, outBinary), Sha256(grande));
}

TEST_F(TDFeSSLTest, ValidarHashWithoutSignatureNeedsTheExactDigest) {
  // The expected value comes from the Sha1 helper as raw bytes, not from CalcHash, so the check
  // does not rest on the facade's own result.
  const std::string digest = Sha1("abc");
  EXPECT_TRUE(ssl.ValidarHash("abc", dgstSHA1, digest));
  EXPECT_FALSE(ssl.ValidarHash("abd", dgstSHA1, digest));
  // The digest inside longer bytes is no match.
  EXPECT_FALSE(ssl.ValidarHash("abc", dgstSHA1, "xx" + digest + "yy"));
}

TEST_F(TDFeSSLTest, CalcHMACAgreesWithRfc4231) {
  // 131 bytes exceed the block of both digests, 64 bytes for SHA-256 and 128 for SHA-512, so both
  // rows of test case 6 take the path that hashes the key first. A key of 100 bytes would do so
  // for SHA-256 only.
  const std::string larga(131, '\xaa');
  const std::string grande = "Test Using Larger Than Block-Size Key - Hash Key First";
  const struct {
    std::string chave;
    std::string mensagem;
    TSSLDgst digest;
    const char* hex;
  } casos[] = {
      // Test case 1
      {std::string(20, '\x0b'), "Hi There", dgstSHA256,
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {std::string(20, '\x0b'), "Hi There", dgstSHA512,
       "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eae"
       "a3f4e4be9d914eeb61f1702e696c203a126854"},
      // Test case 2
      {"Jefe", "what do ya want for nothing?", dgstSHA256,
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"Jefe", "what do ya want for nothing?", dgstSHA512,
       "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8"
       "f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
      // Test case 6: a key longer than the block is replaced by its digest first
      {larga, grande, dgstSHA256,
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {larga, grande, dgstSHA512,
       "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d"
       "6a1e5295e64f73f63f0aec8b915a985d786598"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.hex);
    // Called without an output form, CalcHMAC returns raw bytes; Hex makes them comparable with
    // the table.
    EXPECT_EQ(Hex(ssl.CalcHMAC(c.mensagem, c.chave, c.digest)), c.hex);
  }
}

// Every field read from the certificate is compared with what the openssl command prints for the
// same PEM file, so an error in the parsing cannot confirm itself.
TEST_F(TDFeSSLTest, CertificateDataMatchOpenssl) {
  const auto cert = MakeTestCertificate(dir / "made");
  ssl.SetArquivoPFX(cert.pfx.string());
  ssl.SetSenha(cert.password);

  // No explicit load comes before this: the getter itself loads the certificate from the path and
  // password. The checks on the flag and the sources below depend on this call having run first.
  EXPECT_EQ(ssl.CertNumeroSerie(), ValueAfterEquals(OpensslX509(cert.certPem, "-serial")));
  // Loading from a file moved its bytes into DadosPFX.
  EXPECT_TRUE(ssl.CertificadoLido());
  // After the load the path is empty and the bytes are held in memory, so a later reload does not
  // need the file. The move also keeps the rule that only one source is set.
  EXPECT_EQ(ssl.DadosPFX(), ReadFile(cert.pfx));
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  EXPECT_EQ(ssl.NumeroSerie(), "");

  std::string subject = ValueAfterEquals(OpensslX509(cert.certPem, "-subject"));
  // Some openssl releases print "C = BR" and others "C=BR"; both are brought to the second form.
  // Each replacement shortens the text by two characters and leaves no " = " behind, so the loop
  // ends.
  for (std::size_t p; (p = subject.find(" = ")) != std::string::npos;) subject.replace(p, 3, "=");
  EXPECT_EQ(ssl.CertSubjectName(), subject);
  EXPECT_EQ(ssl.CertRazaoSocial(), "EMPRESA TESTE");
  EXPECT_EQ(ssl.CertCNPJ(), "11222333000181");
  EXPECT_EQ(ssl.CertCertificadora(), "AC TESTE");
  EXPECT_EQ(ssl.CertTipo(), tpcA1);

  // The end of validity in local time, as the date command converts it.
  std::string local;
  // openssl prints the end of validity in GMT, and date -d turns it into the time zone of the
  // machine. CertDataVenc is expected in that same zone, so the test holds wherever it is run.
  test::RunCommand("date -d \"" + ValueAfterEquals(OpensslX509(cert.certPem, "-enddate")) +
                       "\" '+%Y %m %d %H %M %S'",
                   &local);
  std::istringstream campos(local);
  int y, mo, d, h, mi, s;
  campos >> y >> mo >> d >> h >> mi >> s;
  // The comparison is made part by part, down to the second, which avoids rounding differences
  // between two date values.
  const DateParts venc = DecodeDateTime(ssl.CertDataVenc());
  EXPECT_EQ(
      std::vector<int>({venc.year, venc.month, venc.day, venc.hour, venc.minute, venc.second}),
      std::vector<int>({y, mo, d, h, mi, s}));

  std::string der64;
  // The -A option writes the Base64 on a single line, the form DERBase64 is expected to have.
  test::RunCommand(
      "openssl x509 -outform DER -in " + cert.certPem.string() + " | openssl base64 -A", &der64);
  EXPECT_EQ(ssl.DadosCertificado().DERBase64, der64);
  std::string fingerprint = OpensslX509(cert.certPem, "-fingerprint -sha1");
  fingerprint = ValueAfterEquals(fingerprint);
  // openssl separates the bytes with colons; the 59 characters of a SHA-1 fingerprint become the
  // 40 hexadecimal digits of ThumbPrint.
  std::erase(fingerprint, ':');
  EXPECT_EQ(ssl.DadosCertificado().ThumbPrint, fingerprint);
}

// Shows the order of the sources. A number with wrong check digits in the CN does not count and
// the alternative name is used; when that name has both a company and a person field, the
// company's CNPJ wins.
TEST_F(TDFeSSLTest, CnpjOrCpfComesFromTheAlternativeNameWhenTheCommonNameHasNone) {
  const struct {
    const char* cn;
    const char* cnpj;
    const char* pessoa;
    const char* esperado;
  } casos[] = {
      {"EMPRESA SAN:12345678000100", "11222333000181", "", "11222333000181"},
      // birth date (8), CPF (11), NIS (11), RG (15)...
      {"FULANO SAN", "", "01011980123456789090000000000000000000000000000", "12345678909"},
      {"AMBOS", "11222333000181", "01011980123456789090000000000000000000000000000",
       "11222333000181"},
  };
  // Numbers the file names, since all rows write into the same directory and a repeated name would
  // mix the files of two certificates.
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cn);
    TestCertificateOptions options;
    options.subject = std::string("/C=BR/O=ICP-Brasil/CN=") + c.cn;
    options.otherNameCNPJ = c.cnpj;
    // In the person field the CPF starts after the eight digits of the birth date: "01011980" is
    // skipped and the next eleven, "12345678909", are the result.
    options.otherNamePessoa = c.pessoa;
    const auto cert = MakeTestCertificate(dir / "made", options, "san" + std::to_string(n++));
    ssl.SetDadosPFX(ReadFile(cert.pfx));
    ssl.SetSenha(cert.password);
    EXPECT_EQ(ssl.CertCNPJ(), c.esperado);
  }
}

// Runs the load with no source, an unknown serial number, a missing file, a wrong password and
// bytes that are no PFX. Each must give its own text, and none may leave the certificate marked as
// read.
TEST_F(TDFeSSLTest, LoadFailuresGiveTheOperatorsTexts) {
  const auto cert = MakeTestCertificate(dir / "made");
  const std::string naoExiste = (dir / "nao-existe.pfx").string();
  const struct {
    // Takes the facade as a parameter because every row prepares a new one created in the loop; a
    // source left by an earlier row would change which error is reached.
    std::function<void(TDFeSSL&)> preparar;
    std::string mensagem;
  } casos[] = {
      {[](TDFeSSL&) {}, "DadosPFX, ArquivoPFX ou NumeroSerie não especificados !"},
      {[](TDFeSSL& s) { s.SetNumeroSerie("abcdef"); }, "Certificado \"ABCDEF\" não encontrado!"},
      {[&](TDFeSSL& s) { s.SetArquivoPFX(naoExiste); },
       "Arquivo: " + naoExiste + " não encontrado"},
      {[&](TDFeSSL& s) {
         s.SetDadosPFX(ReadFile(cert.pfx));
         s.SetSenha("errada");
       },
       "PFXDataToCertContextWinApi: Senha informada está errada"},
      {[](TDFeSSL& s) { s.SetDadosPFX("não é um PFX"); },
       "PFXDataToCertContextWinApi: DadosPFX informado não são válidos"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    // Set up like the fixture's facade but unused so far, so the first row really has no source at
    // all. The store has no imports, which is why the serial "ABCDEF" cannot be found.
    TDFeSSL s;
    s.SetSSLCryptLib(cryWinCrypt);
    s.PastaCertificados = (dir / "store").string();
    c.preparar(s);
    EXPECT_THAT([&] { s.CarregarCertificado(); },
                ThrowsMessage<EZeltDFeException>(StrEq(c.mensagem)));
    EXPECT_FALSE(s.CertificadoLido());
  }
}

// Signatures are checked in both directions: openssl verifies what the facade signs, and the
// facade verifies its own signature and refuses it for changed data.
TEST_F(TDFeSSLTest, SignsWithRsaAndChecksTheSignature) {
  TestCertificateOptions options;
  options.legacyRc2 = true;  // an older PFX signs the same
  const auto cert = MakeTestCertificate(dir / "made", options);
  ssl.SetDadosPFX(ReadFile(cert.pfx));
  ssl.SetSenha(cert.password);
  const std::string dados = "<infNFe Id=\"NFe123\"><ide/></infNFe>";
  test::WriteFile(dir / "dados.bin", dados);
  // Extracts the public key alone, so openssl verifies without access to the private key.
  test::RunCommand("openssl x509 -pubkey -noout -in " + cert.certPem.string() + " > " +
                   (dir / "pub.pem").string());

  // The first element is written as std::pair because the element type of the list is deduced from
  // it; the second can then be plain braces.
  for (const auto& [digest, nome] : {std::pair{dgstSHA1, "sha1"}, {dgstSHA256, "sha256"}}) {
    SCOPED_TRACE(nome);
    const std::string assinatura = ssl.CalcHash(dados, digest, outBinary, true);
    // An RSA signature is as long as the modulus, so 256 bytes mean a 2048-bit key. ASSERT stops
    // here, since the steps below would only repeat the failure on an unusable signature.
    ASSERT_EQ(assinatura.size(), 256u);
    test::WriteFile(dir / "sig.bin", assinatura);
    std::string saida;
    test::RunCommand(std::string("openssl dgst -") + nome + " -verify " +
                         (dir / "pub.pem").string() + " -signature " + (dir / "sig.bin").string() +
                         " " + (dir / "dados.bin").string(),
                     &saida);
    EXPECT_THAT(saida, testing::HasSubstr("Verified OK"));
    // The same key signs the same way: PKCS#1 v1.5 is deterministic.
    test::RunCommand(std::string("openssl dgst -") + nome + " -sign " + cert.keyPem.string() + " " +
                         (dir / "dados.bin").string() + " | openssl base64 -A",
                     &saida);
    // The Base64 text is compared directly, which works only because the padding has no random
    // part. A scheme such as PSS would give a different signature on each call.
    EXPECT_EQ(ssl.CalcHash(dados, digest, outBase64, true), saida);

    EXPECT_TRUE(ssl.ValidarHash(dados, digest, assinatura, true));
    // One added space must be enough to refuse the signature.
    EXPECT_FALSE(ssl.ValidarHash(dados + " ", digest, assinatura, true));
  }
}

// Follows a certificate through the store: import, listing, finding by serial number, export and
// choice by a handler. Two certificates with different passwords make it visible when the wrong
// one is used.
TEST_F(TDFeSSLTest, StoreListsWithoutPasswordAndFindsByTypedSerial) {
  const auto a = MakeTestCertificate(dir / "made", {}, "a");
  TestCertificateOptions optionsB;
  optionsB.subject = "/C=BR/O=ICP-Brasil/CN=OUTRA EMPRESA:11444777000161";
  optionsB.serial = "0x0C0FFEE0";
  optionsB.password = "pin-b";
  const auto b = MakeTestCertificate(dir / "made", optionsB, "b");
  EXPECT_EQ(Crypt().ImportarPFX(ReadFile(a.pfx), a.password), "1AAED8AB5E176874");
  // The import returns the serial number as the store knows it, in upper case and with its leading
  // zero. Dropping that zero would give "C0FFEE0", which no longer matches.
  EXPECT_EQ(Crypt().ImportarPFX(ReadFile(b.pfx), b.password), "0C0FFEE0");
  EXPECT_THAT([&] { Crypt().ImportarPFX(ReadFile(b.pfx), "errada"); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("PFXDataToCertContextWinApi: Senha informada está errada")));

  ssl.LerCertificadosStore();
  // ASSERT guards the indexing below. The refused import added no entry, so there are still two.
  ASSERT_EQ(ssl.ListaCertificados().Count(), 2u);
  const TDadosCertificado& primeiro = ssl.ListaCertificados()[0];
  // The certificate imported second is listed first, so callers must not take the position in the
  // list for the order of import.
  EXPECT_EQ(primeiro.NumeroSerie, "0C0FFEE0");
  EXPECT_EQ(primeiro.RazaoSocial, "OUTRA EMPRESA");
  EXPECT_EQ(primeiro.CNPJ, "11444777000161");
  // Names, numbers and end of validity are available though no password was set on this facade, so
  // a choice can be offered before asking for one.
  EXPECT_NE(primeiro.DataVenc, 0);
  EXPECT_EQ(ssl.ListaCertificados()[1].CNPJ, "11222333000181");
  // Listing only reads; it must not mark any certificate as loaded.
  EXPECT_FALSE(ssl.CertificadoLido());

  ssl.SetNumeroSerie("0c 0f fe e0");
  ssl.SetSenha("pin-b");
  // This getter performs the load, by the typed number and the password set just above.
  EXPECT_EQ(ssl.CertRazaoSocial(), "OUTRA EMPRESA");
  EXPECT_NE(ssl.CertContextWinApi(), nullptr);

  // A certificate of the store exports as a PFX under the password, which openssl reads.
  test::WriteFile(dir / "export.pfx", ssl.SSLCryptClass().CertPFXData());
  std::string serial;
  test::RunCommand("openssl pkcs12 -in " + (dir / "export.pfx").string() +
                       " -passin pass:pin-b -nodes | openssl x509 -noout -serial",
                   &serial);
  // RunCommand keeps the newline that openssl prints, so it belongs to the expected text.
  EXPECT_EQ(serial, "serial=0C0FFEE0\n");

  // The operator's choice, through the screen's handler.
  ssl.OnSelecionarCertificado = [](const TListaCertificados& lista, const std::string& titulo,
                                   const std::string& texto) {
    EXPECT_EQ(titulo, "Selecione um Certificado");
    EXPECT_EQ(texto, "Selecione o Certificado que deseja utilizar:");
    // The handler answers with a serial number, not a position. Entry 1 is the first imported
    // certificate, while the other one is still selected at this moment.
    return lista[1].NumeroSerie;
  };
  // Set before the choice because SelecionarCertificado also loads what was chosen, and the
  // password held until now belongs to the other certificate.
  ssl.SetSenha(a.password);
  EXPECT_EQ(ssl.SelecionarCertificado(), "1AAED8AB5E176874");
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertCNPJ(), "11222333000181");
}

// The RSA signature openssl makes of the bytes with that key, in Base64.
std::string AssinaturaOpenssl(const TempDir& dir, const std::filesystem::path& chave,
                              const std::string& dados) {
  // The data goes through a file that each call overwrites. SHA-1 is fixed, so results can only be
  // compared with CalcHash under dgstSHA1.
  test::WriteFile(dir / "dados-assinados.bin", dados);
  std::string saida;
  test::RunCommand("openssl dgst -sha1 -sign " + chave.string() + " " +
                       (dir / "dados-assinados.bin").string() + " | openssl base64 -A",
                   &saida);
  return saida;
}

// Each signature check unloads the certificate and the next signing loads it again: the load
// is done anew (the data forgotten, the password and the file checked again) without decoding
// the same PKCS#12 again, so the same key object comes back.
TEST_F(TDFeSSLTest, ACertificateLoadedAgainIsCheckedAgainButNotDecodedAgain) {
  const auto a = MakeTestCertificate(dir / "made", {}, "a");
  const std::string serie = Crypt().ImportarPFX(ReadFile(a.pfx), a.password);
  ssl.SetNumeroSerie(serie);
  ssl.SetSenha(a.password);
  // The address of the key is kept as the mark of identity: getting the same address after a
  // reload shows that the decoded key was reused.
  const CertificateKey* chave = ssl.CertContextWinApi();
  ASSERT_NE(chave, nullptr);

  ssl.DescarregarCertificado();
  EXPECT_FALSE(ssl.CertificadoLido());
  // Unloading clears the certificate's data as well as the flag, so the data read later must come
  // from the new load.
  EXPECT_TRUE(ssl.DadosCertificado().NumeroSerie.empty());
  EXPECT_EQ(ssl.CertContextWinApi(), chave);
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertRazaoSocial(), "EMPRESA TESTE");

  // Another password is refused although the key is at hand.
  ssl.SetSenha("errada");
  // Reuse must depend on the password. If the kept key were returned for the serial number alone,
  // the load below would succeed with a wrong one.
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_THAT([&] { ssl.CarregarCertificado(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("PFXDataToCertContextWinApi: Senha informada está errada")));

  // The certificate imported again, renewed with another key and password: the old password no
  // longer opens it, and the new key signs.
  TestCertificateOptions renovado;
  renovado.password = "nova";
  const auto b = MakeTestCertificate(dir / "made", renovado, "b");
  // Both certificates are made with the default serial number, so the import returns the same one
  // and the selection made earlier now leads to the new file. The reuse must therefore also notice
  // that the stored bytes changed.
  EXPECT_EQ(Crypt().ImportarPFX(ReadFile(b.pfx), b.password), serie);
  ssl.SetSenha(a.password);
  EXPECT_THAT([&] { ssl.CarregarCertificado(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("PFXDataToCertContextWinApi: Senha informada está errada")));
  ssl.SetSenha(b.password);
  const std::string dados = "<infNFe Id=\"NFe1\"/>";
  // RSA signatures of this kind are deterministic, so equality with the one made by the new key
  // file proves that the old key is no longer in use.
  EXPECT_EQ(ssl.CalcHash(dados, dgstSHA1, outBase64, true), AssinaturaOpenssl(dir, b.keyPem, dados));

  // The same for PFX bytes given directly.
  ssl.SetDadosPFX(ReadFile(a.pfx));
  ssl.SetSenha(a.password);
  const CertificateKey* deDados = ssl.CertContextWinApi();
  ssl.DescarregarCertificado();
  EXPECT_EQ(ssl.CertContextWinApi(), deDados);
  EXPECT_EQ(ssl.CalcHash(dados, dgstSHA1, outBase64, true), AssinaturaOpenssl(dir, a.keyPem, dados));
  // Only the bytes change; the password is still that of the first file, so the load must fail
  // instead of falling back on the key it opened before.
  ssl.SetDadosPFX(ReadFile(b.pfx));
  EXPECT_THAT([&] { ssl.CarregarCertificado(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("PFXDataToCertContextWinApi: Senha informada está errada")));
}

// Only the root, the first eight digits, has to agree, so one certificate serves all branches of a
// company. Punctuation in the document's number is ignored.
TEST_F(TDFeSSLTest, ValidarCNPJCertificadoComparesTheCompanyRoot) {
  const auto cert = MakeTestCertificate(dir / "made");  // CNPJ 11222333000181
  ssl.SetDadosPFX(ReadFile(cert.pfx));
  ssl.SetSenha(cert.password);
  // 11222333000262: branch 0002 of the same root; check digits by hand:
  // 1·5+1·4+2·3+2·2+2·9+3·8+3·7+3·6+0+0+0+2·2 = 104, 104 mod 11 = 5 -> 6;
  // 1·6+1·5+2·4+2·3+2·2+3·9+3·8+3·7+0+0+0+2·3+6·2 = 119, 119 mod 11 = 9 -> 2.
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11.222.333/0002-62"));
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("12345678909"));  // a CPF is not checked
  // An empty number passes, like a CPF: the comparison is made only for a CNPJ.
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado(""));
  EXPECT_THAT([&] { ssl.ValidarCNPJCertificado("11444777000161"); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("O CNPJ do Documento (11.444.777/0001-61) é diferente do CNPJ do "
                        "Certificado Digital (11.222.333/0001-81)")));
  // The root agrees with the certificate, but the check digits should be 81: 102 mod 11 = 3 gives
  // 8, and 120 mod 11 = 10 gives 1. The number is therefore checked for validity before the roots
  // are compared.
  EXPECT_THAT([&] { ssl.ValidarCNPJCertificado("11222333000182"); },
              ThrowsMessage<EZeltDFeException>(StrEq("Erro CNPJ Documento: CNPJ inválido.")));
}

// A document that passed is judged again when the certificate changes: another company's
// certificate refuses it, and its own passes it again.
TEST_F(TDFeSSLTest, ADocumentThatPassedIsJudgedAgainUnderAnotherCertificate) {
  const auto propria = MakeTestCertificate(dir / "propria");  // CNPJ 11222333000181
  TestCertificateOptions outra;
  outra.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=OUTRA EMPRESA:11444777000161";
  const auto alheia = MakeTestCertificate(dir / "alheia", outra, "alheia");
  // Switches the certificate by replacing the bytes and then the password; the load follows at the
  // next use.
  const auto usar = [&](const test::TestCertificate& c) {
    ssl.SetDadosPFX(ReadFile(c.pfx));
    ssl.SetSenha(c.password);
  };
  usar(propria);
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11222333000181"));
  // The same document a second time under the same certificate, so that an accepted result has had
  // the chance to be remembered before the certificate is changed.
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11222333000181"));
  usar(alheia);
  // Loads the other certificate and makes sure its number was read; otherwise the refusal below
  // could have another cause.
  ASSERT_EQ(ssl.CertCNPJ(), "11444777000161");
  EXPECT_THAT([&] { ssl.ValidarCNPJCertificado("11222333000181"); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("O CNPJ do Documento (11.222.333/0001-81) é diferente do CNPJ do "
                        "Certificado Digital (11.444.777/0001-61)")));
  usar(propria);
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11222333000181"));
}

// The holder's CNPJ is read from the ICP-Brasil field (otherName 2.16.76.1.3.3) and, failing
// that, from the common name "NAME:CNPJ"; both certificates made here by openssl.
TEST_F(TDFeSSLTest, TheIcpBrasilFieldComesBeforeTheCommonName) {
  const struct {
    const char* cn;
    const char* cnpj;
    const char* esperado;
  } casos[] = {
      {"LOJA EXEMPLO:06157250000116", "", "06157250000116"},
      {"LOJA EXEMPLO", "06157250000116", "06157250000116"},
      // Another valid CNPJ in the name: the field of the certificate authority rules.
      {"LOJA EXEMPLO:11444777000161", "06157250000116", "06157250000116"},
  };
  // Gives the files of each row their own name within the shared directory.
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cn);
    TestCertificateOptions options;
    options.subject = std::string("/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=") + c.cn;
    options.otherNameCNPJ = c.cnpj;
    const auto cert = MakeTestCertificate(dir / "made", options, "icp" + std::to_string(n++));
    ssl.SetDadosPFX(ReadFile(cert.pfx));
    ssl.SetSenha(cert.password);
    EXPECT_EQ(ssl.CertCNPJ(), c.esperado);
  }
}

// A certificate that names no CNPJ of its own: the document's issuer is compared with the
// company's CNPJ the application gives, by the company root, and the refusal names both.
TEST_F(TDFeSSLTest, WithoutTheCertificatesCnpjTheDocumentIsComparedWithTheCompanys) {
  TestCertificateOptions options;
  options.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=LOJA SEM NUMERO";
  const auto cert = MakeTestCertificate(dir / "made", options, "semnumero");
  ssl.SetDadosPFX(ReadFile(cert.pfx));
  ssl.SetSenha(cert.password);
  // The premise of the test: neither the name nor an alternative name supplies a number. ASSERT is
  // used because the remaining checks mean nothing otherwise.
  ASSERT_EQ(ssl.CertCNPJ(), "");
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11222333000181")) << "no company CNPJ: no check";
  // Given with punctuation, while the documents below use plain digits, so both sides have to be
  // reduced to digits before the roots are compared.
  ssl.CNPJEmpresa = "06.157.250/0001-16";
  EXPECT_THAT([&] { ssl.ValidarCNPJCertificado("11222333000181"); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("O CNPJ do Documento (11.222.333/0001-81) é diferente do CNPJ da empresa "
                        "nas configurações (06.157.250/0001-16); o Certificado Digital não informa "
                        "o seu CNPJ")));
  // Branch 0002 of the same root; check digits by hand:
  // 0·5+6·4+1·3+5·2+7·9+2·8+5·7+0+0+0+0+2·2 = 155, 155 mod 11 = 1 -> 0;
  // 0·6+6·5+1·4+5·3+7·2+2·9+5·8+0+0+0+0+2·3+0·2 = 127, 127 mod 11 = 6 -> 5.
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("06157250000205"));
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("06157250000116"));
  // A certificate with its own CNPJ is compared with it, not with the company's.
  const auto proprio = MakeTestCertificate(dir / "made");  // CNPJ 11222333000181
  ssl.SetDadosPFX(ReadFile(proprio.pfx));
  ssl.SetSenha(proprio.password);
  // CNPJEmpresa still holds the other company's number, 06157250, so this passes only if the
  // certificate's own number takes precedence.
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11222333000181"));
}

// A public certificate gives holder data and can check signatures, but it never counts as loaded,
// because that state means a certificate ready to sign.
TEST_F(TDFeSSLTest, CarregarCertificadoPublicoReadsDataWithoutLoading) {
  const auto cert = MakeTestCertificate(dir / "made");
  ssl.SetDadosPFX(ReadFile(cert.pfx));
  ssl.SetSenha(cert.password);
  ssl.CarregarCertificado();
  // Even an empty text unloads the current certificate before answering false, so a caller cannot
  // go on with the old key after a failed call.
  EXPECT_FALSE(ssl.CarregarCertificadoPublico(""));
  EXPECT_FALSE(ssl.CertificadoLido());

  std::string der64;
  test::RunCommand(
      "openssl x509 -outform DER -in " + cert.certPem.string() + " | openssl base64 -A", &der64);
  EXPECT_TRUE(ssl.CarregarCertificadoPublico(der64));
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.DadosCertificado().RazaoSocial, "EMPRESA TESTE");
  // The type stays unknown, unlike the tpcA1 obtained when the same certificate is loaded from its
  // PFX.
  EXPECT_EQ(ssl.DadosCertificado().Tipo, tpcDesconhecido);

  // A signature checks against the public certificate alone.
  const std::string assinatura = [&] {
    // A separate facade signs, and it is gone before the check, so ssl has only the public
    // certificate to verify with.
    TDFeSSL outro;
    outro.SetSSLCryptLib(cryWinCrypt);
    outro.SetDadosPFX(ReadFile(cert.pfx));
    outro.SetSenha(cert.password);
    return outro.CalcHash("dados", dgstSHA256, outBinary, true);
  }();
  EXPECT_TRUE(ssl.ValidarHash("dados", dgstSHA256, assinatura, true));
  // Text that holds no certificate is answered with false and not with an exception.
  EXPECT_FALSE(ssl.CarregarCertificadoPublico("bm90IGEgY2VydGlmaWNhdGU="));
}

// Uses a software token in place of a smart card. The key stays inside the token, so signing goes
// through the PKCS#11 module and exporting must fail.
TEST_F(TDFeSSLTest, TokenCertificateSignsAndAWrongPinIsForgotten) {
  const auto cert = MakeTestCertificate(dir / "made");
  const std::string modulo = test::MakeSoftHsmToken(dir / "hsm", cert, "1234");
  // An empty module path means the tools are absent, and the test is skipped instead of failing on
  // such a machine.
  if (modulo.empty()) GTEST_SKIP() << "SoftHSM2 or pkcs11-tool not installed";
  ssl.ModuloPKCS11 = modulo;
  // Nothing was imported into the store, so this number can only be found on the token.
  ssl.SetNumeroSerie(ValueAfterEquals(OpensslX509(cert.certPem, "-serial")));

  ssl.SetSenha("9999");
  EXPECT_THAT([&] { ssl.CarregarCertificado(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("O cartão não pode ser acessado porque o PIN errado foi apresentado.")));
  // The wrong PIN is erased, so a later load cannot present it again by itself; tokens commonly
  // lock after a few wrong attempts.
  EXPECT_EQ(ssl.Senha(), "");
  EXPECT_FALSE(ssl.CertificadoLido());

  ssl.SetSenha("1234");
  // Loads again with the right PIN. The type A3 tells a token certificate from the A1 of a file.
  EXPECT_EQ(ssl.CertTipo(), tpcA3);
  EXPECT_EQ(ssl.CertCNPJ(), "11222333000181");
  const std::string assinatura = ssl.CalcHash("dados", dgstSHA256, outBinary, true);
  EXPECT_TRUE(ssl.ValidarHash("dados", dgstSHA256, assinatura, true));
  EXPECT_THAT([&] { ssl.SSLCryptClass().CertPFXData(); },
              ThrowsMessage<EZeltDFeExceptionNoPrivateKey>(
                  StrEq("Certificado não permite Exportar Chave Privada.")));

  ssl.LerCertificadosStore();
  // With no imports in the store, the one entry comes from the token: the listing joins both
  // places.
  ASSERT_EQ(ssl.ListaCertificados().Count(), 1u);
  EXPECT_EQ(ssl.ListaCertificados()[0].RazaoSocial, "EMPRESA TESTE");
}

// Shows that Enviar takes the lock returned by EnvioLock: while the test holds it, a send from
// another thread has to wait.
TEST(TDFeSSL, SendsHoldTheSendLock) {
  TDFeSSL ssl;
  std::atomic<bool> terminou = false;
  // Needs no lock of its own: the worker writes it, and this thread reads it only after join. The
  // flag is read while the worker runs and is therefore atomic.
  std::string erro;
  std::unique_lock<std::mutex> ocupado(ssl.EnvioLock());
  std::thread envio([&] {
    try {
      ssl.Enviar("<a/>", "https://127.0.0.1/", "");
    } catch (const EZeltDFeException& e) {
      // The refusal has to be caught inside the worker, since an exception leaving a thread's
      // function ends the whole program.
      erro = e.what();
    }
    terminou = true;
  });
  // Without the lock the base class would refuse almost at once, and the flag would be set well
  // within this time. A worker that starts late also leaves the flag false, so a slow machine does
  // not make the test fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(terminou);  // waiting for the lock
  // Must come before join, or the worker would wait for the lock and this thread for the worker,
  // forever.
  ocupado.unlock();
  envio.join();
  EXPECT_EQ(erro, "Método \"Enviar\" não implementado em: TDFeSSLHttpClass");
}

// With TimeOutPorThread the send runs in a worker, and its exception has to be carried back to the
// caller. The prefix shows that it came that way.
TEST(TDFeSSL, SendByThreadReportsTheWorkersFailure) {
  TDFeSSL ssl;
  ssl.TimeOutPorThread = true;
  EXPECT_THAT(
      [&] { ssl.Enviar("<a/>", "https://127.0.0.1/", ""); },
      ThrowsMessage<EZeltDFeException>(StrEq(
          "Erro na thread de envio: Método \"Enviar\" não implementado em: TDFeSSLHttpClass")));
  // An empty message is refused with a text of its own and without the prefix for failures of the
  // worker.
  EXPECT_THAT([&] { ssl.Enviar("", "https://127.0.0.1/", ""); },
              ThrowsMessage<EZeltDFeException>(StrEq("TDFeSendThread, parâmetros inválidos")));
}

TEST(TDFeSSL, AntesDeAssinarMaySignInsteadOfTheSigner) {
  TDFeSSL ssl;
  // The handler receives the XML by reference. Whether it changed the text is what decides if the
  // signer is still called, so it signs by altering the string and declines by leaving it as it
  // is.
  ssl.AntesDeAssinar = [](std::string& xml, const std::string& docElement,
                          const std::string& infElement, const std::string&, const std::string&,
                          const std::string&) {
    if (docElement == "NFe" && infElement == "infNFe") xml += "<!--assinado-->";
  };
  EXPECT_EQ(ssl.Assinar("<NFe/>", "NFe", "infNFe"), "<NFe/><!--assinado-->");
  // An unchanged text goes on to the signer (here the base one, which refuses).
  EXPECT_THROW(ssl.Assinar("<evento/>", "evento", "infEvento"), EZeltDFeException);

  // Starts with text in it to show that Validar clears the message even when it ends with an
  // exception, so an old message cannot be taken for the result of this call.
  std::string msg = "antes";
  EXPECT_THAT([&] { ssl.Validar("<a/>", "", msg); },
              ThrowsMessage<EZeltDFeException>(StrEq("Arquivo de Schema não especificado")));
  EXPECT_EQ(msg, "");
  // A schema path that is given but does not exist is a different error from a missing path, and
  // its text puts the path on a line of its own between CR LF pairs.
  EXPECT_THAT(
      [&] { ssl.Validar("<a/>", "/nao/existe.xsd", msg); },
      ThrowsMessage<EZeltDFeException>(StrEq("Arquivo \r\n/nao/existe.xsd\r\nNão encontrado")));
}

}  // namespace
}  // namespace jox
