#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "component/ssl/TDFeHttpCurl.h"
#include "component/ssl/TDFeSSL.h"
#include "model/EZeltDFeException.h"
#include "support/SefazSimulator.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using test::SefazSimulator;
using test::SimRequest;
using test::SimResponse;
using testing::HasSubstr;
using testing::StartsWith;

// A send's deadline no exchange on 127.0.0.1 comes near, even on a busy machine; and a delay of
// the simulator that no test waits out (its delays end with it).
constexpr int kPrazoFolgado = static_cast<int>(test::kEsperaFolgada.count());
constexpr int kAtrasoSemFim = 600000;

constexpr const char* kAcaoTransporte =
    "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";

// The three lines every transport failure starts with.
std::string Cabecalho(int interno, int http, const std::string& url) {
  return "Erro Interno: " + std::to_string(interno) + "\r\nErro HTTP: " + std::to_string(http) +
         "\r\nURL: " + url + "\r\n";
}

// "host:port" of an address written with its port.
std::string Servidor(const std::string& url) {
  const auto inicio = url.find("://") + 3;
  return url.substr(inicio, url.find('/', inicio) - inicio);
}

class Transporte : public testing::Test {
 protected:
  Transporte()
      : client(test::MakeTestCertificate(dir / "pki")),
        server(test::MakeTestServerCertificate(dir / "pki")),
        sim({server.certPem, server.keyPem, server.caPem}),
        http(ssl) {
    ssl.SetSSLCryptLib(cryWinCrypt);
    ssl.PastaCertificados = (dir / "store").string();
    ssl.SetDadosPFX(test::ReadFile(client.pfx));
    ssl.SetSenha(client.password);
    http.ArquivoCA = server.caPem.string();
    // The simulator answers at once; a handshake on a busy machine may take seconds.
    ssl.TimeOut = kPrazoFolgado;
    http.OnAviso = [this](const std::string& aviso) { avisos.push_back(aviso); };
    url = sim.Url("/ws/NFeStatusServico4.asmx");
  }

  // The failure text of one send.
  std::string Falha(const std::string& destino) {
    try {
      http.Enviar("<env/>", destino, kAcaoTransporte, "application/soap+xml; charset=utf-8");
    } catch (const EZeltDFeException& e) {
      return e.what();
    }
    ADD_FAILURE() << "the send did not fail";
    return "";
  }

  test::TempDir dir;
  test::TestCertificate client;
  test::TestServerCertificate server;
  SefazSimulator sim;
  TDFeSSL ssl;
  TDFeHttpCurl http;
  std::string url;
  std::vector<std::string> avisos;
};

TEST_F(Transporte, PostsTheEnvelopeWithTheCompanyCertificate) {
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest&) {
    return SimResponse{200, "<retConsStatServ/>"};
  });
  EXPECT_EQ(http.Enviar("<env/>", url, kAcaoTransporte, "application/soap+xml; charset=utf-8"),
            "<retConsStatServ/>");
  EXPECT_EQ(http.HTTPResultCode(), 200);
  EXPECT_EQ(http.InternalErrorCode(), 0);
  EXPECT_TRUE(avisos.empty());

  const auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const SimRequest& r = requests[0];
  EXPECT_EQ(r.body, "<env/>");
  EXPECT_EQ(r.Header("Host"), "127.0.0.1:" + std::to_string(sim.Port()));
  // The MIME type names the charset once.
  EXPECT_EQ(r.Header("Content-Type"), "application/soap+xml; charset=utf-8");
  EXPECT_EQ(r.Header("Accept-Charset"), "utf-8");
  EXPECT_EQ(r.Header("SOAPAction"), std::string("\"") + kAcaoTransporte + "\"");
  EXPECT_THAT(r.clientSubject, HasSubstr("CN=EMPRESA TESTE:11222333000181"));
  EXPECT_TRUE(sim.Rejections().empty());
}

