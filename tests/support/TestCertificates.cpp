#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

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

TestCertificate MakeTestCertificate(const std::filesystem::path& folder,
                                    const TestCertificateOptions& options,
                                    const std::string& name) {
  std::filesystem::create_directories(folder);
  TestCertificate result;
  result.caPem = folder / "ca.pem";
  const auto caKey = folder / "ca.key";
  if (!std::filesystem::exists(result.caPem)) {
    Run("openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -utf8 -keyout " +
        Quote(caKey) + " -out " + Quote(result.caPem) + " -subj " +
        Quote("/C=BR/O=ICP-Brasil/OU=Secretaria da Receita Federal do Brasil - RFB/CN=AC TESTE "
              "RFB G5") +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
  }

  result.certPem = folder / (name + ".pem");
  result.keyPem = folder / (name + ".key");
  result.pfx = folder / (name + ".pfx");
  result.password = options.password;
  const auto csr = folder / (name + ".csr");
  const auto extensions = folder / (name + ".ext");

  Run("openssl req -new -newkey rsa:" + std::to_string(options.bits) + " -nodes -utf8 -keyout " +
      Quote(result.keyPem) + " -out " + Quote(csr) + " -subj " + Quote(options.subject));

  std::string ext = "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n";
  std::string san;
  if (!options.otherNamePessoa.empty())
    san += "otherName:2.16.76.1.3.1;OCTETSTRING:" + options.otherNamePessoa;
  if (!options.otherNameCNPJ.empty())
    san += std::string(san.empty() ? "" : ",") +
           "otherName:2.16.76.1.3.3;OCTETSTRING:" + options.otherNameCNPJ;
  if (!san.empty()) ext += "subjectAltName=email:teste@example.com," + san + "\n";
  WriteFile(extensions, ext);

  Run("openssl x509 -req -sha256 -in " + Quote(csr) + " -CA " + Quote(result.caPem) + " -CAkey " +
      Quote(caKey) + " -set_serial " + options.serial + " -days " + std::to_string(options.days) +
      " -extfile " + Quote(extensions) + " -out " + Quote(result.certPem));

  Run("openssl pkcs12 -export " + std::string(options.legacyRc2 ? "-legacy " : "") + "-inkey " +
      Quote(result.keyPem) + " -in " + Quote(result.certPem) + " -certfile " + Quote(result.caPem) +
      " -passout " + Quote("pass:" + options.password) + " -out " + Quote(result.pfx));
  return result;
}

std::string MakeSoftHsmToken(const std::filesystem::path& folder, const TestCertificate& cert,
                             const std::string& pin) {
  const std::filesystem::path module = "/usr/lib/softhsm/libsofthsm2.so";
  if (!std::filesystem::exists(module) || RunCommand("command -v softhsm2-util pkcs11-tool") != 0)
    return "";
  const auto tokens = folder / "tokens";
  std::filesystem::create_directories(tokens);
  const auto conf = folder / "softhsm2.conf";
  WriteFile(conf, "directories.tokendir = " + tokens.string() +
                      "\nobjectstore.backend = file\nlog.level = ERROR\n");
  setenv("SOFTHSM2_CONF", conf.c_str(), 1);
  const auto keyDer = folder / "token-key.der";
  const auto certDer = folder / "token-cert.der";
  Run("openssl pkcs8 -topk8 -nocrypt -in " + Quote(cert.keyPem) + " -outform DER -out " +
      Quote(keyDer));
  Run("openssl x509 -in " + Quote(cert.certPem) + " -outform DER -out " + Quote(certDer));
  Run("softhsm2-util --init-token --free --label jox --so-pin 87654321 --pin " + Quote(pin));
  const std::string tool =
      "pkcs11-tool --module " + Quote(module) + " --token-label jox --login --pin " + Quote(pin);
  Run(tool + " --write-object " + Quote(keyDer) + " --type privkey --id 01 --label empresa");
  Run(tool + " --write-object " + Quote(certDer) + " --type cert --id 01 --label empresa");
  return module.string();
}

std::string OpensslX509(const std::filesystem::path& certificate, const std::string& arguments) {
  std::string output;
  const std::string command =
      "openssl x509 -noout " + arguments + " -in " + Quote(certificate.string());
  if (RunCommand(command, &output) != 0) {
    ADD_FAILURE() << command << "\n" << output;
    throw std::runtime_error("command failed: " + command);
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

}  // namespace jox::test
