#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IDaytimeClient.h"
#include "platform/IHttpGet.h"
#include "platform/INetworkStatus.h"

namespace jox {

// What the build installs beside the program's executable: the bulletin a build without a maker's
// server reads, and the schema set the program validates with (its XSD files and their listing).
inline constexpr std::string_view kBoletimDoPrograma = "boletim.txt";
inline constexpr std::string_view kSchemasDoPrograma = "schemas";

// Addresses of the start-up that the bulletin does not give, and the bounds of every exchange.
// A build names its own (ConfiguracaoDestaCompilacao); tests point them at 127.0.0.1.
struct ConfiguracaoRede {
  // Two well-known public sites over HTTPS: the internet counts as reachable when either answers.
  std::vector<std::string> sitesTeste = {"https://www.google.com/", "https://www.gov.br/"};
  // The maker's time echo: GET answers the universal time as an RFC 1123 date. Empty: the time
  // is the Date header of the public sites above, taken only over verified https.
  std::string ecoHora;
  // The maker's bulletin on its four servers (primary, test 1, test 2, secondary); an empty one
  // is the bulletin installed beside the program.
  std::array<std::string, 4> boletim;
  int portaDaytime = 13;
  std::chrono::milliseconds tempoLimite{15000};
  // Certificates trusted besides the system's (a PEM file or a folder); empty: the system's only.
  std::string pastaCa;
  // Times a daytime server that closes without a word is asked, in all.
  int perguntasDaytime = 3;
  // The bulletin, the time echo and the probes are small texts: a bigger answer is refused.
  std::size_t maxResposta = 1024 * 1024;
};

// The addresses this build was given (build settings JOX_BOLETIM_*, JOX_ECO_HORA,
// JOX_SITES_INTERNET, JOX_CA_REDE, JOX_PORTA_DAYTIME); the defaults above where it names none.
ConfiguracaoRede ConfiguracaoDestaCompilacao();

// "file://" and the path, with "%" and blanks escaped.
std::string EnderecoDeArquivo(const std::filesystem::path& arquivo);

// The network as the start-up, the clock and the ticker reach it.
struct AcessoRede {
  IHttpGet& http;
  IDaytimeClient& daytime;
  INetworkStatus& status;
  ConfiguracaoRede config;

  // A GET of the address with the configured time-out and trust. A "file://" address (the
  // bulletin installed with the program) is read from the disk, as a 200 answer.
  HttpResponse get(const std::string& url, bool soCabecalhos = false) const;
  // The same, with the request adjusted by the caller (a shorter bound, a way to stop it).
  HttpResponse get(HttpGetRequest pedido) const;
};

}  // namespace jox
