/*
 * Runs the download procedure against local HTTP and HTTPS servers and checks the file left on
 * disk, the requests that arrived and the messages shown. cincoTentativas repeats a try until one
 * succeeds or five have failed, telling the operator of each failure. umaTentativa makes a single
 * try and leaves the telling to its caller. Both take a PedidoDownload with the address, the
 * target file and the conditions it must meet, while RedeDownload brings the HTTP client, the CA
 * file and the time-out. The fixture's core records dialogs and log lines, which add up within a
 * test unless cleared.
 */
#include "app/updates/ProcedimentoDownload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "app/updates/EAtualizacao.h"
#include "platform/HttpGetCurl.h"
#include "support/MakerServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/app/NucleoDeTeste.h"
#include "tests/app/updates/ArquivosDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::kNovoDownload;
using test::MakerResponse;
using test::MakerServer;
using test::Nomes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class ProcedimentoDownloadTest : public ::testing::Test {
 protected:
  ProcedimentoDownloadTest() {
    // A folder of its own starts empty, so the tests can compare its whole listing and notice any
    // partial file left behind.
    fs::create_directories(n_.trabalho() / "baixados");
    cert_ = test::MakeTestServerCertificate(certs_.path());
  }

  // With false the test CA is not passed on, so the certificate of the local HTTPS server cannot
  // be verified.
  RedeDownload rede(bool confiaNaCaDeTeste = true) {
    return RedeDownload{http_, confiaNaCaDeTeste ? cert_.caPem.string() : std::string(),
                        test::kEsperaFolgada};
  }
  fs::path pasta() const { return n_.trabalho() / "baixados"; }

  // The program package's row.
  PedidoDownload programa(const std::string& endereco) {
    PedidoDownload p;
    p.endereco = endereco;
    p.arquivo = pasta() / "joxplau400.pdf";
    p.barra = Controle::P_ENTRADA;
    p.maximo = 4000000;
    // 2867200 bytes. The tests use 2867199 and 2867200 to stand on either side of this limit, and
    // the request accepts a file of exactly this size.
    p.minimoBytes = 2800 * 1024;
    // Starts with the ordinal mark because the number of the try is put directly before it, giving
    // "1ª tentativa ...".
    p.textoTentativa = "ª tentativa de download do Emissor falhou !!!";
    p.textoFinal = "5 tentativas de download do Emissor falharam ...";
    return p;
  }

  test::NucleoDeTeste n_;
  test::TempDir certs_;
  test::TestServerCertificate cert_;
  HttpGetCurl http_;
};

TEST_F(ProcedimentoDownloadTest, AProgramPackageOneByteShortFailsFiveTimesAndLeavesNoFile) {
  MakerServer s;
  s.ServeFile("/pacote", 2867199);
  ProcedimentoDownload d(n_.core.ctx, rede());
  EXPECT_FALSE(d.cincoTentativas(programa(s.Url("/pacote"))));
  EXPECT_EQ(s.Count("/pacote"), 5);
  // Five tries give five messages, but the fifth failure shows the final text instead of a
  // numbered one. The transfers themselves were complete, so no "Falha ao baixar" line comes
  // before the count.
  EXPECT_THAT(
      n_.portas.dialogs.mensagens,
      ElementsAre(std::string("1ª tentativa de download do Emissor falhou !!!") + kNovoDownload,
                  std::string("2ª tentativa de download do Emissor falhou !!!") + kNovoDownload,
                  std::string("3ª tentativa de download do Emissor falhou !!!") + kNovoDownload,
                  std::string("4ª tentativa de download do Emissor falhou !!!") + kNovoDownload,
                  "5 tentativas de download do Emissor falharam ...\r"
                  "Verifique sua conexão com a internet, e tente novamente.\r"
                  "Solicite suporte à Equipe JOX se necessário !!!"));
  EXPECT_THAT(Nomes(pasta()), IsEmpty());
}

