#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace jox::test {

// One request as the simulator received it.
struct SimRequest {
  std::string method;
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string clientSubject;  // the client certificate's subject, one line
  std::string tlsVersion;     // as OpenSSL names it ("TLSv1.3")

  // The value of the first header of that name (any case); empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The SOAP 1.2 action: the SOAPAction header without its quotes, else the action parameter of
  // the Content-Type.
  std::string Action() const;
};

// What the simulator does with one request.
struct SimResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/soap+xml; charset=utf-8";
  std::chrono::milliseconds delay{0};  // waited before answering
  bool dropConnection = false;         // the connection is closed without an answer
};

using SimHandler = std::function<SimResponse(const SimRequest&)>;

// A SEFAZ stand-in for the tests: a real HTTPS server on 127.0.0.1 (ephemeral port) in the test
// process. It requires a client certificate issued by the given CA, refuses a content type other
// than SOAP 1.2 (415) and, for a service, a wrong SOAP action (500 with a SOAP fault), and
// answers each request from the service of its path, or else from the scripted answers in
// order (404 when none is left). Connections are served concurrently, one request each.
class SefazSimulator {
 public:
  struct Options {
    std::filesystem::path certPem;      // the server's certificate
    std::filesystem::path keyPem;       // and its key
    std::filesystem::path clientCaPem;  // issuer the client certificates must chain to
  };

  explicit SefazSimulator(const Options& options);
  // Stops serving; pending delays end at once.
  ~SefazSimulator();
  SefazSimulator(const SefazSimulator&) = delete;
  SefazSimulator& operator=(const SefazSimulator&) = delete;

  int Port() const { return port_; }
  // "https://<host>:<port><path>".
  std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;

  // A service at `path` (the request target without its query). An empty action accepts any.
  void AddService(const std::string& path, const std::string& soapAction, SimHandler handler);
  // The next scripted answer for a request that no service takes.
  void Script(SimResponse response);

  std::vector<SimRequest> Requests() const;
  // Handshakes refused and requests turned away, with OpenSSL's or the simulator's reason.
  std::vector<std::string> Rejections() const;
  // Most requests being answered at the same time so far.
  int MaxConcurrent() const;

 private:
  struct Service {
    std::string soapAction;
    SimHandler handler;
  };

  void AcceptLoop();
  void Serve(int fd);
  SimResponse Answer(const SimRequest& request);
  void Reject(const std::string& reason);

  SSL_CTX* ctx_ = nullptr;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Service> services_;
  std::deque<SimResponse> script_;
  std::vector<SimRequest> requests_;
  std::vector<std::string> rejections_;
  int active_ = 0;
  int maxActive_ = 0;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace jox::test
