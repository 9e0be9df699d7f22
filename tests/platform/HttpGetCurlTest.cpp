#include "platform/HttpGetCurl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "support/MakerServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;
using test::MakerResponse;
using test::MakerServer;

// The kind of the HttpError a GET raised.
HttpError::Kind FalhaDe(const HttpGetRequest& pedido) {
  try {
    HttpGetCurl().Get(pedido);
  } catch (const HttpError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "the GET of " << pedido.url << " did not fail";
  return HttpError::Kind::Other;
}

TEST(HttpGetCurlTest, AnswersWithTheirStatusAndRedirectionsFollowed) {
  MakerServer servidor;
  servidor.Serve("/boletim.txt", "JOX_MNT|N|\r\nFIM|FIM|FIM\r\n");
  MakerResponse para;
  para.status = 302;
  para.headers = {{"Location", "/boletim.txt"}};
  servidor.Serve("/antigo", para);

  HttpGetRequest pedido;
  pedido.url = servidor.Url("/antigo?id=1");
  const HttpResponse r = HttpGetCurl().Get(pedido);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "JOX_MNT|N|\r\nFIM|FIM|FIM\r\n");
  ASSERT_EQ(servidor.Requests().size(), 2u);
  EXPECT_EQ(servidor.Requests()[0].method, "GET");
  EXPECT_EQ(servidor.Requests()[0].target, "/antigo?id=1");
  EXPECT_EQ(servidor.Requests()[1].target, "/boletim.txt");

  // A status that is not a success is an answer, not a failure: the caller judges it.
  pedido.url = servidor.Url("/nada");
  EXPECT_EQ(HttpGetCurl().Get(pedido).status, 404);
}

TEST(HttpGetCurlTest, AFileOfAChosenSizeArrivesWholeThroughTheReceiver) {
  MakerServer servidor;
  constexpr std::size_t kTamanho = 2867200;
  servidor.ServeFile("/emissor.pdf", kTamanho);
  HttpGetRequest pedido;
  pedido.url = servidor.Url("/emissor.pdf");
  std::string recebido;
  std::int64_t ultimo = 0, total = 0;
  pedido.sink = [&](std::string_view parte) {
    recebido.append(parte);
    return true;
  };
  pedido.progress = [&](std::int64_t n, std::int64_t t) {
    EXPECT_GE(n, ultimo);
    ultimo = n;
    total = t;
  };
  const HttpResponse r = HttpGetCurl().Get(pedido);
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(recebido, MakerServer::FileContent(kTamanho));
  EXPECT_EQ(ultimo, static_cast<std::int64_t>(kTamanho));
  EXPECT_EQ(total, static_cast<std::int64_t>(kTamanho));

  // An answer kept in memory may be bounded; a receiver takes any size.
  HttpGetRequest limitado;
  limitado.url = servidor.Url("/emissor.pdf");
  limitado.maxResponseBytes = 1024 * 1024;
  EXPECT_EQ(FalhaDe(limitado), HttpError::Kind::ResponseTooLarge);
  limitado.maxResponseBytes = kTamanho;
  EXPECT_EQ(HttpGetCurl().Get(limitado).body.size(), kTamanho);

  // The receiver may end the download.
  pedido.progress = nullptr;
  pedido.sink = [](std::string_view) { return false; };
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::Aborted);
}

TEST(HttpGetCurlTest, SilentSlowDroppedAndClosedServersFailWithinTheTimeOut) {
  MakerServer servidor;
  MakerResponse lenta;
  lenta.delay = 5s;
  lenta.body = "tarde";
  servidor.Serve("/lenta", lenta);
  MakerResponse derrubada;
  derrubada.dropConnection = true;
  servidor.Serve("/derrubada", derrubada);
  MakerResponse cortada;
  cortada.body = std::string(10000, 'x');
  cortada.dropMidBody = true;
  servidor.Serve("/cortada", cortada);

  HttpGetRequest pedido;
  pedido.timeout = 300ms;
  pedido.url = servidor.Url("/lenta");
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 3s * test::FatorDeTempo());
  pedido.url = servidor.Url("/derrubada");
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::ConnectionClosed);
  pedido.url = servidor.Url("/cortada");
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::ConnectionClosed);
  pedido.url = "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/boletim.txt";
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::ConnectionRefused);
}