TEST_F(ProcedimentoDownloadTest, TheMinimumSizeSucceedsAtTheFirstTryWithTheServersBytes) {
  MakerServer s;
  s.ServeFile("/pacote", 2867200);
  // A file of the same name from an earlier download must give way to the new bytes.
  test::WriteFile(pasta() / "joxplau400.pdf", "um pacote antigo");
  ProcedimentoDownload d(n_.core.ctx, rede());
  EXPECT_TRUE(d.cincoTentativas(programa(s.Url("/pacote"))));
  EXPECT_EQ(s.Count("/pacote"), 1);
  EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
  EXPECT_THAT(Nomes(pasta()), ElementsAre("joxplau400.pdf"));
  EXPECT_EQ(test::ReadFile(pasta() / "joxplau400.pdf"), MakerServer::FileContent(2867200));
  // On success the bar stands at maximo, not at the 2867200 bytes received.
  EXPECT_EQ(n_.core.estado.value(Controle::P_ENTRADA), 4000000);
}

// An error answer is a failed try whatever its body; the next try may succeed.
TEST_F(ProcedimentoDownloadTest, AnErrorAnswerIsAFailedTry) {
  MakerServer s;
  MakerResponse erro;
  erro.status = 404;
  // Larger than the minimum size, so the status alone has to fail this try.
  erro.body = MakerServer::FileContent(3000000);
  // The scripted answer is used up by the first request; later ones get the file served below.
  s.Script("/pacote", erro);
  s.ServeFile("/pacote", 2900000);
  ProcedimentoDownload d(n_.core.ctx, rede());
  EXPECT_TRUE(d.cincoTentativas(programa(s.Url("/pacote"))));
  EXPECT_THAT(
      n_.portas.dialogs.mensagens,
      ElementsAre(std::string("1ª tentativa de download do Emissor falhou !!!") + kNovoDownload));
  EXPECT_EQ(fs::file_size(pasta() / "joxplau400.pdf"), 2900000u);
}

// A file the caller finds no good is a failed try, with its reason in the log.
TEST_F(ProcedimentoDownloadTest, AFileTheCallerRefusesIsAFailedTry) {
  MakerServer s;
  s.ServeFile("/pacote", 70000);
  PedidoDownload p = programa(s.Url("/pacote"));
  // 61440 bytes, under the 70000 served, so the size check passes and conferir gets to decide.
  p.minimoBytes = 60 * 1024;
  int chamadas = 0;
  // Called with the file already complete on disk. A text refuses it and goes to the log; nullopt
  // accepts it. Calls 1 and 2 refuse and call 3 accepts, hence two messages and two log lines.
  p.conferir = [&](const fs::path& arquivo) -> std::optional<std::string> {
    EXPECT_EQ(fs::file_size(arquivo), 70000u);
    return ++chamadas < 3 ? std::optional<std::string>("sem arquivos .xsd") : std::nullopt;
  };
  ProcedimentoDownload d(n_.core.ctx, rede());
  EXPECT_TRUE(d.cincoTentativas(p));
  EXPECT_EQ(n_.portas.dialogs.mensagens.size(), 2u);
  EXPECT_THAT(n_.portas.log.linhas, ElementsAre("sem arquivos .xsd", "sem arquivos .xsd"));
  EXPECT_THAT(Nomes(pasta()), ElementsAre("joxplau400.pdf"));
}

