#include "component/ssl/TDFeHttpCurl.h"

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

// Error codes of the transport with their texts; libcurl's failures are reported under the
// code of the same failure of the Windows HTTP API, so the operator's texts stay the same.
struct TextoErroHttp {
  int codigo;
  std::string_view texto;
};
inline constexpr TextoErroHttp kTextoErroHttp[] = {
    {12002, "TimeOut de Requisição"},
    {12007, "O nome do servidor não pode ser resolvido"},
    {12029, "Conexão com o Servidor falhou"},
    {12030,
     "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi "
     "encontrado"},
    {12031, "A conexão com o servidor foi redefinida"},
    {12045, "Certificado raiz não é confiável pelo provedor de confiança"},
    {12057,
     "Revogação do Certificado não pode ser verificada porque o servidor de revogação está "
     "offline"},
    {12157, "Erro relacionado ao Canal Seguro"},
    {12175,
     "Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo "
     "servidor"},
    {12185,
     "O contexto para o certificado de cliente SSL não tem uma chave privada associada a ele. O "
     "certificado de cliente pode ter sido importado para o computador sem a chave privada"},
    {12186, "Falha ao obter a Chave Privada do Certificado para comunicação segura"},
};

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

std::string TextoErro(int codigo, const std::string& textoBiblioteca) {
  for (const auto& t : kTextoErroHttp)
    if (t.codigo == codigo) return "Erro: " + std::to_string(codigo) + " - " + std::string(t.texto);
  return "Erro: " + std::to_string(codigo) + " - " + textoBiblioteca;
}

// The step of the exchange the failure belongs to, in the transport's words.
std::string TextoPasso(const HttpError& erro) {
  using K = HttpError::Kind;
  switch (erro.kind()) {
    case K::NameNotResolved:
    case K::ConnectionRefused:
      return "Falha ao conectar no Host. Erro:";
    case K::TlsHandshake:
    case K::ServerCertificate:
    case K::ClientCertificate:
    case K::CaFile:
      return "Falha no Envio da Requisição.\r\n";
    case K::SendFailed:
      return "Falha Enviando Dados. Erro:";
    case K::TimedOut:
    case K::ConnectionClosed:
    case K::ResponseTooLarge:
    case K::ProtocolRefused:
    case K::Other:
      return erro.connected() ? "Falha Recebendo Dados. Erro:" : "Falha ao conectar no Host. Erro:";
    case K::Aborted:
      break;
  }
  return "";
}

struct PartesUrl {
  bool https = false;
  std::string host;
  std::string porta;  // as written; empty when absent
};