TEST_F(Transporte, AKeyOnATokenServesAsClientCertificate) {
  // The token holds a certificate of its own, so the subject the server sees can only be its.
  test::TestCertificateOptions opcoes;
  opcoes.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A3/CN=EMPRESA TOKEN:44555666000172";
  opcoes.serial = "0x0A3B0C0D0E0F1011";
  const auto noToken = test::MakeTestCertificate(dir / "pki", opcoes, "token");
  const std::string modulo = test::MakeSoftHsmToken(dir / "hsm", noToken, "1234");
  if (modulo.empty()) GTEST_SKIP() << "SoftHSM2 or pkcs11-tool not installed";
  ssl.PastaCertificados = (dir / "sem-pfx").string();  // only the token holds the key
  ssl.ModuloPKCS11 = modulo;
  const std::string serial = test::OpensslX509(noToken.certPem, "-serial");
  ssl.SetNumeroSerie(serial.substr(serial.find('=') + 1));
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest&) {
    return SimResponse{200, "<retConsStatServ/>"};
  });

  // The token refuses the PIN: the certificate never loads, so nothing reaches the server.
  ssl.SetSenha("9999");
  try {
    http.Enviar("<env/>", url, kAcaoTransporte, "application/soap+xml; charset=utf-8");
    ADD_FAILURE() << "the send did not fail";
  } catch (const EZeltDFeException& e) {
    EXPECT_STREQ(e.what(), "O cartão não pode ser acessado porque o PIN errado foi apresentado.");
  }
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_TRUE(sim.Requests().empty());
  EXPECT_TRUE(sim.Rejections().empty());

  ssl.SetSenha("1234");
  EXPECT_EQ(http.Enviar("<env/>", url, kAcaoTransporte, "application/soap+xml; charset=utf-8"),
            "<retConsStatServ/>");
  EXPECT_EQ(ssl.CertTipo(), tpcA3);
  const auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_THAT(requests[0].clientSubject, HasSubstr("CN=EMPRESA TOKEN:44555666000172"));
  EXPECT_TRUE(sim.Rejections().empty());
}

TEST_F(Transporte, StatusTwoHundredToTwoHundredTwoPassesOthersFail) {
  const std::string fault = "<soap:Fault/>";
  sim.Script({202, "aceito"});
  EXPECT_EQ(http.Enviar("<env/>", url, kAcaoTransporte, "application/soap+xml"), "aceito");
  sim.Script({500, fault});
  // The status failure has an empty step message after the three lines.
  EXPECT_EQ(Falha(url), Cabecalho(0, 500, url));
  EXPECT_EQ(http.HTTPResultCode(), 500);
}

// An answer body past the limit ends the exchange with a text that names the limit; libcurl
// reports the refused write as CURLE_WRITE_ERROR (23 in curl/curl.h).
TEST_F(Transporte, AnswerPastTheSizeLimitFailsNamingTheLimit) {
  ssl.TamanhoMaximoResposta = 1000;
  sim.Script({200, std::string(1000, 'x')});
  EXPECT_EQ(http.Enviar("<env/>", url, kAcaoTransporte, "application/soap+xml").size(), 1000u);
  sim.Script({200, std::string(1001, 'x')});
  EXPECT_EQ(Falha(url), Cabecalho(23, 0, url) +
                            "A resposta do servidor passa do limite de 1000 bytes "
                            "(Configuracoes.WebServices.TamanhoMaximoResposta).");
  ssl.TamanhoMaximoResposta = 1024 * 1024;
  sim.Script({200, std::string(2 * 1024 * 1024, 'x')});
  EXPECT_THAT(Falha(url), HasSubstr("passa do limite de 1 MiB"));
}

