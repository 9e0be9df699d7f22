#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/CertificateError.h"
#include "platform/CertificateStorePkcs11.h"
#include "platform/CertificateStorePkcs12.h"
#include "platform/CoreDumps.h"
#include "platform/CryptoDigest.h"
#include "platform/Hash.h"
#include "platform/X509Info.h"
#include "support/ProcessoDeTeste.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

// Every file made and every mode changed under one folder, as the calls the process makes
// give them: what a file's mode was when it came to exist.
namespace observados {

struct Chamada {
  std::string funcao;
  std::string caminho;
  int opcoes = 0;
  mode_t modo = 0;
};

std::mutex mutex;
std::string pasta;  // empty: nothing observed
std::vector<Chamada> chamadas;

void Anotar(const char* funcao, const std::string& caminho, int opcoes, mode_t modo) {
  std::lock_guard<std::mutex> trava(mutex);
  if (pasta.empty() || caminho.rfind(pasta, 0) != 0) return;
  chamadas.push_back({funcao, caminho, opcoes, modo});
}

std::string DoDescritor(int fd) {
  char destino[4096] = {};
  const std::string proprio = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proprio.c_str(), destino, sizeof destino - 1);
  return n > 0 ? std::string(destino, static_cast<std::size_t>(n)) : std::string();
}

mode_t Modo(int opcoes, va_list& resto) {
  return (opcoes & O_CREAT) != 0 || (opcoes & O_TMPFILE) == O_TMPFILE ? va_arg(resto, mode_t) : 0;
}

}  // namespace observados

extern "C" int open(const char* caminho, int opcoes, ...) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open"));
  va_list resto;
  va_start(resto, opcoes);
  const mode_t modo = observados::Modo(opcoes, resto);
  va_end(resto);
  if ((opcoes & O_CREAT) != 0) observados::Anotar("open", caminho, opcoes, modo);
  return real(caminho, opcoes, modo);
}
extern "C" int open64(const char* caminho, int opcoes, ...) __attribute__((alias("open")));

extern "C" int openat(int pasta, const char* caminho, int opcoes, ...) {
  static const auto real =
      reinterpret_cast<int (*)(int, const char*, int, ...)>(::dlsym(RTLD_NEXT, "openat"));
  va_list resto;
  va_start(resto, opcoes);
  const mode_t modo = observados::Modo(opcoes, resto);
  va_end(resto);
  if ((opcoes & O_CREAT) != 0) observados::Anotar("openat", caminho, opcoes, modo);
  return real(pasta, caminho, opcoes, modo);
}
extern "C" int openat64(int pasta, const char* caminho, int opcoes, ...)
    __attribute__((alias("openat")));

extern "C" int chmod(const char* caminho, mode_t modo) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, mode_t)>(::dlsym(RTLD_NEXT, "chmod"));
  observados::Anotar("chmod", caminho, 0, modo);
  return real(caminho, modo);
}

extern "C" int fchmod(int fd, mode_t modo) {
  static const auto real = reinterpret_cast<int (*)(int, mode_t)>(::dlsym(RTLD_NEXT, "fchmod"));
  observados::Anotar("fchmod", observados::DoDescritor(fd), 0, modo);
  return real(fd, modo);
}

extern "C" int fchmodat(int pasta, const char* caminho, mode_t modo, int opcoes) {
  static const auto real =
      reinterpret_cast<int (*)(int, const char*, mode_t, int)>(::dlsym(RTLD_NEXT, "fchmodat"));
  observados::Anotar("fchmodat", caminho, 0, modo);
  return real(pasta, caminho, modo, opcoes);
}

