#include "platform/HttpClientCurl.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/CertificateKey.h"
#include "support/SefazSimulator.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

// A delay of the simulator no test waits out: its delays end with it.
constexpr std::chrono::minutes kAtrasoSemFim{10};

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

// An HTTPS server of Python's standard library (http.server over ssl), speaking HTTP/1.1 with
// keep-alive and requiring a client certificate of the test CA. It answers each POST with what
// the server side saw: "<connection>;<client CN>;<dropped>", where <connection> numbers the
// connections in the order the server accepted them and <dropped> counts the requests to
// /derrubar, whose connection it closes without answering. After a request to /ocioso it closes
// that connection once it has been idle for 100 ms.
constexpr char kServidorPython[] = R"PY(
import http.server, os, socketserver, ssl, sys, threading
certificado, chave, ac = sys.argv[1:4]
# The test holds the other end of standard input: when it ends, however it ends, so does this.
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
trava = threading.Lock()
estado = {"conexoes": 0, "derrubadas": 0}

class Tratador(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        with trava:
            estado["conexoes"] += 1
            self.numero = estado["conexoes"]
        sujeito = dict(campo[0] for campo in self.connection.getpeercert()["subject"])
        self.nome = sujeito.get("commonName", "")

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/derrubar":
            with trava:
                estado["derrubadas"] += 1
            self.close_connection = True
            return
        with trava:
            corpo = f"{self.numero};{self.nome};{estado['derrubadas']}".encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
        self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)
        self.wfile.flush()
        if self.path == "/ocioso":
            self.connection.settimeout(0.1)

    def log_message(self, *args):
        pass

class Servidor(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexto.load_cert_chain(certificado, chave)
contexto.load_verify_locations(ac)
contexto.verify_mode = ssl.CERT_REQUIRED
servidor = Servidor(("127.0.0.1", 0), Tratador)
servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
print(servidor.server_address[1], flush=True)
servidor.serve_forever()
)PY";

// Runs kServidorPython in a child process for the life of the object.
class ServidorPython {
 public:
  ServidorPython(const std::filesystem::path& folder, const test::TestServerCertificate& s) {
    const auto script = folder / "servidor.py";
    test::WriteFile(script, kServidorPython);
    int entrada[2];
    int saida[2];
    if (pipe2(entrada, O_CLOEXEC) != 0 || pipe2(saida, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe2");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, entrada[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
    const std::string caminho = script.string();
    const std::string cert = s.certPem.string();
    const std::string chave = s.keyPem.string();
    const std::string ac = s.caPem.string();
    const std::string python = test::Python3();
    char* argumentos[] = {const_cast<char*>(python.c_str()), const_cast<char*>(caminho.c_str()),
                          const_cast<char*>(cert.c_str()),   const_cast<char*>(chave.c_str()),
                          const_cast<char*>(ac.c_str()),     nullptr};
    const int erro = posix_spawnp(&pid_, python.c_str(), &acoes, nullptr, argumentos, environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0) throw std::runtime_error("python3 could not be started");
    close(entrada[0]);
    close(saida[1]);
    entrada_ = entrada[1];
    // The port, on the first line; nothing within 20 s means the server did not start.
    std::string linha;
    pollfd p{saida[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 20000) > 0 && read(saida[0], &c, 1) == 1 && c != '\n') linha += c;
    close(saida[0]);
    if (linha.empty()) {
      Parar();
      throw std::runtime_error("the Python server did not start");
    }
    port_ = std::stoi(linha);
  }
  ~ServidorPython() { Parar(); }
  ServidorPython(const ServidorPython&) = delete;
  ServidorPython& operator=(const ServidorPython&) = delete;

  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Parar() {
    close(entrada_);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  pid_t pid_ = -1;
  int entrada_ = -1;  // the server's standard input
  int port_ = 0;
};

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
       [](HttpRequest& r) {
         r.url = "https://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/";
       },
       K::ConnectionRefused},
      {"nome inexistente", [](HttpRequest& r) { r.url = "https://nao-existe.invalid/ws"; },
       K::NameNotResolved},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    HttpRequest r = Request();
    r.timeout = test::kEsperaFolgada;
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
       {200, "tarde", "text/xml", kAtrasoSemFim, false},
       HttpError::Kind::TimedOut},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    sim.Script(c.resposta);
    HttpRequest r = Request();
    // Past a TLS handshake on a loaded machine, far below the server's delay.
    r.timeout = test::kPrazoEsgotavel;
    const auto start = std::chrono::steady_clock::now();
    try {
      http.Post(r);
      ADD_FAILURE() << "no failure";
    } catch (const HttpError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_TRUE(e.connected());
    }
    // The time-out ends the exchange itself: nothing waits for the server's delay.
    EXPECT_LT(std::chrono::steady_clock::now() - start, test::kPrazoEsgotavel + test::kEsperaFolgada);
  }
}

