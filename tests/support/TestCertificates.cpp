/*
 * Makes certificates for the tests by running the openssl command line, and loads them into a
 * SoftHSM2 token with pkcs11-tool. A folder first gets the test CA, then certificates signed by
 * it; both go through CopiarDoCache, which is given a key, the names of the files wanted and a
 * function that makes them in the folder it is handed. The token function takes a certificate made
 * earlier and returns the path of the PKCS#11 module to load.
 */
#include "support/TestCertificates.h"

#include <cstdlib>

#include "support/ArquivosEmCache.h"
#include "support/TestSupport.h"

namespace jox::test {

namespace {

// The test CA of a folder: one for every folder and test process of the day, so that
// certificates made in any of them chain to the same issuer and can be kept in the cache.
void GarantirAC(const std::filesystem::path& folder) {
  // Both files are needed, the certificate to chain to and the key to sign with; a folder that has
  // them keeps its CA.
  if (std::filesystem::exists(folder / "ca.pem") && std::filesystem::exists(folder / "ca.key"))
    return;
  CopiarDoCache("ac-teste", {"ca.pem", "ca.key"}, folder, [](const std::filesystem::path& into) {
    RunOrFail("openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -utf8 -keyout " +
              ShellQuote(into / "ca.key") + " -out " + ShellQuote(into / "ca.pem") + " -subj " +
              ShellQuote(
                  "/C=BR/O=ICP-Brasil/OU=Secretaria da Receita Federal do Brasil - RFB/CN=AC TESTE "
                  "RFB G5") +
              " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
  });
}

// What a certificate made by the folder's CA is cached under: that CA and every input.
std::string ChaveDoCertificado(const std::filesystem::path& folder, const std::string& dados) {
  // The CA certificate's own text is part of the key, so certificates signed by a different CA are
  // not mistaken for this one's. The folder must already hold ca.pem.
  return ReadFile(folder / "ca.pem") + "|" + dados;
}

void CopiarAC(const std::filesystem::path& de, const std::filesystem::path& para) {
  // copy_file reports an error when source and target are the same file, even with overwriting
  // allowed.
  if (de == para) return;
  for (const char* nome : {"ca.pem", "ca.key"})
    std::filesystem::copy_file(de / nome, para / nome,
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

void GarantirACDeTeste(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  GarantirAC(folder);
}

// Lets other makers of certificates build their cache keys in the same way; call GarantirACDeTeste
// on the folder first, since its ca.pem is read here.
std::string ChaveDeCacheDaAC(const std::filesystem::path& folder, const std::string& dados) {
  return ChaveDoCertificado(folder, dados);
}

void CopiarACDeTeste(const std::filesystem::path& de, const std::filesystem::path& para) {
  CopiarAC(de, para);
}

// The paths in the result are set before the files exist; they can be used once CopiarDoCache has
// returned. The certificate and key are PEM files, and the PFX holds both of them together with
// the CA's certificate.
TestCertificate MakeTestCertificate(const std::filesystem::path& folder,
                                    const TestCertificateOptions& options,
                                    const std::string& name) {
  std::filesystem::create_directories(folder);
  GarantirAC(folder);
  TestCertificate result;
  result.caPem = folder / "ca.pem";
  result.certPem = folder / (name + ".pem");
  result.keyPem = folder / (name + ".key");
  result.pfx = folder / (name + ".pfx");
  result.password = options.password;

  // Any option that changes the files must appear here, or a certificate made with other values
  // would be taken from the cache. The leading word keeps this kind of certificate apart from
  // others under the same CA, and the name counts because the files are called after it.
  const std::string dados =
      "cliente|" + options.subject + "|" + options.serial + "|" + options.otherNameCNPJ + "|" +
      options.otherNamePessoa + "|" + options.password + "|" + (options.legacyRc2 ? "rc2" : "aes") +
      "|" + std::to_string(options.days) + "|" + std::to_string(options.bits) + "|" + name;
  CopiarDoCache(
      ChaveDoCertificado(folder, dados), {name + ".pem", name + ".key", name + ".pfx"}, folder,
      [&](const std::filesystem::path& into) {
        // The commands below work wholly inside the folder they are given, so the CA is brought
        // there to sign. The CA copy, the request and the extension file are not among the names
        // asked of the cache.
        CopiarAC(folder, into);
        const auto caPem = into / "ca.pem";
        const auto caKey = into / "ca.key";
        const auto certPem = into / (name + ".pem");
        const auto keyPem = into / (name + ".key");
        const auto csr = into / (name + ".csr");
        const auto extensions = into / (name + ".ext");

        RunOrFail("openssl req -new -newkey rsa:" + std::to_string(options.bits) +
                  " -nodes -utf8 -keyout " + ShellQuote(keyPem) + " -out " + ShellQuote(csr) +
                  " -subj " + ShellQuote(options.subject));

        std::string ext = "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n";
        // Builds the list of alternative names, with a comma only between two entries: the CNPJ
        // alone gives one entry without a leading comma. When both values are empty, no
        // subjectAltName is written, not even the e-mail.
        std::string san;
        if (!options.otherNamePessoa.empty())
          san += "otherName:2.16.76.1.3.1;OCTETSTRING:" + options.otherNamePessoa;
        if (!options.otherNameCNPJ.empty())
          san += std::string(san.empty() ? "" : ",") +
                 "otherName:2.16.76.1.3.3;OCTETSTRING:" + options.otherNameCNPJ;
        if (!san.empty()) ext += "subjectAltName=email:teste@example.com," + san + "\n";
        WriteFile(extensions, ext);

        // The extensions are passed at signing time, because this command does not copy them from
        // a request by itself.
        RunOrFail("openssl x509 -req -sha256 -in " + ShellQuote(csr) + " -CA " + ShellQuote(caPem) +
                  " -CAkey " + ShellQuote(caKey) + " -set_serial " + options.serial + " -days " +
                  std::to_string(options.days) + " -extfile " + ShellQuote(extensions) + " -out " +
                  ShellQuote(certPem));

        // With OpenSSL 3, RC2 encryption of the PFX needs the legacy provider, which this flag
        // loads.
        RunOrFail("openssl pkcs12 -export " + std::string(options.legacyRc2 ? "-legacy " : "") +
                  "-inkey " + ShellQuote(keyPem) + " -in " + ShellQuote(certPem) + " -certfile " +
                  ShellQuote(caPem) + " -passout " + ShellQuote("pass:" + options.password) +
                  " -out " + ShellQuote(into / (name + ".pfx")));
      });
  return result;
}

// Returns an empty string when the module is not installed or the check for its tools fails, so
// callers must test for that before using the path.
std::string MakeSoftHsmToken(const std::filesystem::path& folder, const TestCertificate& cert,
                             const std::string& pin) {
  const std::filesystem::path module = "/usr/lib/softhsm/libsofthsm2.so";
  if (!std::filesystem::exists(module) || RunCommand("command -v softhsm2-util pkcs11-tool") != 0)
    return "";
  // The program initialises a PKCS#11 module once per process and SoftHSM2 reads its
  // configuration and finds its tokens then: every test of the process shares one token store,
  // alive until exit, and one token whose objects each call replaces.
  static TempDir store;
  // Empty until the token has been set up, which is how the first call is told from later ones; a
  // PIN must therefore not be empty. The static state has no lock, so calls must not overlap.
  static std::string currentPin;
  const std::string tool = "pkcs11-tool --module " + ShellQuote(module) + " --token-label jox";
  if (currentPin.empty()) {
    const auto tokens = store / "tokens";
    std::filesystem::create_directories(tokens);
    const auto conf = store / "softhsm2.conf";
    WriteFile(conf, "directories.tokendir = " + tokens.string() +
                        "\nobjectstore.backend = file\nlog.level = ERROR\n");
    // Set before the first tool runs: the child processes inherit it, and a module loaded later in
    // this process reads it too.
    setenv("SOFTHSM2_CONF", conf.c_str(), 1);
    RunOrFail("softhsm2-util --init-token --free --label jox --so-pin 87654321 --pin " +
              ShellQuote(pin));
  } else if (pin != currentPin) {
    // The security officer can set a new user PIN without knowing the old one, so the token is
    // kept and not initialised again.
    RunOrFail(tool + " --login --login-type so --so-pin 87654321 --init-pin --new-pin " +
              ShellQuote(pin));
  }
  currentPin = pin;
  const std::string user = tool + " --login --pin " + ShellQuote(pin);
  // The last call's key and certificate go (there are none after the first call).
  for (const char* type : {"privkey", "cert"})
    RunCommand(user + " --delete-object --type " + type + " --id 01");

  std::filesystem::create_directories(folder);
  const auto keyDer = folder / "token-key.der";
  const auto certDer = folder / "token-cert.der";
  // Converted to unencrypted PKCS#8 in DER, a form that pkcs11-tool can import. The DER files stay
  // in the caller's folder.
  RunOrFail("openssl pkcs8 -topk8 -nocrypt -in " + ShellQuote(cert.keyPem) + " -outform DER -out " +
            ShellQuote(keyDer));
  RunOrFail("openssl x509 -in " + ShellQuote(cert.certPem) + " -outform DER -out " +
            ShellQuote(certDer));
  // The key and the certificate share id 01, by which PKCS#11 programs pair them and the deletion
  // above finds them on the next call.
  RunOrFail(user + " --write-object " + ShellQuote(keyDer) +
            " --type privkey --id 01 --label empresa");
  RunOrFail(user + " --write-object " + ShellQuote(certDer) +
            " --type cert --id 01 --label empresa");
  return module.string();
}

// The arguments go into the command as written, so several options may be given at once, such as
// "-serial -subject". Line ends are cut from the end alone: "serial=01\n" becomes "serial=01",
// while breaks between several answers stay.
std::string OpensslX509(const std::filesystem::path& certificate, const std::string& arguments) {
  std::string output =
      RunOrFail("openssl x509 -noout " + arguments + " -in " + ShellQuote(certificate.string()));
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

}  // namespace jox::test