// Each failure is told by its cause in Portuguese, naming the server, never by a bare error code:
// a time-out with its time, a refused port, a name the DNS does not know, a connection dropped
// before the answer (with the library's words).
TEST_F(Transporte, FailuresGiveTheOperatorsTexts) {
  const int porta = test::RefusingLocalPort();
  const std::string fechada = "https://127.0.0.1:" + std::to_string(porta) + "/ws";
  const std::string semNome = "https://nao-existe.invalid/ws";
  // Past a TLS handshake on a loaded machine, far below the server's delay; with its tenths.
  const auto prazo = test::kPrazoEsgotavel + std::chrono::milliseconds(500);
  ssl.TimeOut = static_cast<int>(prazo.count());
  struct Caso {
    const char* nome;
    std::string destino;
    std::function<void()> preparar;
    std::string esperado;
    std::string fim;  // when set, `esperado` is the text's beginning and this its end
  };
  const Caso casos[] = {
      {"tempo esgotado", url,
       [&] {
         sim.Script({200, "tarde", "text/xml", std::chrono::milliseconds(kAtrasoSemFim), false});
       },
       Cabecalho(12002, 0, url) + "Tempo esgotado: " + Servidor(url) + " não respondeu em 15,5 s.",
       ""},
      {"conexão recusada", fechada, [] {},
       Cabecalho(12029, 0, fechada) + "Conexão recusada por 127.0.0.1:" + std::to_string(porta) +
           ".",
       ""},
      {"nome não resolvido", semNome, [] {},
       Cabecalho(12007, 0, semNome) + "O nome nao-existe.invalid não foi encontrado (DNS).", ""},
      {"conexão derrubada", url,
       [&] {
         sim.Script({200, "", "text/xml", {}, true});
       },
       Cabecalho(12030, 0, url) + "A conexão com " + Servidor(url) +
           " foi encerrada antes da resposta (",
       ")."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.preparar();
    const auto inicio = std::chrono::steady_clock::now();
    const std::string texto = Falha(c.destino);
    if (c.fim.empty()) {
      EXPECT_EQ(texto, c.esperado);
    } else {
      EXPECT_THAT(texto, StartsWith(c.esperado));
      EXPECT_THAT(texto, testing::EndsWith(c.fim));
    }
    EXPECT_THAT(texto, testing::Not(HasSubstr("Erro:")));
    // The exchange ends with its time-out; the server's delay is not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, prazo + test::kEsperaFolgada);
  }
}

TEST_F(Transporte, ServerCertificateFailuresNameTheCaSetting) {
  const auto outro = test::MakeTestServerCertificate(dir / "pki", "DNS:outro.example", "outro");
  SefazSimulator outroNome({outro.certPem, outro.keyPem, server.caPem});
  const std::string textoCertificado = "O certificado do servidor 127.0.0.1 não foi aceito: ";

  http.ArquivoCA.clear();
  std::string falha = Falha(url);
  EXPECT_THAT(falha, StartsWith(Cabecalho(12175, 0, url) + textoCertificado));
  EXPECT_THAT(falha,
              testing::EndsWith(
                  "\r\nCertificados de AC aceitos: os do sistema (ArquivoCA não configurado)"));
  EXPECT_EQ(http.InternalErrorCode(), 12175);

  // The test CA is trusted, but the certificate names another host.
  http.ArquivoCA = server.caPem.string();
  const std::string outroUrl = outroNome.Url("/ws");
  falha = Falha(outroUrl);
  EXPECT_THAT(falha, StartsWith(Cabecalho(12175, 0, outroUrl) + textoCertificado));
  EXPECT_THAT(falha, testing::EndsWith("\r\nCertificados de AC aceitos: os do sistema e os de "
                                       "ArquivoCA \"" +
                                       server.caPem.string() + "\""));
  EXPECT_TRUE(sim.Requests().empty());
  EXPECT_TRUE(outroNome.Requests().empty());
}

TEST_F(Transporte, TheServerRefusesASendWithoutClientCertificate) {
  sim.Script({200, "não deveria chegar"});
  ssl.UseCertificateHTTP = false;
  EXPECT_THAT(Falha(url), StartsWith("Erro Interno: 12"));
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_TRUE(sim.Requests().empty());
  // In TLS 1.3 the client may see the refusal before the server's thread has noted it.
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sim.Rejections().empty() && std::chrono::steady_clock::now() < prazo)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(sim.Rejections().empty());
}

TEST_F(Transporte, VerificationOffIsReportedAtEachSend) {
  sim.Script({200, "ok"});
  http.ArquivoCA.clear();
  http.VerificarCertificadoServidor = false;
  EXPECT_EQ(http.Enviar("<env/>", url, kAcaoTransporte, "application/soap+xml"), "ok");
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_EQ(avisos[0],
            "AVISO: certificado do servidor não verificado (VerificarCertificadoServidor "
            "desligado): " +
                url);
}

