#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/IHttpClient.h"

namespace jox {

// The provider's service address: https unless the operator wrote an http address himself.
struct EnderecoNFSe {
  std::string url;
  bool semTls = false;

  bool operator==(const EnderecoNFSe&) const = default;
};

// The one exchange with the municipality's NFS-e provider: the request posted whole, the
// answer's body back as text.
class TrocaNFSe {
 public:
  static constexpr char kCaminho[] = "/WSNFEQuelma/WsIntegration?wsdl";
  // The answer of a provider is a small text; anything far bigger is not its answer.
  static constexpr std::size_t kMaxResposta = 8 * 1024 * 1024;

  struct Tempos {
    std::chrono::milliseconds conexao{20000};
    std::chrono::milliseconds total{120000};
  };

  // The address from the provider's host setting ("host", "host:port", or either after
  // "https://" or "http://", a final "/" allowed) with the service's path and query. An empty
  // setting, or one with a path or characters no host has, raises ENFSe: nothing is sent.
  static EnderecoNFSe Endereco(std::string_view host);

  // Posts the request (UTF-8) with the provider's two header values and gives the answer's body
  // as UTF-8 text (read as Windows-1252 when it is not UTF-8). A failure to get an answer, an
  // answer with an HTTP error status or a time-out raises ENFSe with the operator's text:
  // ENFSeSemResposta when the request may have reached the provider.
  static std::string Enviar(IHttpClient& http, const EnderecoNFSe& endereco, const std::string& corpo,
                            const Tempos& tempos, const std::string& pastaCa);
};

}  // namespace jox