TEST_F(HttpClientCurlTest, ATotalTimeOutBoundsTheWholeExchangeOnItsOwn) {
  sim.Script({200, "tarde", "text/xml", kAtrasoSemFim, false});
  HttpRequest r = Request();
  r.timeout = std::chrono::milliseconds(0);
  r.totalTimeout = std::chrono::milliseconds(2000);
  const auto start = std::chrono::steady_clock::now();
  try {
    http.Post(r);
    ADD_FAILURE() << "no failure";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::TimedOut) << e.what();
  }
  const auto passou = std::chrono::steady_clock::now() - start;
  EXPECT_GE(passou, std::chrono::milliseconds(1900));
  EXPECT_LT(passou, test::kEsperaFolgada);
}

TEST_F(HttpClientCurlTest, TheServerRefusesAClientWithoutCertificate) {
  sim.Script({200, "não deveria"});
  HttpRequest r = Request();
  r.clientCertificate = nullptr;
  EXPECT_THROW(http.Post(r), HttpError);
  EXPECT_TRUE(sim.Requests().empty());
  // In TLS 1.3 the client may see the refusal before the server's thread has noted it.
  const auto prazo = std::chrono::steady_clock::now() + test::kEsperaFolgada;
  while (sim.Rejections().empty() && std::chrono::steady_clock::now() < prazo)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
  sim.Script({200, "tarde", "text/xml", kAtrasoSemFim, false});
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
  EXPECT_LT(std::chrono::steady_clock::now() - start, test::kEsperaFolgada);
}

// The client's Abort() ends only a running exchange; the request's own abort is the one that
// holds for an exchange that has not begun yet, and only for that exchange.
TEST_F(HttpClientCurlTest, ARequestsOwnAbortKeepsItFromGoingOutOrEndsItRunning) {
  sim.Script({200, "tarde", "text/xml", kAtrasoSemFim, false});
  auto abort = std::make_shared<std::atomic<bool>>(true);
  HttpRequest r = Request();
  r.abort = abort;
  try {
    http.Post(r);
    ADD_FAILURE() << "no failure";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::Aborted) << e.what();
    EXPECT_FALSE(e.connected());
  }
  EXPECT_TRUE(sim.Requests().empty());
  EXPECT_EQ(http.ConnectionsOpened(), 0);

  // The same flag set once the request has reached the server, while the exchange waits for
  // its answer.
  abort->store(false);
  std::atomic<bool> chegou{false};
  std::chrono::steady_clock::time_point abortado;
  std::thread aborter([&] {
    const auto prazo = std::chrono::steady_clock::now() + test::kEsperaFolgada;
    while (sim.Requests().empty() && std::chrono::steady_clock::now() < prazo)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    chegou = !sim.Requests().empty();
    abortado = std::chrono::steady_clock::now();
    abort->store(true);
  });
  try {
    http.Post(r);
    ADD_FAILURE() << "no failure";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::Aborted) << e.what();
  }
  aborter.join();
  EXPECT_TRUE(chegou);
  // Well before the answer would come.
  EXPECT_LT(std::chrono::steady_clock::now() - abortado, test::kEsperaFolgada);
  EXPECT_EQ(sim.Requests().size(), 1u);

  // Another request's exchange is not touched by it, and a client Abort() that came before the
  // exchange is not kept for it.
  sim.Script({200, "ok"});
  http.Abort();
  EXPECT_EQ(http.Post(Request()).body, "ok");
}