TEST_F(Transporte, HeadersFollowTheAddressAndAction) {
  ssl.UseCertificateHTTP = false;
  struct Caso {
    std::string url;
    std::string acao;
    std::string mime;
    std::vector<std::string> cabecalhos;
  };
  const Caso casos[] = {
      {"https://sefaz.example/ws/Servico.asmx?wsdl",
       "a",
       "application/soap+xml",
       {"Host: sefaz.example", "Content-Type: application/soap+xml; charset=utf-8",
        "Accept-Charset: utf-8", "SOAPAction: \"a\""}},
      {"https://sefaz.example:8443/ws",
       "",
       "application/soap+xml; charset=utf-8",
       {"Host: sefaz.example:8443", "Content-Type: application/soap+xml; charset=utf-8",
        "Accept-Charset: utf-8"}},
      {"HTTPS://sefaz.example:443/ws",
       "",
       "text/xml",
       {"Host: sefaz.example", "Content-Type: text/xml; charset=utf-8", "Accept-Charset: utf-8"}},
      {"http://sefaz.example:80/ws",
       "",
       "text/xml",
       {"Host: sefaz.example", "Content-Type: text/xml; charset=utf-8", "Accept-Charset: utf-8"}},
      {"http://sefaz.example:443/ws",
       "",
       "text/xml",
       {"Host: sefaz.example:443", "Content-Type: text/xml; charset=utf-8",
        "Accept-Charset: utf-8"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.url);
    http.ConfigurarHTTP(c.url, c.acao, c.mime);
    EXPECT_EQ(http.Requisicao().headers, c.cabecalhos);
    EXPECT_EQ(http.Requisicao().clientCertificate, nullptr);
  }
}

TEST_F(Transporte, SettingsOfTheCertificateObjectReachTheRequest) {
  ssl.ProxyHost = "proxy.example";
  ssl.ProxyPort = "3128";
  ssl.ProxyUser = "usuario";
  ssl.ProxyPass = "segredo";
  ssl.TimeOut = 7500;
  ssl.SSLType = LT_TLSv1_2;
  http.ConfigurarHTTP(url, kAcaoTransporte, "application/soap+xml");
  const HttpRequest& r = http.Requisicao();
  EXPECT_EQ(r.proxyHost, "proxy.example");
  EXPECT_EQ(r.proxyPort, "3128");
  EXPECT_EQ(r.proxyUser, "usuario");
  EXPECT_EQ(r.proxyPass, "segredo");
  EXPECT_EQ(r.timeout, std::chrono::milliseconds(7500));
  EXPECT_EQ(r.maxTls, TlsMaxVersion::Tls12);
  EXPECT_EQ(r.extraCaPath, server.caPem.string());
  ASSERT_NE(r.clientCertificate, nullptr);
  EXPECT_TRUE(ssl.CertificadoLido());
  ssl.SSLType = LT_SSLv3;  // below the floor: the default range from TLS 1.2 up
  http.ConfigurarHTTP(url, kAcaoTransporte, "application/soap+xml");
  EXPECT_EQ(http.Requisicao().maxTls, TlsMaxVersion::Default);
}

TEST_F(Transporte, SendsShareOneConnectionUntilAnotherCertificateOrASettingChanges) {
  sim.SetKeepAlive(true);
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest& r) {
    return SimResponse{200, "eco " + r.body};
  });
  for (const std::string corpo : {"<um/>", "<dois/>", "<tres/>"})
    EXPECT_EQ(http.Enviar(corpo, url, kAcaoTransporte, "application/soap+xml"), "eco " + corpo);
  EXPECT_EQ(sim.Connections(), 1);
  // The certificate unloaded, as every signature check leaves it, and loaded again by the send:
  // the same certificate keeps its connection.
  ssl.DescarregarCertificado();
  EXPECT_EQ(http.Enviar("<tres e meio/>", url, kAcaoTransporte, "application/soap+xml"),
            "eco <tres e meio/>");
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(sim.Connections(), 1);

  // Another company's certificate: its own connection, on which the server sees it.
  test::TestCertificateOptions outra;
  outra.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=OUTRA EMPRESA:44555666000172";
  outra.serial = "0x0B1C2D3E4F506172";
  const auto outroCertificado = test::MakeTestCertificate(dir / "pki", outra, "outra");
  ssl.SetDadosPFX(test::ReadFile(outroCertificado.pfx));
  ssl.SetSenha(outroCertificado.password);
  EXPECT_EQ(http.Enviar("<quatro/>", url, kAcaoTransporte, "application/soap+xml"), "eco <quatro/>");
  EXPECT_EQ(http.Enviar("<cinco/>", url, kAcaoTransporte, "application/soap+xml"), "eco <cinco/>");
  EXPECT_EQ(sim.Connections(), 2);
  EXPECT_THAT(sim.Requests().back().clientSubject, HasSubstr("CN=OUTRA EMPRESA:44555666000172"));

  // Another time-out: one more.
  ssl.TimeOut = kPrazoFolgado + 1000;
  EXPECT_EQ(http.Enviar("<seis/>", url, kAcaoTransporte, "application/soap+xml"), "eco <seis/>");
  EXPECT_EQ(sim.Connections(), 3);
  EXPECT_TRUE(sim.Rejections().empty());
}

