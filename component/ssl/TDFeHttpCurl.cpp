/*
 * Posts an envelope over HTTP or HTTPS and returns the response body, or throws one exception
 * carrying the failure code, HTTP status, URL and a readable reason. MontarRequisicao turns the
 * settings of the SSL object into a request, and Trocar sends it and judges the outcome. Enviar
 * does both at once with the request held in the object, while PrepararEnvio builds a separate
 * request and returns a function that sends it later. Both ways share the client and the two
 * result codes, which hold the latest exchange only.
 */
#include "component/ssl/TDFeHttpCurl.h"

#include <cerrno>
#include <iostream>
#include <string_view>
#include <utility>

#include "component/detail/MensagemComum.h"
#include "component/ssl/TDFeSSL.h"
#include "model/EZeltDFeException.h"
#include "model/TextUtils.h"
#include "platform/HttpClientCurl.h"

namespace jox {

namespace {

// libcurl's failures are reported under the code of the same failure of the Windows HTTP API,
// which the callers judge by (a failure before or after the request may have reached SEFAZ).
struct CodigoFalha {
  HttpError::Kind kind;
  int codigo;
};
inline constexpr CodigoFalha kCodigoFalha[] = {
    {HttpError::Kind::NameNotResolved, 12007},   {HttpError::Kind::ConnectionRefused, 12029},
    {HttpError::Kind::TimedOut, 12002},          {HttpError::Kind::TlsHandshake, 12157},
    {HttpError::Kind::ServerCertificate, 12175}, {HttpError::Kind::ClientCertificate, 12186},
    {HttpError::Kind::ConnectionClosed, 12030},  {HttpError::Kind::SendFailed, 12031},
};

// The code of the failure; the library's own code when the table has none.
int CodigoInterno(const HttpError& erro) {
  for (const auto& c : kCodigoFalha)
    if (c.kind == erro.kind()) return c.codigo;
  return erro.libraryCode();
}

struct PartesUrl {
  bool https = false;
  std::string host;
  std::string porta;  // as written; empty when absent
};

// Splits off scheme, host and port without validating them. The authority is cut at the first
// slash, question mark or hash, so an "@" or colon in the path cannot confuse the rest.
// "servidor:8443" gives host "servidor" and port "8443". An address without a scheme counts as
// plain HTTP.
PartesUrl DividirUrl(const std::string& url) {
  PartesUrl partes;
  std::string resto = url;
  const std::size_t protocolo = url.find("://");
  if (protocolo != std::string::npos) {
    partes.https = SameText(url.substr(0, protocolo), "https");
    resto = url.substr(protocolo + 3);
  }
  const std::string autoridade = resto.substr(0, resto.find_first_of("/?#"));
  // With no user part find gives npos, and npos + 1 wraps to 0, which keeps the whole text.
  const std::string hostPorta = autoridade.substr(autoridade.find('@') + 1);
  const std::size_t fimColchete = hostPorta.rfind(']');
  const std::size_t doisPontos = hostPorta.rfind(':');
  // A colon before the closing bracket belongs to an IPv6 host; only one after it introduces a
  // port.
  if (doisPontos != std::string::npos &&
      (fimColchete == std::string::npos || doisPontos > fimColchete)) {
    partes.host = hostPorta.substr(0, doisPontos);
    partes.porta = hostPorta.substr(doisPontos + 1);
  } else {
    partes.host = hostPorta;
  }
  return partes;
}

}  // namespace

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL& ADFeSSL)
    : TDFeHttpCurl(ADFeSSL, std::make_unique<HttpClientCurl>()) {}

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL& ADFeSSL, std::unique_ptr<IHttpClient> cliente)
    : TDFeSSLHttpClass(ADFeSSL), cliente_(std::move(cliente)) {}