// Whatever fails a try counts toward the five: a transfer cut halfway, a server that stays
// silent, one that closes without an answer, a port where nothing listens. Each try's message
// begins with what failed, its cause told in Portuguese; the fifth gets only the final message,
// and nothing is left behind.
TEST_F(ProcedimentoDownloadTest, EveryFailedTransferIsAFailedTryOfTheFive) {
  MakerResponse cortada;
  cortada.body = MakerServer::FileContent(3000000);
  cortada.dropMidBody = true;
  MakerResponse lenta;
  lenta.body = "x";
  lenta.delay = std::chrono::seconds(5);
  MakerResponse fechada;
  fechada.dropConnection = true;
  struct Caso {
    const char* nome;
    std::optional<MakerResponse> resposta;  // none: nothing listens at the address
    std::string causa;                      // the cause's beginning
    std::chrono::milliseconds prazo;
  };
  // A short time-out only where it is the cause: the silent server is caught well before it
  // answers; the others have time to send on a loaded machine.
  using std::chrono::milliseconds;
  const Caso casos[] = {
      {"cut halfway", cortada, "a conexão foi encerrada antes de o arquivo chegar inteiro",
       milliseconds(4000)},
      {"silent", lenta, "tempo esgotado: nenhum dado chegou do servidor no prazo",
       milliseconds(400)},
      {"closed", fechada, "a conexão foi encerrada antes de o arquivo chegar inteiro",
       milliseconds(4000)},
      {"refused", {}, "conexão recusada pelo servidor.", milliseconds(4000)}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The fixture's core serves all the cases, so messages of the previous one would spoil the
    // count.
    n_.portas.dialogs.mensagens.clear();
    MakerServer s;
    if (c.resposta) s.Serve("/pacote", *c.resposta);
    const std::string endereco =
        c.resposta ? s.Url("/pacote")
                   : "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/pacote";
    ProcedimentoDownload d(n_.core.ctx, RedeDownload{http_, "", c.prazo});
    EXPECT_FALSE(d.cincoTentativas(programa(endereco)));
    // In the refused case the address points to another port, so this server must see no request.
    EXPECT_EQ(s.Count("/pacote"), c.resposta ? 5 : 0);
    const auto& m = n_.portas.dialogs.mensagens;
    ASSERT_EQ(m.size(), 5u);
    // m[0] to m[3] belong to tries 1 to 4; m[4] is the final text, checked after the loop.
    for (int n = 1; n <= 4; ++n) {
      const std::string& texto = m[static_cast<std::size_t>(n - 1)];
      EXPECT_THAT(texto, StartsWith("Falha ao baixar joxplau400.pdf: "));
      const std::string fim = "\r" + std::to_string(n) +
                              "ª tentativa de download do Emissor falhou !!!" + kNovoDownload;
      // Has to stop the test here: with a shorter text the unsigned subtraction below would wrap
      // around and substr would throw.
      ASSERT_GT(texto.size(), fim.size());
      EXPECT_EQ(texto.substr(texto.size() - fim.size()), fim);
      // The cause stands between the two, on the first line, in the operator's words.
      const std::string causa = texto.substr(0, texto.size() - fim.size());
      EXPECT_THAT(causa, StartsWith("Falha ao baixar joxplau400.pdf: " + c.causa));
      EXPECT_EQ(causa.find('\r'), std::string::npos);
      // libcurl's own English texts, such as "Failed to connect to ...", must not reach the
      // operator.
      EXPECT_THAT(causa, Not(HasSubstr("Failed"))) << causa;
    }
    EXPECT_EQ(m[4],
              "5 tentativas de download do Emissor falharam ...\r"
              "Verifique sua conexão com a internet, e tente novamente.\r"
              "Solicite suporte à Equipe JOX se necessário !!!");
    EXPECT_THAT(Nomes(pasta()), IsEmpty());
  }
}

// A failed try is no more than that: the next one may bring the whole file.
TEST_F(ProcedimentoDownloadTest, ATransferCutShortIsFollowedByTheNextTry) {
  MakerServer s;
  MakerResponse cortada;
  cortada.body = MakerServer::FileContent(2900000);
  cortada.dropMidBody = true;
  // The cut answer announces the same 2900000 bytes as the good one, above the minimum, so it is
  // the broken transfer that fails the first try.
  s.Script("/pacote", cortada);
  s.ServeFile("/pacote", 2900000);
  ProcedimentoDownload d(n_.core.ctx, rede());
  EXPECT_TRUE(d.cincoTentativas(programa(s.Url("/pacote"))));
  EXPECT_EQ(s.Count("/pacote"), 2);
  ASSERT_EQ(n_.portas.dialogs.mensagens.size(), 1u);
  EXPECT_THAT(n_.portas.dialogs.mensagens[0], StartsWith("Falha ao baixar joxplau400.pdf: "));
  // Comparing every byte also shows that the second try started afresh and did not append to what
  // the first had received.
  EXPECT_EQ(test::ReadFile(pasta() / "joxplau400.pdf"), MakerServer::FileContent(2900000));
}

