#pragma once

#include <filesystem>
#include <string>

namespace jox::test {

struct TestServerCertificate {
  std::filesystem::path certPem;  // the server's certificate
  std::filesystem::path keyPem;   // its private key, unencrypted
  std::filesystem::path caPem;    // the test CA that issued it (and the client certificates)
};

// Makes, with the openssl command, a TLS server certificate issued by the test CA of `folder`
// (the one MakeTestCertificate makes there; made now when missing), for the names of
// `subjectAltName` in openssl's form, written as `<name>.pem` and `<name>.key`.
TestServerCertificate MakeTestServerCertificate(
    const std::filesystem::path& folder,
    const std::string& subjectAltName = "DNS:localhost,IP:127.0.0.1",
    const std::string& name = "servidor");

}  // namespace jox::test
