#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/IHttpClient.h"

namespace jox {

namespace detail {
class TrustStore;
}

// HTTP client on libcurl with OpenSSL. Consecutive exchanges with the same client certificate
// and the same TLS, proxy and time-out settings go over the connection the previous one left
// open (keep-alive); any change of those settings, and any failure, closes it first, so a
// connection never serves a certificate or settings other than its own. A certificate is the
// same when its certificate, chain and key are, whichever object holds them. The server is
// verified unless the request says otherwise, against CAs read once for the client, and TLS 1.2
// or later is spoken. One exchange runs at a time on a client; Abort may come from another
// thread.
class HttpClientCurl : public IHttpClient {
 public:
  HttpClientCurl();
  ~HttpClientCurl() override;
  HttpClientCurl(const HttpClientCurl&) = delete;
  HttpClientCurl& operator=(const HttpClientCurl&) = delete;

  HttpResponse Post(const HttpRequest& request) override;
  void Abort() override;

  // Connections opened by this client so far (each with its own TLS handshake).
  long ConnectionsOpened() const { return connectionsOpened_; }

 private:
  struct Session;

  std::mutex mutex_;  // held for a whole exchange: the handle serves one at a time
  std::unique_ptr<detail::TrustStore> trust_;
  std::unique_ptr<Session> session_;
  std::atomic<bool> abort_{false};
  std::atomic<long> connectionsOpened_{0};
};

}  // namespace jox
