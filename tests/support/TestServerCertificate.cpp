#include "support/TestServerCertificate.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TestCertificates.h"
#include "support/TestSupport.h"

namespace jox::test {

namespace {

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

void Run(const std::string& command) {
  std::string output;
  if (RunCommand(command, &output) != 0) {
    ADD_FAILURE() << command << "\n" << output;
    throw std::runtime_error("command failed: " + command);
  }
}

}  // namespace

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
  Run("openssl req -new -newkey rsa:2048 -nodes -keyout " + Quote(result.keyPem) + " -out " +
      Quote(csr) + " -subj " + Quote("/C=BR/O=SEFAZ TESTE/CN=" + name));
  Run("openssl x509 -req -sha256 -days 30 -in " + Quote(csr) + " -CA " + Quote(result.caPem) +
      " -CAkey " + Quote(caKey) + " -CAcreateserial -CAserial " + Quote(folder / "ca.srl") +
      " -extfile " + Quote(extensions) + " -out " + Quote(result.certPem));
  return result;
}

}  // namespace jox::test
