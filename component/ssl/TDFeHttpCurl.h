#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "component/ssl/TDFeSSLHttpClass.h"
#include "platform/IHttpClient.h"

namespace jox {

// The HTTP transport of this platform, on libcurl: posts the SOAP envelope with the company's
// certificate as client certificate and the certificate object's proxy, time-out and TLS
// settings, checks the HTTP status, and turns every failure into one text with the error
// codes and the address. Its sends go over one kept-alive connection while the certificate
// and those settings stay the same. Selected by httpWinHttp and httpWinINet.
class TDFeHttpCurl : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpCurl(TDFeSSL& ADFeSSL);
  TDFeHttpCurl(TDFeSSL& ADFeSSL, std::unique_ptr<IHttpClient> cliente);

  const char* ClassName() const override { return "TDFeHttpCurl"; }

  int HTTPResultCode() const override { return httpResultCode_; }
  int InternalErrorCode() const override { return internalErrorCode_; }
  void ConfigurarHTTP(const std::string& AURL, const std::string& ASoapAction,
                      const std::string& AMimeType) override;
  std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                     const std::string& ASoapAction, const std::string& AMimeType) override;
  std::function<std::string()> PrepararEnvio(
      const std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
      const std::string& AMimeType, std::shared_ptr<const std::atomic<bool>> AAbortar) override;
  void Abortar() override;

  // CA certificates trusted besides the system's for the SEFAZ servers: a PEM file, or a folder
  // whose .pem, .crt and .cer files are read.
  std::string ArquivoCA;
  // Off only for an installation whose SEFAZ certificate cannot be checked; every exchange
  // without the check is reported through OnAviso.
  bool VerificarCertificadoServidor = true;
  // Warnings for the log; without a handler they go to std::clog.
  std::function<void(const std::string&)> OnAviso;

  // The request ConfigurarHTTP prepared (without the body).
  const HttpRequest& Requisicao() const { return requisicao_; }
  // The HTTP client every send of this back end goes through (it keeps the connection).
  const IHttpClient& Cliente() const { return *cliente_; }

 private:
  // The request of an exchange from the settings as they are now, and the certificate it
  // presents, held for as long as the request points to it.
  HttpRequest MontarRequisicao(const std::string& AURL, const std::string& ASoapAction,
                               const std::string& AMimeType,
                               std::shared_ptr<const CertificateKey>& chave) const;
  void AvisarSemVerificacao(const std::string& AURL) const;
  // Posts a prepared request: the body on success, the failure's text with its codes otherwise.
  std::string Trocar(const HttpRequest& requisicao);
  // The failure as the operator reads it: its cause in Portuguese, naming the server, with the
  // library's own text where it adds to it.
  std::string TextoFalha(const HttpRequest& requisicao, const HttpError& erro) const;

  std::unique_ptr<IHttpClient> cliente_;
  // The client certificate of the exchange prepared last, held by it: a reload of the
  // certificate on another thread meanwhile never frees what the request points to.
  std::shared_ptr<const CertificateKey> chave_;
  HttpRequest requisicao_;
  std::atomic<int> httpResultCode_{0};
  std::atomic<int> internalErrorCode_{0};
};

}  // namespace jox
