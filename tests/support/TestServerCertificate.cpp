/*
 * Issues a TLS server certificate for tests by running openssl, signed by the test CA of the given
 * folder. The CA is put in the folder first, because the cache key is taken from it and the result
 * points at its ca.pem. The work goes through CopiarDoCache, which is handed the key, the two file
 * names and a function that makes them in the folder it is given.
 */
#include "support/TestServerCertificate.h"

#include "support/ArquivosEmCache.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

namespace jox::test {

TestServerCertificate MakeTestServerCertificate(const std::filesystem::path& folder,
                                                const std::string& subjectAltName,
                                                const std::string& name) {
  GarantirACDeTeste(folder);
  TestServerCertificate result;
  result.caPem = folder / "ca.pem";
  result.certPem = folder / (name + ".pem");
  result.keyPem = folder / (name + ".key");
  CopiarDoCache(ChaveDeCacheDaAC(folder, "servidor|" + subjectAltName + "|" + name),
                {name + ".pem", name + ".key"}, folder, [&](const std::filesystem::path& into) {
                  CopiarACDeTeste(folder, into);
                  const auto csr = into / (name + ".csr");
                  const auto extensions = into / (name + ".ext");
                  // The names go in through an extension file, as `x509 -req` does not take them
                  // from the request unless told to.
                  WriteFile(extensions,
                            "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                            "extendedKeyUsage=serverAuth\nsubjectAltName=" +
                                subjectAltName + "\n");
                  RunOrFail("openssl req -new -newkey rsa:2048 -nodes -keyout " +
                            ShellQuote(into / (name + ".key")) + " -out " + ShellQuote(csr) +
                            " -subj " + ShellQuote("/C=BR/O=SEFAZ TESTE/CN=" + name));
                  RunOrFail("openssl x509 -req -sha256 -days 30 -in " + ShellQuote(csr) + " -CA " +
                            ShellQuote(into / "ca.pem") + " -CAkey " + ShellQuote(into / "ca.key") +
                            " -CAcreateserial -CAserial " + ShellQuote(into / "ca.srl") +
                            " -extfile " + ShellQuote(extensions) + " -out " +
                            ShellQuote(into / (name + ".pem")));
                });
  return result;
}

}  // namespace jox::test
