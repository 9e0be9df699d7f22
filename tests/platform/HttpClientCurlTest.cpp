#include "platform/HttpClientCurl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/CertificateKey.h"
#include "support/SefazSimulator.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using test::SefazSimulator;
using test::SimResponse;
using testing::HasSubstr;

std::unique_ptr<CertificateKey> LoadKey(const test::TestCertificate& cert) {
  BioPtr certBio(BIO_new_file(cert.certPem.c_str(), "r"));
  BioPtr keyBio(BIO_new_file(cert.keyPem.c_str(), "r"));
  X509Ptr x509(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
  EvpPkeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  EXPECT_TRUE(x509 && key);
  return std::make_unique<CertificateKey>(std::move(x509), std::move(key), std::vector<X509Ptr>{},
                                          false);
}

// A closed port on 127.0.0.1: bound, then released.
int ClosedPort() {
  std::string output;
  test::RunCommand(
      "python3 -c 'import socket; s=socket.socket(); s.bind((\"127.0.0.1\",0)); "
      "print(s.getsockname()[1])'",
      &output);
  return std::stoi(output);
}

class HttpClientCurlTest : public testing::Test {
 protected:
  HttpClientCurlTest()
      : client(test::MakeTestCertificate(dir / "pki")),
        server(test::MakeTestServerCertificate(dir / "pki")),
        sim({server.certPem, server.keyPem, server.caPem}),
        key(LoadKey(client)) {}

  HttpRequest Request() const {
    HttpRequest r;
    r.url = sim.Url("/ws/NFeStatusServico4.asmx");
    r.body = "<soap12:Envelope/>";
    r.headers = {"Content-Type: application/soap+xml; charset=utf-8"};
    r.clientCertificate = key.get();
    r.extraCaPath = server.caPem.string();
    return r;
  }

  test::TempDir dir;
  test::TestCertificate client;
  test::TestServerCertificate server;
  SefazSimulator sim;
  std::unique_ptr<CertificateKey> key;
  HttpClientCurl http;
};

TEST_F(HttpClientCurlTest, PostsTheBodyWithTheClientCertificate) {
  sim.Script({200, "<resposta/>"});
  HttpRequest r = Request();
  r.headers.push_back("SOAPAction: \"acao\"");
  const HttpResponse answer = http.Post(r);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "<resposta/>");

  const auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/ws/NFeStatusServico4.asmx");
  EXPECT_EQ(requests[0].body, "<soap12:Envelope/>");
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"acao\"");
  EXPECT_FALSE(requests[0].HasHeader("Expect"));
  // The subject MakeTestCertificate gives by default.
  EXPECT_THAT(requests[0].clientSubject, HasSubstr("CN=EMPRESA TESTE:11222333000181"));
}

TEST_F(HttpClientCurlTest, ACaFolderIsReadFileByFile) {
  const auto folder = dir / "cas";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(server.caPem, folder / "teste.crt");
  test::WriteFile(folder / "LEIAME.txt", "não é certificado");
  sim.Script({200, "ok"});
  HttpRequest r = Request();
  r.extraCaPath = folder.string();
  EXPECT_EQ(http.Post(r).body, "ok");
}

TEST_F(HttpClientCurlTest, TlsTwelveIsTheFloorAndMayBeTheCeiling) {
  sim.Script({200, "a"});
  sim.Script({200, "b"});
  http.Post(Request());
  HttpRequest r = Request();
  r.maxTls = TlsMaxVersion::Tls12;
  http.Post(r);
  const auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].tlsVersion, "TLSv1.3");
  EXPECT_EQ(requests[1].tlsVersion, "TLSv1.2");
}

