#pragma once

#include <filesystem>
#include <string>

namespace jox::test {

// What a test certificate is made of. The defaults give a company certificate in the
// ICP-Brasil form, common name "NAME:CNPJ".
struct TestCertificateOptions {
  std::string subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE:11222333000181";
  std::string serial = "0x1A2B3C4D5E6F7081";  // as `openssl x509 -set_serial` takes it
  // When not empty, otherName entries of the subject-alternative-name extension, as OCTET
  // STRINGs: 2.16.76.1.3.3 (the company's CNPJ) and 2.16.76.1.3.1 (a person's data, whose
  // characters 9 to 19 are the CPF).
  std::string otherNameCNPJ;
  std::string otherNamePessoa;
  std::string password = "senha123";
  bool legacyRc2 = false;  // PKCS#12 encrypted with RC2-40 and 3DES, as older tools make it
  int days = 365;
  int bits = 2048;
};

struct TestCertificate {
  std::filesystem::path pfx;      // key, certificate and CA certificate, under `password`
  std::filesystem::path certPem;  // the certificate alone
  std::filesystem::path keyPem;   // its private key, unencrypted
  std::filesystem::path caPem;    // the CA that issued it
  std::string password;
};

// Makes, with the openssl command, a test CA in `folder` (once: later calls reuse it; subject
// "/C=BR/O=ICP-Brasil/OU=Secretaria da Receita Federal do Brasil - RFB/CN=AC TESTE RFB G5")
// and a certificate issued by it, written as `<name>.pfx`, `<name>.pem` and `<name>.key`.
// Fails the calling test (ADD_FAILURE) and throws when a command fails.
TestCertificate MakeTestCertificate(const std::filesystem::path& folder,
                                    const TestCertificateOptions& options = {},
                                    const std::string& name = "empresa");

// The test CA of `folder` (ca.pem, ca.key), copied there when missing; the same CA for every
// folder of the day.
void GarantirACDeTeste(const std::filesystem::path& folder);
// The cache key of a file made by the CA of `folder` from `dados`.
std::string ChaveDeCacheDaAC(const std::filesystem::path& folder, const std::string& dados);
// Copies the test CA of one folder into another.
void CopiarACDeTeste(const std::filesystem::path& de, const std::filesystem::path& para);

// The SoftHSM2 token (label "jox") of this process holding only the certificate and its private
// key, under the id 01, with user PIN `pin`; `folder` takes the files written on the way. The
// token and its store are made on the first call (SOFTHSM2_CONF of this process points at them)
// and serve every later call, since a module loaded in the process keeps the store it found.
// Gives the path of the PKCS#11 module, or empty when SoftHSM2 or pkcs11-tool is not installed.
std::string MakeSoftHsmToken(const std::filesystem::path& folder, const TestCertificate& cert,
                             const std::string& pin);

// Runs `openssl x509 -noout <arguments> -in <certificate>` and gives its output without the
// trailing line break.
std::string OpensslX509(const std::filesystem::path& certificate, const std::string& arguments);

}  // namespace jox::test