// The certificate object's own back end set up as the fixture's: sends by thread run on it.
TDFeHttpCurl& BackEndProprio(TDFeSSL& ssl, const std::string& arquivoCA) {
  ssl.SetSSLHttpLib(httpWinHttp);
  auto& backEnd = dynamic_cast<TDFeHttpCurl&>(ssl.SSLHttpClass());
  backEnd.ArquivoCA = arquivoCA;
  return backEnd;
}

// Threads of this process now.
std::size_t Threads() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST_F(Transporte, SendsOfOneCertificateObjectNeverOverlap) {
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest& r) {
    return SimResponse{200, "eco " + r.body, "application/soap+xml; charset=utf-8",
                       std::chrono::milliseconds(400), false};
  });
  BackEndProprio(ssl, server.caPem.string());
  // Two sends by thread and one direct, from three callers at once.
  ssl.TimeOutPorThread = true;
  std::string primeiro, segundo, direto;
  std::thread a([&] { primeiro = ssl.Enviar("<um/>", url, kAcaoTransporte); });
  std::thread b([&] { segundo = ssl.Enviar("<dois/>", url, kAcaoTransporte); });
  std::thread c([&] {
    std::lock_guard<std::mutex> lock(ssl.EnvioLock());
    direto = ssl.SSLHttpClass().Enviar("<tres/>", url, kAcaoTransporte, "application/soap+xml");
  });
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(primeiro, "eco <um/>");
  EXPECT_EQ(segundo, "eco <dois/>");
  EXPECT_EQ(direto, "eco <tres/>");
  EXPECT_EQ(sim.Requests().size(), 3u);
  EXPECT_EQ(sim.MaxConcurrent(), 1);
}

// The certificate unloaded and loaded again on another thread while sends go on (a signature check
// unloads it): each send holds the key it started with for its whole exchange, so none fails and
// the server sees the company's certificate on every one.
TEST_F(Transporte, ACertificateReloadedDuringSendsNeverTakesTheKeyFromUnderOne) {
  sim.SetKeepAlive(true);
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest& r) {
    return SimResponse{200, "eco " + r.body, "application/soap+xml; charset=utf-8", {}, false};
  });
  BackEndProprio(ssl, server.caPem.string());
  std::atomic<bool> fim = false;
  std::atomic<int> recargas = 0;
  std::thread recarregador([&] {
    while (!fim) {
      ssl.DescarregarCertificado();
      ssl.CarregarCertificadoSeNecessario();
      ++recargas;
    }
  });
  constexpr int kChamadores = 3;
  constexpr int kEnvios = 10;
  std::vector<std::vector<std::string>> respostas(kChamadores);
  std::vector<std::thread> chamadores;
  for (int i = 0; i < kChamadores; ++i)
    chamadores.emplace_back([&, i] {
      for (int j = 0; j < kEnvios; ++j) {
        try {
          respostas[static_cast<std::size_t>(i)].push_back(
              ssl.Enviar("<n" + std::to_string(i) + "." + std::to_string(j) + "/>", url, kAcaoTransporte));
        } catch (const std::exception& e) {
          respostas[static_cast<std::size_t>(i)].push_back(e.what());
        }
      }
    });
  for (std::thread& t : chamadores) t.join();
  fim = true;
  recarregador.join();
  EXPECT_GT(recargas.load(), 0);
  for (int i = 0; i < kChamadores; ++i)
    for (int j = 0; j < kEnvios; ++j)
      EXPECT_EQ(respostas[static_cast<std::size_t>(i)].at(static_cast<std::size_t>(j)),
                "eco <n" + std::to_string(i) + "." + std::to_string(j) + "/>");
  const auto requests = sim.Requests();
  EXPECT_EQ(requests.size(), static_cast<std::size_t>(kChamadores * kEnvios));
  for (const SimRequest& r : requests)
    EXPECT_THAT(r.clientSubject, HasSubstr("CN=EMPRESA TESTE:11222333000181"));
  EXPECT_TRUE(sim.Rejections().empty());
}