// The request holds just a raw pointer to the certificate key. Ownership goes out through chave,
// which the caller must keep for as long as the request may be sent.
HttpRequest TDFeHttpCurl::MontarRequisicao(const std::string& AURL, const std::string& ASoapAction,
                                           const std::string& AMimeType,
                                           std::shared_ptr<const CertificateKey>& chave) const {
  HttpRequest r;
  r.url = AURL;
  r.userAgent = "WinHTTP Zelt/1.0";
  chave = fpDFeSSL_.UseCertificateHTTP ? fpDFeSSL_.Chave() : nullptr;
  r.clientCertificate = chave.get();
  r.extraCaPath = ArquivoCA;
  r.verifyServer = VerificarCertificadoServidor;
  // Whatever SSLType names, TLS 1.2 is the floor; LT_TLSv1_2 also caps it there.
  r.maxTls = fpDFeSSL_.SSLType == LT_TLSv1_2 ? TlsMaxVersion::Tls12 : TlsMaxVersion::Default;
  r.proxyHost = fpDFeSSL_.ProxyHost;
  r.proxyPort = fpDFeSSL_.ProxyPort;
  r.proxyUser = fpDFeSSL_.ProxyUser;
  r.proxyPass = fpDFeSSL_.ProxyPass;
  // A negative setting is treated like zero, and TextoFalha then names no time limit.
  r.timeout = std::chrono::milliseconds(fpDFeSSL_.TimeOut > 0 ? fpDFeSSL_.TimeOut : 0);
  r.maxResponseBytes = fpDFeSSL_.TamanhoMaximoResposta;

  const PartesUrl partes = DividirUrl(AURL);
  const std::string portaPadrao = partes.https ? "443" : "80";
  std::string host = "Host: " + partes.host;
  // The port is named only when it differs from the scheme's default: 443 under https is dropped,
  // 8443 is kept.
  if (!partes.porta.empty() && partes.porta != portaPadrao) host += ":" + partes.porta;
  r.headers.push_back(host);
  // The default MIME type already names the charset; it is not named twice.
  std::string contentType = AMimeType;
  if (LowerCase(contentType).find("charset=") == std::string::npos)
    contentType += "; charset=utf-8";
  r.headers.push_back("Content-Type: " + contentType);
  r.headers.push_back("Accept-Charset: utf-8");
  if (!ASoapAction.empty()) r.headers.push_back("SOAPAction: \"" + ASoapAction + "\"");
  return r;
}

void TDFeHttpCurl::ConfigurarHTTP(const std::string& AURL, const std::string& ASoapAction,
                                  const std::string& AMimeType) {
  // chave_ holds the key alive for as long as requisicao_ points to it.
  requisicao_ = MontarRequisicao(AURL, ASoapAction, AMimeType, chave_);
}

// Puts a transport failure into words for the user. The server is named with its port, using the
// scheme's default if the URL has none, and most texts end with the library's own message.
std::string TDFeHttpCurl::TextoFalha(const HttpRequest& requisicao, const HttpError& erro) const {
  using K = HttpError::Kind;
  const PartesUrl partes = DividirUrl(requisicao.url);
  const std::string servidor =
      partes.host + ":" + (partes.porta.empty() ? (partes.https ? "443" : "80") : partes.porta);
  const std::string biblioteca = erro.what();
  switch (erro.kind()) {
    case K::Aborted:
      return "Conexão foi abortada";
    case K::NameNotResolved:
      return "O nome " + partes.host + " não foi encontrado (DNS).";
    case K::ConnectionRefused:
      // The system's error number separates a server that refused from a network with no route to
      // it. Zero, meaning no number is available, is reported as a refusal.
      switch (erro.systemError()) {
        case 0:
        case ECONNREFUSED:
          return "Conexão recusada por " + servidor + ".";
        case EHOSTUNREACH:
        case ENETUNREACH:
          return "Não há caminho na rede até " + servidor + " (" + biblioteca + ").";
        default:
          return "Não foi possível conectar a " + servidor + " (" + biblioteca + ").";
      }
    case K::TimedOut: {
      const std::string prazo =
          requisicao.timeout.count() > 0 ? " em " + detail::TextoSegundos(requisicao.timeout) : "";
      // Whether the connection had been made tells a server that was slow to answer from one that
      // was never reached.
      return erro.connected()
                 ? "Tempo esgotado: " + servidor + " não respondeu" + prazo + "."
                 : "Tempo esgotado: a conexão com " + servidor + " não se completou" + prazo + ".";
    }
    case K::TlsHandshake:
      return "A conexão segura (TLS) com " + servidor + " falhou: " + biblioteca;
    case K::ServerCertificate:
      return "O certificado do servidor " + partes.host + " não foi aceito: " + biblioteca +
             (ArquivoCA.empty()
                  ? "\r\nCertificados de AC aceitos: os do sistema (ArquivoCA não configurado)"
                  : "\r\nCertificados de AC aceitos: os do sistema e os de ArquivoCA \"" +
                        ArquivoCA + "\"");
    case K::ClientCertificate:
      return "O certificado digital da empresa não pôde ser usado na conexão: " + biblioteca;
    case K::CaFile:
      return "Os certificados de AC de ArquivoCA não puderam ser lidos: " + biblioteca;
    case K::ConnectionClosed:
      return "A conexão com " + servidor + " foi encerrada antes da resposta (" + biblioteca + ").";
    case K::SendFailed:
      return "A conexão com " + servidor + " caiu durante o envio (" + biblioteca + ").";
    case K::ResponseTooLarge:
      return "A resposta do servidor passa do limite de " +
             detail::TextoTamanho(requisicao.maxResponseBytes) +
             " (Configuracoes.WebServices.TamanhoMaximoResposta).";
    case K::ProtocolRefused:
    case K::Other:
      break;
  }
  return (erro.connected() ? "Falha ao receber a resposta de " : "Falha ao conectar a ") +
         servidor + ": " + biblioteca;
}