TEST_F(HttpClientCurlTest, AnExplicitProxyIsUsed) {
  // A proxy nobody listens on: the exchange must fail there instead of reaching the server.
  sim.Script({200, "direto"});
  HttpRequest r = Request();
  r.proxyHost = "127.0.0.1";
  r.proxyPort = std::to_string(test::RefusingLocalPort());
  try {
    http.Post(r);
    ADD_FAILURE() << "no failure";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::ConnectionRefused) << e.what();
  }
  EXPECT_TRUE(sim.Requests().empty());
}

class ConexaoMantida : public HttpClientCurlTest {
 protected:
  ConexaoMantida() : python(dir.path(), server) {}

  HttpRequest Para(const std::string& path) const {
    HttpRequest r = Request();
    r.url = python.Url(path);
    return r;
  }

  ServidorPython python;
};

// "<connection>;<client CN>;<dropped>" as the Python server answers.
std::string Visto(int conexao, const std::string& nome = "EMPRESA TESTE:11222333000181",
                  int derrubadas = 0) {
  return std::to_string(conexao) + ";" + nome + ";" + std::to_string(derrubadas);
}

TEST_F(ConexaoMantida, ConsecutiveExchangesShareOneConnection) {
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(http.Post(Para("/ws")).body, Visto(1));
  }
  EXPECT_EQ(http.ConnectionsOpened(), 1);
}

TEST_F(ConexaoMantida, EachChangedSettingOpensItsOwnConnection) {
  test::TestCertificateOptions outra;
  outra.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=OUTRA EMPRESA:44555666000172";
  outra.serial = "0x0B1C2D3E4F506172";
  const auto outroCertificado = test::MakeTestCertificate(dir / "pki", outra, "outra");
  const auto outraChave = LoadKey(outroCertificado);
  const auto pastaAc = dir / "acs";
  std::filesystem::create_directories(pastaAc);
  std::filesystem::copy_file(server.caPem, pastaAc / "teste.pem");

  struct Caso {
    const char* nome;
    std::function<void(HttpRequest&)> ajuste;
    std::string cn = "EMPRESA TESTE:11222333000181";
  };
  const Caso casos[] = {
      {"outro certificado", [&](HttpRequest& r) { r.clientCertificate = outraChave.get(); },
       "OUTRA EMPRESA:44555666000172"},
      {"AC em pasta", [&](HttpRequest& r) { r.extraCaPath = pastaAc.string(); }},
      {"sem verificar o servidor", [](HttpRequest& r) { r.verifyServer = false; }},
      {"TLS 1.2 no máximo", [](HttpRequest& r) { r.maxTls = TlsMaxVersion::Tls12; }},
      {"outro tempo limite", [](HttpRequest& r) { r.timeout = std::chrono::milliseconds(30000); }},
      {"de volta ao começo", [](HttpRequest&) {}},
  };
  EXPECT_EQ(http.Post(Para("/ws")).body, Visto(1));
  int conexao = 1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    HttpRequest r = Para("/ws");
    c.ajuste(r);
    ++conexao;
    // The first exchange with the setting opens a connection; the next one keeps it.
    EXPECT_EQ(http.Post(r).body, Visto(conexao, c.cn));
    EXPECT_EQ(http.Post(r).body, Visto(conexao, c.cn));
  }
  EXPECT_EQ(http.ConnectionsOpened(), conexao);
}

