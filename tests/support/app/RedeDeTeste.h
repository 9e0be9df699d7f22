#pragma once

#include <string>

#include "app/core/AppState.h"
#include "app/startup/AcessoRede.h"
#include "platform/DaytimeClientPosix.h"
#include "platform/HttpGetCurl.h"
#include "support/DaytimeServer.h"
#include "support/MakerServer.h"

namespace jox::test {

// The network of the start-up for tests: the real HTTP and daytime clients against a maker's
// server and a daytime server on 127.0.0.1, short time-outs, and a machine whose network
// connection a test may take away. The public sites and the time echo are the maker's server;
// apontar() points the bulletin's addresses at it too.
class RedeDeTeste {
 public:
  static constexpr const char* kPrimario = "/boletim/oficial.txt";
  static constexpr const char* kSecundario = "/boletim/secundario.txt";

  RedeDeTeste();
  AcessoRede acesso();
  // The four servers' addresses: primary and test servers at kPrimario ("?t1", "?t2"), the
  // secondary at kSecundario.
  void apontar(AppState& estado) const;

  struct Status : INetworkStatus {
    bool conectado = true;
    bool Connected() override { return conectado; }
  };

  MakerServer fabricante;
  DaytimeServer daytime;
  Status status;
  ConfiguracaoRede config;

 private:
  HttpGetCurl http_;
  DaytimeClientPosix cliente_;
};

}  // namespace jox::test