// Many callers sending by thread at once on a certificate object that has not sent yet: the
// first send of each makes the worker, and every caller gets its own answer from the one worker.
TEST_F(Transporte, CallersSendingByThreadAtOnceShareTheWorkerTheFirstMade) {
  sim.SetKeepAlive(true);
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest& r) {
    return SimResponse{200, "eco " + r.body, "application/soap+xml; charset=utf-8", {}, false};
  });
  constexpr int kRodadas = 6;
  constexpr int kChamadores = 6;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    SCOPED_TRACE(rodada);
    TDFeSSL proprio;
    proprio.SetSSLCryptLib(cryWinCrypt);
    proprio.PastaCertificados = (dir / "store").string();
    proprio.SetDadosPFX(test::ReadFile(client.pfx));
    proprio.SetSenha(client.password);
    BackEndProprio(proprio, server.caPem.string());
    proprio.TimeOutPorThread = true;
    std::atomic<int> prontos = 0;
    std::vector<std::string> respostas(kChamadores);
    std::vector<std::thread> chamadores;
    for (int i = 0; i < kChamadores; ++i)
      chamadores.emplace_back([&, i] {
        // All at the gate, then all at once.
        ++prontos;
        while (prontos < kChamadores) std::this_thread::yield();
        try {
          respostas[static_cast<std::size_t>(i)] =
              proprio.Enviar("<n" + std::to_string(i) + "/>", url, kAcaoTransporte);
        } catch (const std::exception& e) {
          respostas[static_cast<std::size_t>(i)] = e.what();
        }
      });
    for (std::thread& t : chamadores) t.join();
    for (int i = 0; i < kChamadores; ++i)
      EXPECT_EQ(respostas[static_cast<std::size_t>(i)], "eco <n" + std::to_string(i) + "/>");
  }
  EXPECT_TRUE(sim.Rejections().empty());
}

TEST_F(Transporte, SendsByThreadShareOneWorkerAndOneConnection) {
  sim.SetKeepAlive(true);
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest& r) {
    return SimResponse{200, "eco " + r.body, "application/soap+xml; charset=utf-8", {}, false};
  });
  BackEndProprio(ssl, server.caPem.string());
  ssl.TimeOutPorThread = true;
  EXPECT_EQ(ssl.Enviar("<primeiro/>", url, kAcaoTransporte), "eco <primeiro/>");
  const std::size_t threads = Threads();
  constexpr int kEnvios = 20;
  auto maisRapido = std::chrono::steady_clock::duration::max();
  for (int i = 0; i < kEnvios; ++i) {
    const std::string corpo = "<envio n=\"" + std::to_string(i) + "\"/>";
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(ssl.Enviar(corpo, url, kAcaoTransporte), "eco " + corpo);
    maisRapido = std::min(maisRapido, std::chrono::steady_clock::now() - inicio);
    EXPECT_EQ(Threads(), threads) << "a thread per send";
  }
  // The answer wakes the caller: waiting in steps of 50 ms, no send would take less than the
  // first step, however idle the machine; on a busy one some send of these still comes quick.
  EXPECT_LT(maisRapido, std::chrono::milliseconds(25));
  EXPECT_EQ(sim.Connections(), 1);
  // The codes of the exchange are the back end's, as on the direct path.
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  EXPECT_TRUE(sim.Rejections().empty());
}