// Each signature check unloads the company's certificate and the next send loads it again: a
// connection that proved that certificate and key in its handshake goes on serving them, while
// another certificate always gets a connection of its own.
TEST_F(ConexaoMantida, TheSameCertificateLoadedAgainKeepsTheConnection) {
  const auto mesmaDeNovo = LoadKey(client);
  ASSERT_NE(mesmaDeNovo.get(), key.get());
  EXPECT_EQ(http.Post(Para("/ws")).body, Visto(1));
  HttpRequest r = Para("/ws");
  r.clientCertificate = mesmaDeNovo.get();
  EXPECT_EQ(http.Post(r).body, Visto(1));
  key.reset();  // the first object is gone: the connection holds what it needs of its own
  EXPECT_EQ(http.Post(r).body, Visto(1));

  test::TestCertificateOptions outra;
  outra.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=OUTRA EMPRESA:44555666000172";
  const auto outroCertificado = test::MakeTestCertificate(dir / "pki", outra, "outra");
  const auto outraChave = LoadKey(outroCertificado);
  r.clientCertificate = outraChave.get();
  EXPECT_EQ(http.Post(r).body, Visto(2, "OUTRA EMPRESA:44555666000172"));
  // A certificate with the same subject and serial number but another key is another one too.
  test::TestCertificateOptions mesmoNome;
  const auto outraChaveMesmoNome = LoadKey(test::MakeTestCertificate(dir / "pki", mesmoNome, "novo"));
  r.clientCertificate = mesmaDeNovo.get();
  EXPECT_EQ(http.Post(r).body, Visto(3));
  r.clientCertificate = outraChaveMesmoNome.get();
  EXPECT_EQ(http.Post(r).body, Visto(4));
  EXPECT_EQ(http.ConnectionsOpened(), 4);
}

TEST_F(ConexaoMantida, ARequestLeftUnansweredIsNotSentAgain) {
  EXPECT_EQ(http.Post(Para("/ws")).body, Visto(1));
  try {
    http.Post(Para("/derrubar"));
    ADD_FAILURE() << "no failure";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::ConnectionClosed) << e.what();
    EXPECT_TRUE(e.connected());
  }
  // The server got that request once, and the failure left no connection behind.
  EXPECT_EQ(http.Post(Para("/ws")).body, Visto(2, "EMPRESA TESTE:11222333000181", 1));
}

// The CA files are read as a connection is made: a kept connection, whose server was proved in
// its handshake, goes on without looking at them, and the next connection reads them as they
// are then, whether spoiled or mended.
TEST_F(ConexaoMantida, TheCaFilesAreReadWhenAConnectionIsMade) {
  const auto ac = dir / "ac.pem";
  std::filesystem::copy_file(server.caPem, ac);
  HttpRequest r = Para("/ws");
  r.extraCaPath = ac.string();
  EXPECT_EQ(http.Post(r).body, Visto(1));
  test::WriteFile(ac, "-----BEGIN CERTIFICATE-----\nestragado\n-----END CERTIFICATE-----\n");
  EXPECT_EQ(http.Post(r).body, Visto(1));

  r.timeout = std::chrono::milliseconds(30000);  // another setting: a connection of its own
  try {
    http.Post(r);
    ADD_FAILURE() << "no failure";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::CaFile) << e.what();
    EXPECT_THAT(e.what(), testing::HasSubstr(ac.string()));
    EXPECT_FALSE(e.connected());
  }
  std::filesystem::remove(ac);
  std::filesystem::copy_file(server.caPem, ac);
  EXPECT_THAT(http.Post(r).body, testing::EndsWith(";EMPRESA TESTE:11222333000181;0"));
}

TEST_F(ConexaoMantida, AConnectionTheServerClosedWhileIdleIsReplaced) {
  EXPECT_EQ(http.Post(Para("/ocioso")).body, Visto(1));
  // Well past the server's 100 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(http.Post(Para("/ws")).body, Visto(2));
}

TEST_F(ConexaoMantida, ThreadsSharingAClientTakeTurnsOnItsConnection) {
  std::vector<std::string> respostas(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 4; ++i) respostas[t * 4 + i] = http.Post(Para("/ws")).body;
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& r : respostas) EXPECT_EQ(r, Visto(1));
}

}  // namespace
}  // namespace jox