// A slow line that keeps sending is waited for past four time-outs; one that stops in the middle
// ends the download within the time-out. Each pause of the line is a fifth of the time-out, so
// a busy machine that delays a piece does not make it look stopped.
TEST_F(ProcedimentoDownloadTest, ASlowLineIsWaitedForWhileItKeepsSending) {
  constexpr auto kTempoLimite = std::chrono::milliseconds(600);
  // The pieces leave 21 pauses of 120 ms between them, 2520 ms in all, just above the 2400 ms of
  // four time-outs checked below. Fewer pieces or shorter pauses would make that check fail.
  constexpr int kPedacos = 22;
  MakerServer s;
  MakerResponse devagar;
  devagar.body = MakerServer::FileContent(kPedacos * 1000);
  devagar.pieces = kPedacos;
  devagar.pieceInterval = kTempoLimite / 5;
  s.Serve("/devagar", devagar);
  MakerResponse parada = devagar;
  parada.pieces = 2;
  // Far longer than both the time-out and the 10 seconds allowed below, so waiting for the second
  // piece would be noticed.
  parada.pieceInterval = std::chrono::seconds(30);
  s.Serve("/parada", parada);
  ProcedimentoDownload d(n_.core.ctx, RedeDownload{http_, "", kTempoLimite});
  PedidoDownload p = programa(s.Url("/devagar"));
  // The body has only 22000 bytes and would fall under the program package's minimum.
  p.minimoBytes = 0;
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_TRUE(d.cincoTentativas(p));
  // Longer than four time-outs: no bound of the whole transfer cut it.
  EXPECT_GT(std::chrono::steady_clock::now() - inicio, 4 * kTempoLimite);
  EXPECT_EQ(test::ReadFile(pasta() / "joxplau400.pdf"), MakerServer::FileContent(kPedacos * 1000));
  EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
  // Otherwise the empty folder expected at the end would say nothing about the stopped download.
  fs::remove(pasta() / "joxplau400.pdf");

  p.endereco = s.Url("/parada");
  const auto parou = std::chrono::steady_clock::now();
  // A single try, so that one time-out is measured and not five; a broken transfer reaches the
  // caller as an exception.
  EXPECT_THROW(d.umaTentativa(p), EAtualizacao);
  // Well above the 600 ms time-out to allow for a loaded machine, and well below the 30 seconds of
  // the pause.
  EXPECT_LT(std::chrono::steady_clock::now() - parou, std::chrono::seconds(10));
  EXPECT_THAT(Nomes(pasta()), IsEmpty());
}

TEST_F(ProcedimentoDownloadTest, CodeComesOnlyOverVerifiedHttps) {
  MakerServer https(MakerServer::Options{cert_.certPem, cert_.keyPem});
  MakerServer http;
  https.ServeFile("/pacote", 2867200);
  http.ServeFile("/pacote", 2867200);
  MakerResponse paraHttp;
  paraHttp.status = 302;
  paraHttp.headers = {{"Location", http.Url("/pacote")}};
  // Starts on HTTPS and leads to plain HTTP: a verified first address is not enough, the
  // redirection has to stay on HTTPS too.
  https.Serve("/desvio", paraHttp);
  MakerResponse paraHttps;
  paraHttps.status = 302;
  paraHttps.headers = {{"Location", https.Url("/pacote")}};
  https.Serve("/desvio-seguro", paraHttps);

  struct Caso {
    std::string endereco;
    bool confia;
    std::string mensagem;  // empty: installed
  };
  // The cases are a plain HTTP address, a certificate from an unknown CA, a redirection down to
  // HTTP, a redirection within HTTPS and a direct HTTPS address. The first refusal names the
  // address; the next two share the text about the server that could not be verified.
  const Caso casos[] = {
      {http.Url("/pacote"), true,
       "A atualização foi recusada: o pacote joxplau400.pdf não vem de um endereço https (" +
           http.Url("/pacote") + ")."},
      {https.Url("/pacote"), false,
       "A atualização foi recusada: o servidor do pacote joxplau400.pdf não pôde ser verificado"},
      {https.Url("/desvio"), true,
       "A atualização foi recusada: o servidor do pacote joxplau400.pdf não pôde ser verificado"},
      {https.Url("/desvio-seguro"), true, ""},
      {https.Url("/pacote"), true, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.endereco);
    ProcedimentoDownload d(n_.core.ctx, rede(c.confia));
    PedidoDownload p = programa(c.endereco);
    // Turns on the demand for verified HTTPS. Without it the same request is accepted over plain
    // HTTP, as the other tests do.
    p.codigo = true;
    if (c.mensagem.empty()) {
      EXPECT_TRUE(d.cincoTentativas(p));
      EXPECT_THAT(Nomes(pasta()), ElementsAre("joxplau400.pdf"));
      fs::remove(p.arquivo);
    } else {
      // A refusal leaves cincoTentativas as an exception instead of counting as a failed try, so
      // no message about a new try is shown.
      EXPECT_THAT([&] { d.cincoTentativas(p); },
                  ::testing::ThrowsMessage<ERecusaAtualizacao>(StartsWith(c.mensagem)));
      EXPECT_THAT(Nomes(pasta()), IsEmpty());
    }
  }
  // The plain server is not even asked, neither for its direct address nor through the
  // redirection.
  EXPECT_EQ(http.Count("/pacote"), 0);
  EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
}