namespace jox {
namespace {

using test::MakeTestCertificate;
using test::OpensslX509;
using test::ReadFile;
using test::TempDir;
using test::TestCertificateOptions;
using test::WriteFile;
using CertErrorKind = CertificateError::Kind;

// "serial=1A2B" -> "1A2B"
std::string After(const std::string& text, const std::string& prefix) {
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  return text.substr(prefix.size());
}

std::optional<CertErrorKind> KindOfFailure(const std::function<void()>& action) {
  try {
    action();
  } catch (const CertificateError& e) {
    return e.kind();
  }
  return std::nullopt;
}

// The signature checked by the openssl command over the data itself.
bool OpensslVerifies(const TempDir& dir, const std::filesystem::path& certPem,
                     const std::string& digestName, const std::string& data,
                     const std::string& signature) {
  WriteFile(dir / "data.bin", data);
  WriteFile(dir / "sig.bin", signature);
  test::RunCommand("openssl x509 -pubkey -noout -in " + certPem.string() + " > " +
                   (dir / "pub.pem").string());
  std::string output;
  const int status = test::RunCommand(
      "openssl dgst -" + digestName + " -verify " + (dir / "pub.pem").string() + " -signature " +
          (dir / "sig.bin").string() + " " + (dir / "data.bin").string(),
      &output);
  return status == 0 && output.find("Verified OK") != std::string::npos;
}

TEST(CertificateStore, OpensAesAndRc2Pkcs12AndSignsWithItsKey) {
  const struct {
    bool legacyRc2;
    DigestKind kind;
    const char* digestName;
  } casos[] = {{false, DigestKind::Sha256, "sha256"}, {true, DigestKind::Sha1, "sha1"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digestName);
    TempDir dir;
    TestCertificateOptions options;
    options.legacyRc2 = c.legacyRc2;
    const auto cert = MakeTestCertificate(dir.path(), options);
    if (c.legacyRc2) {
      // The file really uses RC2: the openssl command needs its legacy provider to list it.
      std::string info;
      test::RunCommand("openssl pkcs12 -info -noout -legacy -passin pass:" + cert.password +
                           " -in " + cert.pfx.string(),
                       &info);
      ASSERT_THAT(info, testing::HasSubstr("RC2"));
    }
    auto key = OpenPkcs12(ReadFile(cert.pfx), cert.password);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->OnHardware());
    ASSERT_EQ(key->Chain().size(), 1u);  // the CA
    EXPECT_EQ(X509SerialHex(key->Certificate()),
              After(OpensslX509(cert.certPem, "-serial"), "serial="));

    const std::string data = "<infNFe Id=\"NFe1\">teste</infNFe>";
    const std::string signature = key->SignDigest(c.kind, ComputeDigest(c.kind, data));
    EXPECT_EQ(signature.size(), 256u);  // 2048-bit key
    EXPECT_TRUE(OpensslVerifies(dir, cert.certPem, c.digestName, data, signature));
    EXPECT_TRUE(
        VerifyDigestSignature(key->Certificate(), c.kind, ComputeDigest(c.kind, data), signature));
    EXPECT_FALSE(VerifyDigestSignature(key->Certificate(), c.kind,
                                       ComputeDigest(c.kind, data + "x"), signature));
  }
}

// Checks follow one another with two companies' keys and two digests mixed: each signature holds
// only under the key and the digest that made it, whichever key or digest was checked before.
TEST(CertificateStore, ASignatureIsCheckedWithItsOwnKeyWhateverWasCheckedBefore) {
  TempDir dirA, dirB;
  const auto certA = MakeTestCertificate(dirA.path());
  TestCertificateOptions outra;
  outra.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=OUTRA EMPRESA:11444777000161";
  outra.serial = "0x0102030405060708";
  const auto certB = MakeTestCertificate(dirB.path(), outra);
  auto keyA = OpenPkcs12(ReadFile(certA.pfx), certA.password);
  auto keyB = OpenPkcs12(ReadFile(certB.pfx), certB.password);
  ASSERT_NE(keyA, nullptr);
  ASSERT_NE(keyB, nullptr);
  const std::string data = "<infNFe Id=\"NFe1\">teste</infNFe>";
  const std::string sha1 = ComputeDigest(DigestKind::Sha1, data);
  const std::string sha256 = ComputeDigest(DigestKind::Sha256, data);
  const std::string porA1 = keyA->SignDigest(DigestKind::Sha1, sha1);
  const std::string porB1 = keyB->SignDigest(DigestKind::Sha1, sha1);
  const std::string porA256 = keyA->SignDigest(DigestKind::Sha256, sha256);
  const struct {
    X509* certificado;
    DigestKind kind;
    const std::string* digest;
    const std::string* assinatura;
    bool vale;
  } passos[] = {
      {keyA->Certificate(), DigestKind::Sha1, &sha1, &porA1, true},
      {keyB->Certificate(), DigestKind::Sha1, &sha1, &porA1, false},
      {keyB->Certificate(), DigestKind::Sha1, &sha1, &porB1, true},
      {keyA->Certificate(), DigestKind::Sha1, &sha1, &porB1, false},
      {keyA->Certificate(), DigestKind::Sha256, &sha256, &porA256, true},
      {keyA->Certificate(), DigestKind::Sha1, &sha1, &porA256, false},
      {keyA->Certificate(), DigestKind::Sha256, &sha256, &porA1, false},
      {keyA->Certificate(), DigestKind::Sha1, &sha1, &porA1, true},
  };
  for (std::size_t i = 0; i < std::size(passos); ++i) {
    SCOPED_TRACE(i);
    const auto& p = passos[i];
    EXPECT_EQ(VerifyDigestSignature(p.certificado, p.kind, *p.digest, *p.assinatura), p.vale);
    EXPECT_EQ(OpensslVerifies(dirA,
                              p.certificado == keyA->Certificate() ? certA.certPem : certB.certPem,
                              p.kind == DigestKind::Sha1 ? "sha1" : "sha256", data,
                              *p.assinatura),
              p.vale);
  }
  // A key let go while its checks are kept: the next key checks its own signatures only.
  keyB.reset();
  auto keyB2 = OpenPkcs12(ReadFile(certB.pfx), certB.password);
  EXPECT_TRUE(VerifyDigestSignature(keyB2->Certificate(), DigestKind::Sha1, sha1, porB1));
  EXPECT_FALSE(VerifyDigestSignature(keyB2->Certificate(), DigestKind::Sha1, sha1, porA1));
}

TEST(CertificateStore, Pkcs12FailuresAreToldApart) {
  TempDir dir;
  const auto cert = MakeTestCertificate(dir.path());
  const std::string pfx = ReadFile(cert.pfx);
  EXPECT_EQ(KindOfFailure([&] { OpenPkcs12(pfx, "errada"); }), CertErrorKind::WrongPassword);
  EXPECT_EQ(KindOfFailure([&] { OpenPkcs12("isto não é um PKCS#12", "x"); }), CertErrorKind::NotPkcs12);

  // A PKCS#12 with the certificate alone has no key to sign with.
  const auto onlyCert = dir / "only-cert.pfx";
  ASSERT_EQ(test::RunCommand("openssl pkcs12 -export -nokeys -in " + cert.certPem.string() +
                             " -passout pass:abc -out " + onlyCert.string()),
            0);
  EXPECT_EQ(KindOfFailure([&] { OpenPkcs12(ReadFile(onlyCert), "abc"); }), CertErrorKind::NoPrivateKey);
}

TEST(CertificateStore, ReadsWhatOpensslPrints) {
  TempDir dir;
  TestCertificateOptions options;
  options.otherNamePessoa = "01011980123456789090000000000000000000000000";
  options.otherNameCNPJ = "11222333000181";
  const auto cert = MakeTestCertificate(dir.path(), options);
  X509Ptr x509 = ParseX509PemOrDer(ReadFile(cert.certPem));
  const X509Info info = ReadX509Info(x509.get());

  EXPECT_EQ(info.serialHex, After(OpensslX509(cert.certPem, "-serial"), "serial="));
  // OpenSSL's one-line form writes " = " where the X.500 string form writes "=".
  auto x500 = [](std::string text) {
    for (std::size_t p; (p = text.find(" = ")) != std::string::npos;) text.replace(p, 3, "=");
    return text;
  };
  EXPECT_EQ(info.subject, x500(After(OpensslX509(cert.certPem, "-subject"), "subject=")));
  EXPECT_EQ(info.subject,
            "C=BR, O=ICP-Brasil, OU=Certificado PJ A1, CN=EMPRESA TESTE:11222333000181");
  EXPECT_EQ(info.issuer, x500(After(OpensslX509(cert.certPem, "-issuer"), "issuer=")));

  // "sha1 Fingerprint=AB:CD:..." (the case of "sha1" differs between OpenSSL versions).
  std::string fingerprint = OpensslX509(cert.certPem, "-fingerprint -sha1");
  fingerprint = fingerprint.substr(fingerprint.find('=') + 1);
  fingerprint.erase(std::remove(fingerprint.begin(), fingerprint.end(), ':'), fingerprint.end());
  EXPECT_EQ(info.thumbprint, fingerprint);

  std::string epoch;
  test::RunCommand(
      "date -u -d \"" + After(OpensslX509(cert.certPem, "-enddate"), "notAfter=") + "\" +%s",
      &epoch);
  EXPECT_EQ(info.notAfter, std::stoll(epoch));

  const std::vector<X509OtherName> expected{{"2.16.76.1.3.1", options.otherNamePessoa},
                                            {"2.16.76.1.3.3", options.otherNameCNPJ}};
  EXPECT_EQ(info.otherNames, expected);
}

TEST(CertificateStore, SerialKeepsTheSignByteOfItsDerInteger) {
  // 0x8A... has its top bit set, so DER writes a 00 byte before it; the serial is written with
  // the bytes of the integer as stored, the form the certificate stores of Windows show.
  TempDir dir;
  TestCertificateOptions options;
  options.serial = "0x8A0B0C0D";
  const auto cert = MakeTestCertificate(dir.path(), options);
  X509Ptr x509 = ParseX509PemOrDer(ReadFile(cert.certPem));
  EXPECT_EQ(After(OpensslX509(cert.certPem, "-serial"), "serial="), "8A0B0C0D");
  EXPECT_EQ(X509SerialHex(x509.get()), "008A0B0C0D");
}

TEST(CertificateStore, FolderListsWithoutPasswordAndOpensWithIt) {
  TempDir dir;
  const auto a = MakeTestCertificate(dir / "made", {}, "a");
  TestCertificateOptions optionsB;
  optionsB.serial = "0x0B";
  optionsB.password = "outra";
  optionsB.legacyRc2 = true;
  const auto b = MakeTestCertificate(dir / "made", optionsB, "b");

  CertificateStorePkcs12 store(dir / "store");
  EXPECT_TRUE(store.List().empty());  // no folder yet
  EXPECT_EQ(store.Import(ReadFile(a.pfx), a.password), "1A2B3C4D5E6F7081");
  EXPECT_EQ(store.Import(ReadFile(b.pfx), b.password), "0B");
  EXPECT_EQ(KindOfFailure([&] { store.Import(ReadFile(a.pfx), "errada"); }), CertErrorKind::WrongPassword);

  // Store order is the order of the file names.
  const auto listed = store.List();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(X509SerialHex(listed[0].get()), "0B");
  EXPECT_EQ(X509SerialHex(listed[1].get()), "1A2B3C4D5E6F7081");
  EXPECT_TRUE(std::filesystem::exists(dir / "store" / "0B.p12"));

  auto key = store.Open("0B", "outra");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(X509SerialHex(key->Certificate()), "0B");
  EXPECT_NE(key->PrivateKey(), nullptr);
  EXPECT_EQ(store.Open("FFFF", "outra"), nullptr);
  EXPECT_EQ(KindOfFailure([&] { store.Open("0B", "errada"); }), CertErrorKind::WrongPassword);
}

TEST(CertificateStore, AKeptPkcs12IsGivenAgainOnlyForTheSameBytesAndPassword) {
  TempDir dir;
  const auto a = MakeTestCertificate(dir / "made", {}, "a");
  TestCertificateOptions renovado;  // the same serial number, another key and password
  renovado.password = "nova";
  const auto b = MakeTestCertificate(dir / "made", renovado, "b");
  Pkcs12Cache cache;
  CertificateStorePkcs12 store(dir / "store", &cache);
  const std::string serial = store.Import(ReadFile(a.pfx), a.password);

  const auto primeira = store.Open(serial, a.password);
  ASSERT_NE(primeira, nullptr);
  EXPECT_EQ(store.Open(serial, a.password), primeira);
  EXPECT_EQ(cache.Decoded(), 1);
  EXPECT_EQ(KindOfFailure([&] { store.Open(serial, "errada"); }), CertErrorKind::WrongPassword);
  EXPECT_EQ(KindOfFailure([&] { cache.Open(ReadFile(a.pfx), ""); }), CertErrorKind::WrongPassword);
  EXPECT_EQ(cache.Open(ReadFile(a.pfx), a.password), primeira);

  // The file replaced: decoded again, with its own password only.
  EXPECT_EQ(store.Import(ReadFile(b.pfx), b.password), serial);
  EXPECT_EQ(KindOfFailure([&] { store.Open(serial, a.password); }), CertErrorKind::WrongPassword);
  const auto segunda = store.Open(serial, b.password);
  ASSERT_NE(segunda, nullptr);
  EXPECT_NE(segunda, primeira);
  EXPECT_EQ(X509_cmp(segunda->Certificate(), ParseX509PemOrDer(ReadFile(b.certPem)).get()), 0);
  EXPECT_EQ(cache.Decoded(), 2);
}

TEST(CertificateStore, DefaultFolderFollowsXdgDataHome) {
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string savedData = oldData ? oldData : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";

  setenv("XDG_DATA_HOME", "/tmp/dados", 1);
  EXPECT_EQ(CertificateStorePkcs12::DefaultFolder(), "/tmp/dados/joxplau/certificados");
  setenv("HOME", "/home/operador", 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(CertificateStorePkcs12::DefaultFolder(),
            "/home/operador/.local/share/joxplau/certificados");
  setenv("XDG_DATA_HOME", "relativo", 1);  // ignored, as the XDG rules say
  EXPECT_EQ(CertificateStorePkcs12::DefaultFolder(),
            "/home/operador/.local/share/joxplau/certificados");

  if (oldData)
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST(CertificateStore, DigestsAgreeWithPublishedValues) {
  // RFC 1320 (MD4), RFC 1321 (MD5), FIPS 180 examples for "abc".
  const struct {
    DigestKind kind;
    const char* hex;
  } casos[] = {
      {DigestKind::Md4, "a448017aaf21d8525fc10ae87aa6729d"},
      {DigestKind::Md5, "900150983cd24fb0d6963f7d28e17f72"},
      {DigestKind::Sha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {DigestKind::Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.hex);
    DigestContext context(c.kind);
    context.Update("a");
    context.Update("bc");
    EXPECT_EQ(ToHex(context.Final()), c.hex);
  }
}

TEST(CertificateStore, TokenSignsAfterThePinAndRefusesAWrongOne) {
  TempDir dir;
  const auto cert = MakeTestCertificate(dir.path());
  const std::string module = test::MakeSoftHsmToken(dir.path(), cert, "1234");
  if (module.empty()) GTEST_SKIP() << "SoftHSM2 or pkcs11-tool not installed";

  CertificateStorePkcs11 store(module);
  const auto listed = store.List();
  ASSERT_EQ(listed.size(), 1u);
  const std::string serial = After(OpensslX509(cert.certPem, "-serial"), "serial=");
  EXPECT_EQ(X509SerialHex(listed[0].get()), serial);

  EXPECT_EQ(KindOfFailure([&] { store.Open(serial, "9999"); }), CertErrorKind::PinIncorrect);
  EXPECT_EQ(store.Open("FFFF", "1234"), nullptr);

  auto key = store.Open(serial, "1234");
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->OnHardware());
  ASSERT_NE(key->PrivateKey(), nullptr);
  const std::string data = "dados assinados no token";
  for (const auto& [kind, name] :
       {std::pair{DigestKind::Sha1, "sha1"}, {DigestKind::Sha256, "sha256"}}) {
    SCOPED_TRACE(name);
    const std::string signature = key->SignDigest(kind, ComputeDigest(kind, data));
    EXPECT_EQ(signature.size(), 256u);
    EXPECT_TRUE(OpensslVerifies(dir, cert.certPem, name, data, signature));
  }
  EXPECT_EQ(KindOfFailure([&] { key->ExportPkcs12("x"); }), CertErrorKind::KeyNotExportable);

  // Closing the last key logs the token out; without a PIN the certificate opens, its key not.
  key.reset();
  auto withoutPin = store.Open(serial, "");
  ASSERT_NE(withoutPin, nullptr);
  EXPECT_EQ(withoutPin->PrivateKey(), nullptr);
}

// The kept PKCS#12 holds the private key: its file is made readable and writable by its owner
// only at the very call that creates it, whatever the process's umask, and its mode is never
// changed afterwards (a file made at the umask's mode and narrowed later is readable between the
// two). The public copy beside it is made the same way.
TEST(CertificateStore, TheKeptPkcs12IsMadeOwnerOnlyFromItsCreation) {
  TempDir dir;
  const auto a = MakeTestCertificate(dir / "made", {}, "a");
  const std::filesystem::path pasta = dir / "store";
  std::filesystem::create_directories(pasta);
  const mode_t antes = ::umask(0);
  {
    std::lock_guard<std::mutex> trava(observados::mutex);
    observados::pasta = pasta.string() + "/";
    observados::chamadas.clear();
  }
  CertificateStorePkcs12 store(pasta);
  std::string serial;
  try {
    serial = store.Import(ReadFile(a.pfx), a.password);
  } catch (...) {
    ::umask(antes);
    throw;
  }
  ::umask(antes);
  std::vector<observados::Chamada> chamadas;
  {
    std::lock_guard<std::mutex> trava(observados::mutex);
    observados::pasta.clear();
    chamadas.swap(observados::chamadas);
  }
  ASSERT_EQ(serial, "1A2B3C4D5E6F7081");
  // One creation per file kept (the PKCS#12 and its public copy, each under a temporary name),
  // owner-only and refusing a name already there; no change of mode after it.
  ASSERT_EQ(chamadas.size(), 2u);
  for (const auto& c : chamadas) {
    SCOPED_TRACE(c.funcao + " " + c.caminho);
    EXPECT_THAT(c.funcao, testing::StartsWith("open"));
    EXPECT_EQ(c.modo & 07777, 0600);
    EXPECT_NE(c.opcoes & O_EXCL, 0);
  }
  struct stat st {};
  ASSERT_EQ(::stat((pasta / (serial + ".p12")).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600);
}

// The child of the test below, from a folder of its own (argumentos[2]): allows core files as far
// as its limit goes, opens the key of a PKCS#12 file (argumentos[0], its password argumentos[1]),
// tells the test what it saw (core files allowed and dumpable before the key, dumpable after it,
// core files allowed after it), and aborts.
int AbreAChaveEAborta(const std::vector<std::string>& argumentos) {
  rlimit permitido{};
  ::getrlimit(RLIMIT_CORE, &permitido);
  permitido.rlim_cur = permitido.rlim_max;
  const bool antes =
      ::setrlimit(RLIMIT_CORE, &permitido) == 0 && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
  if (::chdir(argumentos.at(2).c_str()) != 0) return 3;
  const auto chave = OpenPkcs12(ReadFile(argumentos.at(0)), argumentos.at(1));
  rlimit depois{};
  ::getrlimit(RLIMIT_CORE, &depois);
  const char estado[3] = {antes ? '1' : '0',
                          static_cast<char>('0' + ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)),
                          depois.rlim_cur == 0 && depois.rlim_max == 0 ? '0' : '1'};
  if (::write(3, estado, sizeof estado) != sizeof estado) return 4;
  ::signal(SIGABRT, SIG_DFL);
  ::raise(SIGABRT);
  return 5;
}
const bool kAbreAChaveEAborta = test::RegistrarPapel("abre-a-chave-e-aborta", AbreAChaveEAborta);

// Once a key is opened the process makes no core dump: it is not dumpable and its core-file
// limit is 0. A process that allows core files (its limit raised as far as it may go) opens a
// key and aborts: the kernel writes no core file and says none was dumped.
TEST(CertificateStore, AProcessHoldingAKeyMakesNoCoreDump) {
  rlimit limite{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &limite), 0);
  if (limite.rlim_max == 0)
    GTEST_SKIP() << "core files are forbidden to this process already (an earlier test of this "
                    "process opened a key: ctest runs each test in a process of its own)";
  TempDir dir;
  const auto a = MakeTestCertificate(dir / "made", {}, "a");
  const std::filesystem::path onde = dir / "cwd";
  std::filesystem::create_directories(onde);
  test::ProcessoDeTeste filho = test::ProcessoDeTeste::Papel(
      "abre-a-chave-e-aborta", {a.pfx.string(), a.password, onde.string()});
  const std::string estado = filho.lerAteOFim();
  const int status = filho.esperar();
  ASSERT_EQ(estado.size(), 3u) << status;
  EXPECT_EQ(estado[0], '1') << "the child could not allow core files before the key";
  EXPECT_EQ(estado[1], '0') << "still dumpable with a key open";
  EXPECT_EQ(estado[2], '0') << "core files still allowed with a key open";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_FALSE(WCOREDUMP(status));
  std::vector<std::string> deixados;
  for (const auto& e : std::filesystem::directory_iterator(onde))
    deixados.push_back(e.path().filename().string());
  EXPECT_THAT(deixados, testing::IsEmpty());
}

}  // namespace
}  // namespace jox
