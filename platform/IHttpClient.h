#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace jox {

class CertificateKey;

// Highest TLS version a connection may use; the lowest is always TLS 1.2.
enum class TlsMaxVersion { Default, Tls12 };

// One HTTP POST as the transport sends it.
struct HttpRequest {
  std::string url;
  std::string body;
  std::vector<std::string> headers;  // whole lines without CR LF ("Name: value")
  std::string userAgent;

  // Presented as the TLS client certificate when set; borrowed for the exchange (a connection
  // kept open for the next exchange holds its own references to the certificate and key).
  const CertificateKey* clientCertificate = nullptr;

  // Server certificates are checked against the system's CA store plus these certificates: a
  // PEM file, or a folder whose .pem, .crt and .cer files are read. Empty: the system's only.
  std::string extraCaPath;
  bool verifyServer = true;  // chain and host name
  TlsMaxVersion maxTls = TlsMaxVersion::Default;

  // Empty host: the proxy of the environment (http_proxy, https_proxy, no_proxy).
  std::string proxyHost;
  std::string proxyPort;  // empty or "0": none appended
  std::string proxyUser;
  std::string proxyPass;

  // Zero: no time-outs. Otherwise resolving and connecting, and each stretch without data while
  // sending or receiving, may take this long, and the whole exchange four times as long.
  std::chrono::milliseconds timeout{0};
  // Zero: the whole exchange is bounded as `timeout` says. Otherwise it may take this long.
  std::chrono::milliseconds totalTimeout{0};

  // Zero: any size. Otherwise an answer body longer than this ends the exchange
  // (HttpError::Kind::ResponseTooLarge) as soon as it passes the size.
  std::size_t maxResponseBytes = 0;

  // This exchange's own abort, set from another thread: it ends the exchange while it runs, and
  // one set before the exchange begins keeps it from going out at all (HttpError Aborted, not
  // connected). Unlike IHttpClient::Abort, it cannot be lost in the moment before the exchange
  // starts, nor reach another exchange.
  std::shared_ptr<const std::atomic<bool>> abort;
};

struct HttpResponse {
  int status = 0;
  std::string body;
  // The Date header of the answer, as the server wrote it (HTTP GET only); empty when none.
  std::string date;
};

// A failed exchange, with the library's own text.
class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    Other,
    NameNotResolved,
    ConnectionRefused,
    TimedOut,
    TlsHandshake,       // the TLS handshake failed (protocol, client certificate refused...)
    ServerCertificate,  // the server's chain or host name did not verify
    ClientCertificate,  // our client certificate or key could not be used
    ConnectionClosed,   // the server closed or reset the connection before answering
    SendFailed,
    Aborted,  // Abort() was called
    CaFile,   // the extra CA file or folder cannot be read
    ResponseTooLarge,  // the answer body passed HttpRequest::maxResponseBytes
    ProtocolRefused,   // an address or a redirection to a scheme the request does not allow
  };

  // libraryCode: the library's error number (CURLcode for libcurl), 0 when none; systemError:
  // the system's errno of a connection that failed (ECONNREFUSED, EHOSTUNREACH...), 0 when none.
  HttpError(Kind kind, int libraryCode, const std::string& message, bool connected,
            int systemError = 0)
      : std::runtime_error(message),
        kind_(kind),
        libraryCode_(libraryCode),
        connected_(connected),
        systemError_(systemError) {}

  Kind kind() const { return kind_; }
  int libraryCode() const { return libraryCode_; }
  // The connection (with its TLS handshake) had been made when the failure happened.
  bool connected() const { return connected_; }
  int systemError() const { return systemError_; }

 private:
  Kind kind_;
  int libraryCode_;
  bool connected_;
  int systemError_;
};

// HTTP client of the SEFAZ exchanges.
class IHttpClient {
 public:
  virtual ~IHttpClient() = default;

  // Sends the request and gives the answer whatever its status; a failure to reach an answer
  // raises HttpError.
  virtual HttpResponse Post(const HttpRequest& request) = 0;

  // Ends a running Post from another thread; it raises HttpError(Kind::Aborted). A Post not yet
  // begun is not touched: to give up one exchange wherever it stands, use HttpRequest::abort.
  virtual void Abort() = 0;
};

}  // namespace jox
