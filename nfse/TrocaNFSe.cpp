/*
 * Turns the operator's host setting into the service's full address, then posts one request there
 * and returns the answer as UTF-8 text. Failures are sorted by what they leave known: a plain
 * ENFSe when the request cannot have been taken, ENFSeSemResposta when the provider may have acted
 * on it. Nothing is retried and no state is kept between calls.
 */
#include "nfse/TrocaNFSe.h"

#include "model/TextUtils.h"
#include "nfse/ENFSe.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

constexpr char kTrocaNaoEnviada[] = "\rO R.P.S. não foi enviado e continua na pasta de emissão.";
// Used once a post was tried: unlike the text above, it does not claim that nothing was sent.
constexpr char kContinua[] = "\rO R.P.S. continua na pasta de emissão.";

bool CaractereDeHost(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// "host" or "host:port", nothing else.
bool HostValido(std::string_view h) {
  const auto doisPontos = h.find(':');
  // Without a colon the count is npos, so the whole text is the name.
  const std::string_view nome = h.substr(0, doisPontos);
  if (nome.empty() || nome.front() == '.' || nome.front() == '-') return false;
  for (char c : nome)
    if (!CaractereDeHost(c)) return false;
  if (doisPontos == std::string_view::npos) return true;
  const std::string_view porta = h.substr(doisPontos + 1);
  return porta.size() <= 5 && ParseInteger<int>(porta, 1, 65535).has_value();
}

}  // namespace

EnderecoNFSe TrocaNFSe::Endereco(std::string_view host) {
  std::string h = Trim(host);
  if (h.empty())
    throw ENFSe(
        std::string("O endereço do Webservice da Prefeitura não está configurado (aba NFSe).") +
        kTrocaNaoEnviada);
  EnderecoNFSe e;
  const std::string minusculo = LowerCase(h);
  std::string esquema = "https://";
  if (StartsWith(minusculo, "http://")) {
    esquema = "http://";
    e.semTls = true;
    h.erase(0, 7);
  } else if (StartsWith(minusculo, "https://")) {
    h.erase(0, 8);
  }
  if (!h.empty() && h.back() == '/') h.pop_back();
  if (!HostValido(h))
    throw ENFSe("O endereço do Webservice da Prefeitura é inválido: " + std::string(Trim(host)) +
                kTrocaNaoEnviada);
  e.url = esquema + h + kCaminho;
  return e;
}

std::string TrocaNFSe::Enviar(IHttpClient& http, const EnderecoNFSe& endereco, const std::string& corpo,
                              const Tempos& tempos, const std::string& pastaCa) {
  HttpRequest r;
  r.url = endereco.url;
  r.body = corpo;
  // The header values the provider's service expects ("utf8" is its word for the body's
  // charset, no HTTP content coding); it takes no SOAP action.
  r.headers = {"Content-Type: text/xml", "Content-Encoding: utf8"};
  r.extraCaPath = pastaCa;
  r.verifyServer = true;
  r.timeout = tempos.conexao;
  r.totalTimeout = tempos.total;
  r.maxResponseBytes = kMaxResposta;
  HttpResponse resposta;
  try {
    resposta = http.Post(r);
  } catch (const HttpError& e) {
    std::string texto =
        e.kind() == HttpError::Kind::TimedOut
            ? "O Webservice da Prefeitura não respondeu a tempo (" + std::string(e.what()) + ")."
            : "A comunicação com o Webservice da Prefeitura falhou:\r" + std::string(e.what());
    texto += kContinua;
    // Once the connection stood, the request may have been read and the NFS-e issued.
    if (e.connected()) throw ENFSeSemResposta(texto);
    throw ENFSe(texto);
  }
  // An error status proves that a server was reached, not that nothing was issued; a redirect
  // (3xx) that comes back here counts too.
  if (resposta.status < 200 || resposta.status > 299)
    throw ENFSeSemResposta("O Webservice da Prefeitura respondeu com o erro HTTP " +
                           std::to_string(resposta.status) + "." + kContinua);
  return TextFileBytesToUtf8(resposta.body);
}

}  // namespace jox