// A line that keeps sending may take longer than four time-outs when the request allows it; one
// that stops in the middle of the body fails within the time-out all the same.
TEST(HttpGetCurlTest, ALongDownloadThatKeepsReceivingEndsOnlyWhenItStalls) {
  MakerServer servidor;
  MakerResponse devagar;
  devagar.body = MakerServer::FileContent(90000);
  devagar.pieces = 7;
  devagar.pieceInterval = 150ms;
  servidor.Serve("/devagar", devagar);
  MakerResponse parada;
  parada.body = MakerServer::FileContent(90000);
  parada.pieces = 2;
  parada.pieceInterval = 20s;
  servidor.Serve("/parada", parada);

  HttpGetRequest pedido;
  pedido.timeout = 200ms;
  pedido.url = servidor.Url("/devagar");
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::TimedOut);  // 900 ms, past 4 x 200 ms
  pedido.maxDuration = 20s;
  EXPECT_EQ(HttpGetCurl().Get(pedido).body, MakerServer::FileContent(90000));

  pedido.url = servidor.Url("/parada");
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s * test::FatorDeTempo());
}

// The Date header the last answer sent (a redirection's own is passed over), on a GET and on a
// request for the headers only; none when the server sends none.
TEST(HttpGetCurlTest, TheDateOfTheLastAnswerIsKept) {
  MakerServer servidor;
  MakerResponse para;
  para.status = 302;
  para.headers = {{"Location", "/hora"}, {"Date", "Thu, 01 Jan 2026 00:00:00 GMT"}};
  servidor.Serve("/antes", para);
  MakerResponse hora;
  hora.body = "ok";
  hora.headers = {{"date", "  Fri, 11 Dec 2026 05:17:33 GMT"}};
  servidor.Serve("/hora", hora);
  servidor.Serve("/sem", "ok");

  HttpGetRequest pedido;
  pedido.url = servidor.Url("/antes");
  EXPECT_EQ(HttpGetCurl().Get(pedido).date, "Fri, 11 Dec 2026 05:17:33 GMT");
  pedido.headersOnly = true;
  EXPECT_EQ(HttpGetCurl().Get(pedido).date, "Fri, 11 Dec 2026 05:17:33 GMT");
  pedido.url = servidor.Url("/sem");
  EXPECT_EQ(HttpGetCurl().Get(pedido).date, "");
}

// The caller may end an exchange that is waiting for a silent server, long before its time-out.
TEST(HttpGetCurlTest, AnExchangeItsCallerStopsEndsWithinAboutASecond) {
  MakerServer servidor;
  MakerResponse lenta;
  lenta.delay = 20s;
  lenta.body = "tarde";
  servidor.Serve("/lenta", lenta);
  HttpGetRequest pedido;
  pedido.url = servidor.Url("/lenta");
  pedido.timeout = 15s;
  const auto inicio = std::chrono::steady_clock::now();
  pedido.keepGoing = [&inicio] { return std::chrono::steady_clock::now() - inicio < 300ms; };
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::Aborted);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 3s * test::FatorDeTempo());
}

class HttpsGet : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta_ = std::make_unique<test::TempDir>();
    certificado_ = test::MakeTestServerCertificate(pasta_->path() / "pki");
  }
  static void TearDownTestSuite() { pasta_.reset(); }

  static inline std::unique_ptr<test::TempDir> pasta_;
  static inline test::TestServerCertificate certificado_;
};

TEST_F(HttpsGet, TheServerIsVerifiedAndNeverLeftForPlainHttp) {
  MakerServer seguro({certificado_.certPem, certificado_.keyPem});
  seguro.Serve("/time/now", "Fri, 11 Dec 2026 05:17:33 GMT");
  HttpGetRequest pedido;
  pedido.url = seguro.Url("/time/now");
  ASSERT_THAT(pedido.url, testing::StartsWith("https://"));

  // Not issued by a CA the machine trusts: refused.
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::ServerCertificate);
  EXPECT_EQ(seguro.Count("/time/now"), 0);

  pedido.extraCaPath = certificado_.caPem.string();
  const HttpResponse r = HttpGetCurl().Get(pedido);
  EXPECT_EQ(r.body, "Fri, 11 Dec 2026 05:17:33 GMT");
  ASSERT_EQ(seguro.Requests().size(), 1u);
  EXPECT_TRUE(seguro.Requests()[0].tls);

  // A redirection from TLS to plain HTTP is not followed.
  MakerServer aberto;
  aberto.Serve("/boletim.txt", "JOX_MNT|N|");
  MakerResponse para;
  para.status = 301;
  para.headers = {{"Location", aberto.Url("/boletim.txt")}};
  seguro.Serve("/boletim.txt", para);
  pedido.url = seguro.Url("/boletim.txt");
  FalhaDe(pedido);
  EXPECT_EQ(aberto.Count("/boletim.txt"), 0);

  pedido.extraCaPath = (pasta_->path() / "nada.pem").string();
  EXPECT_EQ(FalhaDe(pedido), HttpError::Kind::CaFile);
}

}  // namespace
}  // namespace jox
