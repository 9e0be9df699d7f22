#include "support/TestServerCertificate.h"

#include "support/TestCertificates.h"
#include "support/TestSupport.h"

namespace jox::test {

TestServerCertificate MakeTestServerCertificate(const std::filesystem::path& folder,
                                                const std::string& subjectAltName,
                                                const std::string& name) {
  TestServerCertificate result;
  result.caPem = folder / "ca.pem";
  const auto caKey = folder / "ca.key";
  if (!std::filesystem::exists(caKey)) MakeTestCertificate(folder);

  result.certPem = folder / (name + ".pem");
  result.keyPem = folder / (name + ".key");
  const auto csr = folder / (name + ".csr");
  const auto extensions = folder / (name + ".ext");
  WriteFile(extensions,
            "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\nsubjectAltName=" +
                subjectAltName + "\n");
  RunOrFail("openssl req -new -newkey rsa:2048 -nodes -keyout " + ShellQuote(result.keyPem) +
            " -out " + ShellQuote(csr) + " -subj " + ShellQuote("/C=BR/O=SEFAZ TESTE/CN=" + name));
  RunOrFail("openssl x509 -req -sha256 -days 30 -in " + ShellQuote(csr) + " -CA " +
            ShellQuote(result.caPem) + " -CAkey " + ShellQuote(caKey) +
            " -CAcreateserial -CAserial " + ShellQuote(folder / "ca.srl") + " -extfile " +
            ShellQuote(extensions) + " -out " + ShellQuote(result.certPem));
  return result;
}

}  // namespace jox::test