PartesUrl DividirUrl(const std::string& url) {
  PartesUrl partes;
  std::string resto = url;
  const std::size_t protocolo = url.find("://");
  if (protocolo != std::string::npos) {
    partes.https = SameText(url.substr(0, protocolo), "https");
    resto = url.substr(protocolo + 3);
  }
  const std::string autoridade = resto.substr(0, resto.find_first_of("/?#"));
  const std::string hostPorta = autoridade.substr(autoridade.find('@') + 1);
  const std::size_t fimColchete = hostPorta.rfind(']');
  const std::size_t doisPontos = hostPorta.rfind(':');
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

void TDFeHttpCurl::ConfigurarHTTP(const std::string& AURL, const std::string& ASoapAction,
                                  const std::string& AMimeType) {
  HttpRequest r;
  r.url = AURL;
  r.userAgent = "WinHTTP Zelt/1.0";
  chave_ = fpDFeSSL_.UseCertificateHTTP ? fpDFeSSL_.Chave() : nullptr;
  r.clientCertificate = chave_.get();
  r.extraCaPath = ArquivoCA;
  r.verifyServer = VerificarCertificadoServidor;
  // Whatever SSLType names, TLS 1.2 is the floor; LT_TLSv1_2 also caps it there.
  r.maxTls = fpDFeSSL_.SSLType == LT_TLSv1_2 ? TlsMaxVersion::Tls12 : TlsMaxVersion::Default;
  r.proxyHost = fpDFeSSL_.ProxyHost;
  r.proxyPort = fpDFeSSL_.ProxyPort;
  r.proxyUser = fpDFeSSL_.ProxyUser;
  r.proxyPass = fpDFeSSL_.ProxyPass;
  r.timeout = std::chrono::milliseconds(fpDFeSSL_.TimeOut > 0 ? fpDFeSSL_.TimeOut : 0);
  r.maxResponseBytes = fpDFeSSL_.TamanhoMaximoResposta;

  const PartesUrl partes = DividirUrl(AURL);
  const std::string portaPadrao = partes.https ? "443" : "80";
  std::string host = "Host: " + partes.host;
  if (!partes.porta.empty() && partes.porta != portaPadrao) host += ":" + partes.porta;
  r.headers.push_back(host);
  // The default MIME type already names the charset; it is not named twice.
  std::string contentType = AMimeType;
  if (LowerCase(contentType).find("charset=") == std::string::npos)
    contentType += "; charset=utf-8";
  r.headers.push_back("Content-Type: " + contentType);
  r.headers.push_back("Accept-Charset: utf-8");
  if (!ASoapAction.empty()) r.headers.push_back("SOAPAction: \"" + ASoapAction + "\"");
  requisicao_ = std::move(r);
}

std::string TDFeHttpCurl::TextoFalha(const HttpError& erro, int codigo) const {
  if (erro.kind() == HttpError::Kind::Aborted) return "Conexão foi abortada";
  std::string texto = TextoPasso(erro);
  if (erro.kind() == HttpError::Kind::CaFile)
    return texto + "Erro: " + std::to_string(codigo) +
           " - Certificados de AC de ArquivoCA não puderam ser lidos: " + erro.what();
  if (erro.kind() == HttpError::Kind::ResponseTooLarge)
    return texto + "Erro: " + std::to_string(codigo) +
           " - A resposta do servidor passa do limite de " +
           detail::TextoTamanho(requisicao_.maxResponseBytes) +
           " (Configuracoes.WebServices.TamanhoMaximoResposta)";
  texto += TextoErro(codigo, erro.what());
  if (erro.kind() == HttpError::Kind::ServerCertificate) {
    texto += ArquivoCA.empty()
                 ? "\r\nCertificados de AC aceitos: os do sistema (ArquivoCA não configurado)"
                 : "\r\nCertificados de AC aceitos: os do sistema e os de ArquivoCA \"" +
                       ArquivoCA + "\"";
    texto += "\r\n" + std::string(erro.what());
  }
  return texto;
}

std::string TDFeHttpCurl::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                                 const std::string& ASoapAction, const std::string& AMimeType) {
  httpResultCode_ = 0;
  internalErrorCode_ = 0;
  ConfigurarHTTP(AURL, ASoapAction, AMimeType);
  requisicao_.body = ConteudoXML;
  if (!VerificarCertificadoServidor) {
    const std::string aviso =
        "AVISO: certificado do servidor não verificado (VerificarCertificadoServidor desligado): " +
        AURL;
    if (OnAviso)
      OnAviso(aviso);
    else
      std::clog << aviso << '\n';
  }

  std::string mensagem;
  try {
    HttpResponse resposta = cliente_->Post(requisicao_);
    httpResultCode_ = resposta.status;
    if (resposta.status >= 200 && resposta.status <= 202) return std::move(resposta.body);
  } catch (const HttpError& e) {
    const int codigo = e.kind() == HttpError::Kind::Aborted ? 0 : CodigoInterno(e);
    internalErrorCode_ = codigo;
    mensagem = TextoFalha(e, codigo);
  } catch (const std::exception& e) {
    mensagem = e.what();
  }
  throw EZeltDFeException("Erro Interno: " + std::to_string(internalErrorCode_) +
                          "\r\nErro HTTP: " + std::to_string(httpResultCode_) + "\r\nURL: " + AURL +
                          "\r\n" + mensagem);
}

void TDFeHttpCurl::Abortar() {
  cliente_->Abort();
}

}  // namespace jox
