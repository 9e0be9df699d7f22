/*
 * Answers HTTP/1.1 requests for tests, over TLS when a certificate is configured, with responses
 * the test sets beforehand. The acceptor passes each connection's descriptor to Handle, which
 * wraps it in a Canal, parses one request with LerPedido, lets Answer record it and pick the
 * response, then writes that response whole, in pieces or cut short. The test's calls and the
 * connections share standing_, scripted_ and requests_ under mutex_, which is not held during
 * delays or socket traffic. A null ctx_ means plain HTTP.
 */
#include "support/MakerServer.h"

#include <openssl/ssl.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <stdexcept>

#include "support/TestSockets.h"
#include "support/TestSupport.h"

namespace jox::test {

namespace {

// The connection's byte stream, plain or TLS.
class Canal {
 public:
  // The blocking TLS handshake happens here, so Handle sets the receive timeout before building a
  // Canal. A null ctx leaves ssl_ empty and ok_ true, which is how plain HTTP passes the same
  // check.
  Canal(int fd, SSL_CTX* ctx) : fd_(fd) {
    if (ctx == nullptr) return;
    ssl_.reset(SSL_new(ctx));
    SSL_set_fd(ssl_.get(), fd);
    ok_ = SSL_accept(ssl_.get()) == 1;
  }
  bool ok() const { return ok_; }
  bool tls() const { return ssl_ != nullptr; }
  int ler(char* buffer, int size) {
    return ssl_ ? SSL_read(ssl_.get(), buffer, size)
                : static_cast<int>(recv(fd_, buffer, static_cast<std::size_t>(size), 0));
  }
  // Loops because send may take only part of the data. A failed write ends it without a report to
  // the caller. SSL_write takes no MSG_NOSIGNAL, so the TLS side relies on the server's
  // constructor ignoring SIGPIPE.
  void escrever(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      const char* p = data.data() + sent;
      const std::size_t left = data.size() - sent;
      const long n = ssl_ ? SSL_write(ssl_.get(), p, static_cast<int>(left))
                          : static_cast<long>(send(fd_, p, left, MSG_NOSIGNAL));
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
  std::unique_ptr<SSL, SslFree> ssl_;
  bool ok_ = true;
};

// Without the npos check a blank text would make substr throw. For " 12 " first is 1 and the last
// match is 2, so 2 characters are kept.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The request line and headers; false when the client closed first.
bool LerPedido(Canal& canal, MakerRequest& pedido) {
  std::string data;
  char buffer[4096];
  std::size_t fim;
  // One read may carry the start of the body too; it stays in data after fim and is picked up
  // below.
  while ((fim = data.find("\r\n\r\n")) == std::string::npos) {
    const int n = canal.ler(buffer, sizeof buffer);
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t linha = data.find("\r\n");
  const std::string primeira = data.substr(0, linha);
  const auto sp1 = primeira.find(' ');
  const auto sp2 = primeira.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
  pedido.method = primeira.substr(0, sp1);
  pedido.target = primeira.substr(sp1 + 1, sp2 - sp1 - 1);
  // The last header's line break is the one at fim, so the find inside succeeds and the next pos
  // passes fim. Without headers linha equals fim and the loop does not run.
  for (std::size_t pos = linha + 2; pos < fim; pos = linha + 2) {
    linha = data.find("\r\n", pos);
    const std::string h = data.substr(pos, linha - pos);
    const auto colon = h.find(':');
    if (colon != std::string::npos) pedido.headers.emplace_back(h.substr(0, colon), Trim(h.substr(colon + 1)));
  }
  std::size_t tamanho = 0;
  for (const auto& [nome, valor] : pedido.headers)
    if (strcasecmp(nome.c_str(), "Content-Length") == 0) tamanho = std::stoul(valor);
  pedido.body = data.substr(fim + 4);
  while (pedido.body.size() < tamanho) {
    const int n = canal.ler(buffer, sizeof buffer);
    if (n <= 0) return false;
    pedido.body.append(buffer, static_cast<std::size_t>(n));
  }
  // Drops bytes that came after the announced length; with no Content-Length the body ends up
  // empty.
  pedido.body.resize(tamanho);
  return true;
}

const char* Motivo(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

std::string Caminho(const std::string& target) { return target.substr(0, target.find('?')); }

}  // namespace

MakerServer::MakerServer() : MakerServer(Options{}) {}

MakerServer::MakerServer(const Options& options)
    : aceitador_([this](int fd) { Handle(fd); }, options.port) {
  // A client that hangs up mid-answer must not kill the test process.
  std::signal(SIGPIPE, SIG_IGN);
  if (options.certPem.empty()) return;
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (ctx_ == nullptr) throw std::runtime_error("SSL_CTX_new: " + OpenSslErrorText());
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(ctx_, options.certPem.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx_, options.keyPem.c_str(), SSL_FILETYPE_PEM) != 1) {
    const std::string error = OpenSslErrorText();
    // The destructor does not run when this constructor throws, so the acceptor and the context
    // are released here.
    aceitador_.parar();
    SSL_CTX_free(ctx_);
    throw std::runtime_error("maker server certificate: " + error);
  }
}

MakerServer::~MakerServer() {
  // Stopped first, since Handle uses ctx_ for its connections; SSL_CTX_free accepts null.
  aceitador_.parar();
  SSL_CTX_free(ctx_);
}

std::string MakerServer::Url(const std::string& path) const {
  return std::string(ctx_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port()) + path;
}

void MakerServer::Serve(const std::string& path, MakerResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  standing_[path] = std::move(response);
}

void MakerServer::Serve(const std::string& path, const std::string& body) {
  MakerResponse r;
  r.body = body;
  Serve(path, std::move(r));
}

void MakerServer::Script(const std::string& path, MakerResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripted_[path].push_back(std::move(response));
}

std::string MakerServer::FileContent(std::size_t bytes) {
  // Not all one byte, so a file cut short or shifted shows.
  std::string content(bytes, '\0');
  // i = 0, 1, 2 give 'a', 'h', 'o'; i / 26 moves each run of 26 on by one letter, so i = 26 gives
  // 'b', not 'a' again.
  for (std::size_t i = 0; i < bytes; ++i) content[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return content;
}

void MakerServer::ServeFile(const std::string& path, std::size_t bytes) {
  MakerResponse r;
  r.body = FileContent(bytes);
  r.contentType = "application/octet-stream";
  Serve(path, std::move(r));
}

std::vector<MakerRequest> MakerServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int MakerServer::Count(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const MakerRequest& r : requests_) n += Caminho(r.target) == path;
  return n;
}

MakerResponse MakerServer::Answer(const MakerRequest& request) {
  const std::string path = Caminho(request.target);
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before the answer is chosen, so requests that end in a 404, a delay or a dropped
  // connection count as well.
  requests_.push_back(request);
  auto& fila = scripted_[path];
  if (!fila.empty()) {
    MakerResponse r = std::move(fila.front());
    fila.pop_front();
    return r;
  }
  const auto s = standing_.find(path);
  if (s != standing_.end()) return s->second;
  MakerResponse nada;
  nada.status = 404;
  nada.body = "not found: " + path;
  return nada;
}

void MakerServer::Handle(int fd) {
  // A client that never sends its request does not hold the server for ever; a handshake on a
  // busy machine may take seconds.
  timeval espera{static_cast<time_t>(kEsperaFolgada.count() / 1000), 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
  {
    Canal canal(fd, ctx_);
    MakerRequest pedido;
    pedido.tls = canal.tls();
    if (canal.ok() && LerPedido(canal, pedido)) {
      const MakerResponse r = Answer(pedido);
      if ((r.delay.count() == 0 || aceitador_.esperar(r.delay)) && !r.dropConnection) {
        // Content-Length tells the full body even when dropMidBody sends half, so the client can
        // see the cut; HEAD gets it as well.
        std::string cabecalho = "HTTP/1.1 " + std::to_string(r.status) + " " + Motivo(r.status) +
                                "\r\nContent-Type: " + r.contentType +
                                "\r\nContent-Length: " + std::to_string(r.body.size()) +
                                "\r\nConnection: close\r\n";
        for (const auto& [nome, valor] : r.headers) cabecalho += nome + ": " + valor + "\r\n";
        canal.escrever(cabecalho + "\r\n");
        if (pedido.method != "HEAD") {
          const std::string corpo = r.dropMidBody ? r.body.substr(0, r.body.size() / 2) : r.body;
          const std::size_t pedacos = static_cast<std::size_t>(std::max(1, r.pieces));
          // Rounded up, so the pieces cover the whole body: 10 bytes in 3 pieces go as 4, 4 and 2.
          const std::size_t tamanho = (corpo.size() + pedacos - 1) / pedacos;
          for (std::size_t i = 0; i < pedacos; ++i) {
            if (i > 0 && r.pieceInterval.count() > 0 && !aceitador_.esperar(r.pieceInterval)) break;
            // Rounding up can use the body early: 5 bytes in 4 pieces go as 2, 2 and 1, and the
            // fourth start, 6, would make substr throw.
            if (i * tamanho < corpo.size()) canal.escrever(corpo.substr(i * tamanho, tamanho));
          }
        }
      }
    }
  }
}

}  // namespace jox::test