TEST_F(HttpClientCurlTest, FailuresCarryTheirKind) {
  using K = HttpError::Kind;
  const auto wrongName = test::MakeTestServerCertificate(dir / "pki", "DNS:outro.example", "outro");
  SefazSimulator otherName({wrongName.certPem, wrongName.keyPem, server.caPem});
  struct Caso {
    const char* nome;
    std::function<void(HttpRequest&)> ajuste;
    K kind;
  };
  const Caso casos[] = {
      {"sem a AC de teste", [](HttpRequest& r) { r.extraCaPath.clear(); }, K::ServerCertificate},
      {"nome do servidor errado", [&](HttpRequest& r) { r.url = otherName.Url("/ws"); },
       K::ServerCertificate},
      {"AC inexistente", [&](HttpRequest& r) { r.extraCaPath = (dir / "nada.pem").string(); },
       K::CaFile},
      {"porta fechada",
       [](HttpRequest& r) { r.url = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/"; },
       K::ConnectionRefused},
      {"nome inexistente", [](HttpRequest& r) { r.url = "https://nao-existe.invalid/ws"; },
       K::NameNotResolved},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    HttpRequest r = Request();
    r.timeout = std::chrono::milliseconds(3000);
    c.ajuste(r);
    try {
      http.Post(r);
      ADD_FAILURE() << "no failure";
    } catch (const HttpError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_FALSE(e.connected());
      EXPECT_STRNE(e.what(), "");
    }
  }
  EXPECT_TRUE(otherName.Requests().empty());
}

TEST_F(HttpClientCurlTest, ServerWithoutAnswerFailsConnected) {
  struct Caso {
    const char* nome;
    SimResponse resposta;
    HttpError::Kind kind;
  };
  const Caso casos[] = {
      {"conexão derrubada", {200, "", "text/xml", {}, true}, HttpError::Kind::ConnectionClosed},
      {"resposta atrasada",
       {200, "tarde", "text/xml", std::chrono::milliseconds(20000), false},
       HttpError::Kind::TimedOut},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    sim.Script(c.resposta);
    HttpRequest r = Request();
    // Generous enough for a TLS handshake on a loaded machine, far below the server's delay.
    r.timeout = std::chrono::milliseconds(2500);
    const auto start = std::chrono::steady_clock::now();
    try {
      http.Post(r);
      ADD_FAILURE() << "no failure";
    } catch (const HttpError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_TRUE(e.connected());
    }
    // The time-out ends the exchange itself: nothing waits for the server's 20 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(12000));
  }
}

TEST_F(HttpClientCurlTest, TheServerRefusesAClientWithoutCertificate) {
  sim.Script({200, "não deveria"});
  HttpRequest r = Request();
  r.clientCertificate = nullptr;
  EXPECT_THROW(http.Post(r), HttpError);
  EXPECT_TRUE(sim.Requests().empty());
  ASSERT_FALSE(sim.Rejections().empty());
  EXPECT_THAT(sim.Rejections()[0], HasSubstr("certificate"));
}

TEST_F(HttpClientCurlTest, VerificationOffAcceptsAnUnknownServer) {
  sim.Script({200, "ok"});
  HttpRequest r = Request();
  r.extraCaPath.clear();
  r.verifyServer = false;
  EXPECT_EQ(http.Post(r).body, "ok");
}

TEST_F(HttpClientCurlTest, AbortFromAnotherThreadEndsTheExchange) {
  sim.Script({200, "tarde", "text/xml", std::chrono::milliseconds(8000), false});
  std::thread aborter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    http.Abort();
  });
  const auto start = std::chrono::steady_clock::now();
  try {
    http.Post(Request());
    ADD_FAILURE() << "no failure";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::Aborted) << e.what();
  }
  aborter.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
}

TEST_F(HttpClientCurlTest, AnExplicitProxyIsUsed) {
  // A proxy nobody listens on: the exchange must fail there instead of reaching the server.
  sim.Script({200, "direto"});
  HttpRequest r = Request();
  r.proxyHost = "127.0.0.1";
  r.proxyPort = std::to_string(ClosedPort());
  try {
    http.Post(r);
    ADD_FAILURE() << "no failure";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::ConnectionRefused) << e.what();
  }
  EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
}  // namespace jox
