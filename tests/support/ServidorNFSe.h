#pragma once

#include <string>
#include <vector>

#include "support/MakerServer.h"

namespace jox::test {

// The municipality's NFS-e provider for the tests, on 127.0.0.1 (HTTP, or HTTPS with a
// certificate of the test CA): its one service answers every request as it was last told
// (accepted with a verification code and an NFS-e code, rejected, an HTTP error status, issued
// with its answer lost, a body of any bytes, or no answer at all) in the provider's own shape, the
// inner document with its "<" escaped. It keeps every request with its headers and body.
class ServidorNFSe {
 public:
  static constexpr char kCaminho[] = "/WSNFEQuelma/WsIntegration";

  ServidorNFSe() : ServidorNFSe(MakerServer::Options{}) {}
  explicit ServidorNFSe(const MakerServer::Options& options);

  // The host setting that reaches it: "http://127.0.0.1:<port>" or "https://...".
  std::string Host() const;

  void Aceitar(const std::string& verificacao, const std::string& codigoNfse,
               const std::string& observacao = "Nota Fiscal gerada com sucesso");
  // Takes the request as a provider that issued its NFS-e, and closes the connection without an
  // answer, or halfway through its accepted answer.
  void EmitirSemResposta(const std::string& verificacao, const std::string& codigoNfse,
                         bool meiaResposta = false);
  void Rejeitar(const std::string& motivo);
  // Answers HTTP 200 with this body as it stands (garbage, nothing, a cut document).
  void Responder(const std::string& corpo);
  void ErroHttp(int status);
  // Takes the request and never answers (until the server stops).
  void Calar();

  std::vector<MakerRequest> Pedidos() const { return servidor_.Requests(); }

  // The answer's body as the provider writes it around its inner document.
  static std::string Envelope(const std::string& documentoInterno);

 private:
  MakerServer servidor_;
};

}  // namespace jox::test