// Gives the warning to OnAviso when one is set and to the standard log otherwise. It does not stop
// the sending.
void TDFeHttpCurl::AvisarSemVerificacao(const std::string& AURL) const {
  if (VerificarCertificadoServidor) return;
  const std::string aviso =
      "AVISO: certificado do servidor não verificado (VerificarCertificadoServidor desligado): " +
      AURL;
  if (OnAviso)
    OnAviso(aviso);
  else
    std::clog << aviso << '\n';
}

std::string TDFeHttpCurl::Trocar(const HttpRequest& requisicao) {
  // Both codes are cleared first, so a failure that sets neither is not reported with those of the
  // previous exchange.
  httpResultCode_ = 0;
  internalErrorCode_ = 0;
  std::string mensagem;
  try {
    HttpResponse resposta = cliente_->Post(requisicao);
    httpResultCode_ = resposta.status;
    // Only 200 to 202 yield a body. Another status, say 500, falls through to the throw below with
    // internal code 0, HTTP code 500 and no further text.
    if (resposta.status >= 200 && resposta.status <= 202) return std::move(resposta.body);
  } catch (const HttpError& e) {
    // An abort is reported with code 0, which leaves its message text to tell it apart.
    const int codigo = e.kind() == HttpError::Kind::Aborted ? 0 : CodigoInterno(e);
    internalErrorCode_ = codigo;
    mensagem = TextoFalha(requisicao, e);
  } catch (const std::exception& e) {
    mensagem = e.what();
  }
  throw EZeltDFeException("Erro Interno: " + std::to_string(internalErrorCode_) +
                          "\r\nErro HTTP: " + std::to_string(httpResultCode_) +
                          "\r\nURL: " + requisicao.url + "\r\n" + mensagem);
}

std::string TDFeHttpCurl::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                                 const std::string& ASoapAction, const std::string& AMimeType) {
  ConfigurarHTTP(AURL, ASoapAction, AMimeType);
  requisicao_.body = ConteudoXML;
  AvisarSemVerificacao(AURL);
  return Trocar(requisicao_);
}

// The settings are read and the warning is given now, not when the returned function runs, so
// later changes to them do not reach this request. Setting AAbortar is meant for this one request,
// and the member request used by Enviar is not touched.
std::function<std::string()> TDFeHttpCurl::PrepararEnvio(
    const std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
    const std::string& AMimeType, std::shared_ptr<const std::atomic<bool>> AAbortar) {
  std::shared_ptr<const CertificateKey> chave;
  HttpRequest requisicao = MontarRequisicao(AURL, ASoapAction, AMimeType, chave);
  requisicao.body = ConteudoXML;
  requisicao.abort = std::move(AAbortar);
  AvisarSemVerificacao(AURL);
  // The function owns request and key together, and moving the shared pointer leaves the key where
  // the request points. It captures this object by address, so the object must outlive it.
  return [this, requisicao = std::move(requisicao), chave = std::move(chave)] {
    return Trocar(requisicao);
  };
}

// Acts on the client that both ways of sending share, not on one chosen request.
void TDFeHttpCurl::Abortar() {
  cliente_->Abort();
}

}  // namespace jox