// At most five redirections; a sixth is a failure of the request, not of trust.
TEST_F(ProcedimentoDownloadTest, AtMostFiveRedirections) {
  MakerServer s;
  // Builds the chain /r0 to /r6, each address leading to the next. From /r1 the file is five
  // redirections away, from /r0 six.
  for (int i = 0; i < 6; ++i) {
    MakerResponse r;
    r.status = 302;
    r.headers = {{"Location", s.Url("/r" + std::to_string(i + 1))}};
    s.Serve("/r" + std::to_string(i), r);
  }
  s.ServeFile("/r6", 100);
  ProcedimentoDownload d(n_.core.ctx, rede());
  PedidoDownload p = programa(s.Url("/r1"));
  p.minimoBytes = 0;
  EXPECT_TRUE(d.cincoTentativas(p));
  // Six redirections fail each of the five tries.
  p.endereco = s.Url("/r0");
  EXPECT_FALSE(d.cincoTentativas(p));
  // The one request comes from the successful download; the tries from /r0 stop before the sixth
  // redirection.
  EXPECT_EQ(s.Count("/r6"), 1);
  // One request from the chain that began at /r1 and one from each of the five tries from /r0: 1 +
  // 5 = 6.
  EXPECT_EQ(s.Count("/r5"), 6);
  // All five come from the second download, as the first succeeded at once.
  EXPECT_EQ(n_.portas.dialogs.mensagens.size(), 5u);
}

TEST_F(ProcedimentoDownloadTest, OneTryKeepsTheFileOnlyWhenItArrivedWhole) {
  MakerServer s;
  s.ServeFile("/manual", 12345);
  MakerResponse cortada;
  cortada.body = MakerServer::FileContent(200000);
  cortada.dropMidBody = true;
  s.Serve("/cortado", cortada);
  ProcedimentoDownload d(n_.core.ctx, rede());
  // No minimum size and no message texts are set, as a single try shows none.
  PedidoDownload p;
  p.arquivo = pasta() / "Manual_V4.PDF";
  p.maximo = 3500000;

  p.endereco = s.Url("/nao-existe");
  // An error answer gives false, while a transfer that breaks off throws, as the next case shows.
  // Callers have to handle both.
  EXPECT_FALSE(d.umaTentativa(p));
  EXPECT_THAT(Nomes(pasta()), IsEmpty());

  p.endereco = s.Url("/cortado");
  EXPECT_THROW(d.umaTentativa(p), EAtualizacao);
  EXPECT_THAT(Nomes(pasta()), IsEmpty());

  p.endereco = s.Url("/manual");
  EXPECT_TRUE(d.umaTentativa(p));
  EXPECT_THAT(Nomes(pasta()), ElementsAre("Manual_V4.PDF"));
  EXPECT_EQ(test::ReadFile(p.arquivo), MakerServer::FileContent(12345));
  // Neither the error answer nor the broken transfer was shown to the operator: telling is up to
  // whoever calls umaTentativa.
  EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
}

}  // namespace
}  // namespace jox
