#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/IDaytimeClient.h"
#include "platform/IHttpGet.h"
#include "platform/INetworkStatus.h"

namespace jox {

// Addresses of the start-up that the bulletin does not give, and the bounds of every exchange.
// Tests point them at 127.0.0.1.
struct ConfiguracaoRede {
  // Two well-known public sites over HTTPS: the internet counts as reachable when either answers.
  std::vector<std::string> sitesTeste = {"https://www.google.com/", "https://www.gov.br/"};
  // The time echo: GET answers the universal time as an RFC 1123 date.
  std::string ecoHora = "https://www.joxplau.com.br/time/now";
  int portaDaytime = 13;
  std::chrono::milliseconds tempoLimite{15000};
  // Certificates trusted besides the system's (a PEM file or a folder); empty: the system's only.
  std::string pastaCa;
  // Times a daytime server that closes without a word is asked, in all.
  int perguntasDaytime = 3;
  // The bulletin, the time echo and the probes are small texts: a bigger answer is refused.
  std::size_t maxResposta = 1024 * 1024;
};

// The network as the start-up, the clock and the ticker reach it.
struct AcessoRede {
  IHttpGet& http;
  IDaytimeClient& daytime;
  INetworkStatus& status;
  ConfiguracaoRede config;

  // A GET of the address with the configured time-out and trust.
  HttpResponse get(const std::string& url, bool soCabecalhos = false) const;
};

}  // namespace jox
