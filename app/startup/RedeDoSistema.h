#pragma once

#include "app/startup/AcessoRede.h"
#include "platform/DaytimeClientPosix.h"
#include "platform/HttpGetCurl.h"
#include "platform/NetworkStatusLinux.h"

namespace jox {

// The machine's own network clients, with the addresses this build was given.
class RedeDoSistema {
 public:
  AcessoRede acesso() {
    return AcessoRede{http_, daytime_, status_, ConfiguracaoDestaCompilacao()};
  }

 private:
  HttpGetCurl http_;
  DaytimeClientPosix daytime_;
  NetworkStatusLinux status_;
};

}  // namespace jox
