/*
 * Checks how a configured host becomes the service address and how a request travels to that
 * address. The first test needs no network: it feeds host texts to Endereco and compares the URL
 * and TLS flag, or expects ENFSe. The second starts a local TLS server, passes its host through
 * the same Endereco, posts with Enviar over a real HTTP client, then reads back what the server
 * recorded. The reply must be set on the server before the post.
 */
#include "nfse/TrocaNFSe.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "nfse/ENFSe.h"
#include "platform/HttpClientCurl.h"
#include "support/ServidorNFSe.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using testing::HasSubstr;
using testing::Pair;
using testing::StartsWith;

TEST(TrocaNFSe, TheAddressIsHttpsUnlessTheOperatorWroteHttp) {
  struct Caso {
    const char* host;
    const char* url;
    bool semTls;
  };
  // The second case shows the clean-up: outer spaces and the final slash go, HTTPS becomes lower
  // case, and port 8443 stays.
  const Caso casos[] = {
      {"nfse.prestador.com.br", "https://nfse.prestador.com.br/WSNFEQuelma/WsIntegration?wsdl", false},
      {" HTTPS://nfse.prestador.com.br:8443/ ", "https://nfse.prestador.com.br:8443/WSNFEQuelma/WsIntegration?wsdl",
       false},
      {"http://10.0.0.5:8080", "http://10.0.0.5:8080/WSNFEQuelma/WsIntegration?wsdl", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(TrocaNFSe::Endereco(c.host), (EnderecoNFSe{c.url, c.semTls}));
  }
  // No host, or anything that is not one, sends nothing.
  for (const char* ruim :
       {"", "   ", "ftp://x.com", "x.com/outro/caminho", "x.com?a=b", "x.com:0", "x.com:70000",
        "usuario@x.com", "x .com", "file:///etc/passwd", "x.com:", "x.com:-1", "x.com:+443",
        "x.com:9999999999999999999", "x.com:1e3", "x.com: 443", "x.com:44x", "x.com:\xFF\xFE"}) {
    SCOPED_TRACE(ruim);
    EXPECT_THROW(TrocaNFSe::Endereco(ruim), ENFSe);
  }
  // StrEq compares the whole message, so the lone \r between its two sentences counts too.
  EXPECT_THAT([] { TrocaNFSe::Endereco(""); },
              testing::ThrowsMessage<ENFSe>(testing::StrEq(
                  "O endereço do Webservice da Prefeitura não está configurado (aba NFSe).\r"
                  "O R.P.S. não foi enviado e continua na pasta de emissão.")));
}

TEST(TrocaNFSe, PostsOverVerifiedTlsWithTheProvidersHeaderValues) {
  // Declared first, so destroyed last: the folder holding the certificate files outlives the
  // server and client.
  test::TempDir pasta;
  const test::TestServerCertificate cert = test::MakeTestServerCertificate(pasta.path());
  test::ServidorNFSe servidor({cert.certPem, cert.keyPem});
  servidor.Aceitar("A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6", "4711", "Recebido: São Paulo");
  HttpClientCurl http;
  const EnderecoNFSe endereco = TrocaNFSe::Endereco(servidor.Host());
  EXPECT_THAT(endereco.url, StartsWith("https://127.0.0.1:"));

  // The accented letter and the final CRLF would expose any re-encoding or newline change when the
  // received body is compared.
  const std::string corpo = "<Envelope>João</Envelope>\r\n";
  const std::string resposta = TrocaNFSe::Enviar(http, endereco, corpo, {}, cert.caPem.string());
  EXPECT_THAT(resposta, HasSubstr("Answer=\"Recebido: São Paulo\"/>"));

  const auto pedidos = servidor.Pedidos();
  // ASSERT stops the test here, since pedidos[0] would be out of range on an empty list.
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_TRUE(pedidos[0].tls);
  EXPECT_EQ(pedidos[0].method, "POST");
  EXPECT_EQ(pedidos[0].target, "/WSNFEQuelma/WsIntegration?wsdl");
  EXPECT_EQ(pedidos[0].body, corpo);
  EXPECT_THAT(pedidos[0].headers, testing::Contains(Pair("Content-Type", "text/xml")));
  EXPECT_THAT(pedidos[0].headers, testing::Contains(Pair("Content-Encoding", "utf8")));
  EXPECT_EQ(std::count_if(pedidos[0].headers.begin(), pedidos[0].headers.end(),
                          [](const auto& h) { return h.first == "SOAPAction"; }),
            0);

  // Without the test CA the server is not trusted and nothing reaches the service.
  EXPECT_THAT([&] { TrocaNFSe::Enviar(http, endereco, corpo, {}, ""); },
              testing::ThrowsMessage<ENFSe>(StartsWith("A comunicação com o Webservice da Prefeitura falhou:\r")));
  // The one request is the earlier successful post; a second arrival would make it 2.
  EXPECT_EQ(servidor.Pedidos().size(), 1u);
}

}  // namespace
}  // namespace jox