TEST_F(Transporte, ASendByThreadPastItsDeadlineIsGivenUpAndTheNextIsAnswered) {
  // Shared with the simulator's threads, which may still serve after the test's body.
  const auto lentos = std::make_shared<std::atomic<int>>(0);
  const auto seguintes = std::make_shared<std::atomic<int>>(0);
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte,
                 [lentos, seguintes](const SimRequest& r) {
                   // The slow send's answer would come long after its deadline. Told by its
                   // body, not by its turn: on a busy machine the slow send may be given up
                   // before it reaches the server, and the next would take its delay.
                   const bool lento = r.body == "<lento/>";
                   ++*(lento ? lentos : seguintes);
                   const auto atraso = std::chrono::milliseconds(lento ? kAtrasoSemFim : 0);
                   return SimResponse{200, "eco " + r.body, "application/soap+xml; charset=utf-8",
                                      atraso, false};
                 });
  BackEndProprio(ssl, server.caPem.string());
  ssl.TimeOutPorThread = true;
  // A deadline of whole seconds; the transport itself would wait almost one more.
  const int segundos = 1;
  ssl.TimeOut = segundos * 1000 + 999;
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_THAT([&] { ssl.Enviar("<lento/>", url, kAcaoTransporte); },
              ThrowsMessage<EZeltDFeException>(
                  testing::StrEq("Timeout - Não foi possível obter a resposta do servidor")));
  const auto espera = std::chrono::steady_clock::now() - inicio;
  EXPECT_GE(espera, std::chrono::seconds(segundos));
  EXPECT_LT(espera, std::chrono::milliseconds(segundos * 1000 + 900));
  // The abandoned exchange was cut short, so the next send does not wait for it: answered long
  // before the first answer would come. Its deadline leaves a handshake on a busy machine the
  // seconds it may take there.
  ssl.TimeOut = kPrazoFolgado;
  EXPECT_EQ(ssl.Enviar("<seguinte/>", url, kAcaoTransporte), "eco <seguinte/>");
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(kPrazoFolgado));
  EXPECT_EQ(*seguintes, 1);
  EXPECT_LE(*lentos, 1) << "the send given up went out again";
}

// The worker has taken the send but waits for the object's send lock (another send of the same
// certificate holds it) when the caller gives up: once the lock comes free, it must not go out
// after all, since the caller has already reported it as not sent.
TEST_F(Transporte, ASendGivenUpBeforeItsExchangeBeganNeverGoesOut) {
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest& r) {
    return SimResponse{200, "eco " + r.body, "application/soap+xml; charset=utf-8", {}, false};
  });
  BackEndProprio(ssl, server.caPem.string());
  ssl.TimeOutPorThread = true;
  ssl.TimeOut = 1999;
  {
    std::lock_guard<std::mutex> outroEnvio(ssl.EnvioLock());
    EXPECT_THAT([&] { ssl.Enviar("<abandonado/>", url, kAcaoTransporte); },
                ThrowsMessage<EZeltDFeException>(
                    testing::StrEq("Timeout - Não foi possível obter a resposta do servidor")));
  }
  // Taken by the same worker after the one given up, so answered once that one is through; its
  // deadline leaves a handshake on a busy machine the seconds it may take there.
  ssl.TimeOut = kPrazoFolgado;
  EXPECT_EQ(ssl.Enviar("<seguinte/>", url, kAcaoTransporte), "eco <seguinte/>");
  const auto pedidos = sim.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].body, "<seguinte/>");
}

TEST_F(Transporte, ASendByThreadBelowOneSecondMustAlreadyBeDone) {
  sim.AddService("/ws/NFeStatusServico4.asmx", kAcaoTransporte, [](const SimRequest& r) {
    return SimResponse{200, "eco " + r.body, "application/soap+xml; charset=utf-8",
                       std::chrono::milliseconds(300), false};
  });
  BackEndProprio(ssl, server.caPem.string());
  ssl.TimeOutPorThread = true;
  ssl.TimeOut = 900;
  EXPECT_THAT([&] { ssl.Enviar("<rapido/>", url, kAcaoTransporte); },
              ThrowsMessage<EZeltDFeException>(
                  testing::StrEq("Timeout - Não foi possível obter a resposta do servidor")));
  // The worker goes on serving.
  ssl.TimeOut = kPrazoFolgado;
  EXPECT_EQ(ssl.Enviar("<depois/>", url, kAcaoTransporte), "eco <depois/>");
}

}  // namespace
}  // namespace jox
