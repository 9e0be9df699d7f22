#pragma once

#include <atomic>

#include "platform/IHttpClient.h"

namespace jox {

// HTTP client on libcurl with OpenSSL. Every exchange opens its own connection (nothing is
// reused, so a client certificate never outlives its exchange), verifies the server unless the
// request says otherwise, and speaks TLS 1.2 or later.
class HttpClientCurl : public IHttpClient {
 public:
  HttpClientCurl();

  HttpResponse Post(const HttpRequest& request) override;
  void Abort() override;

 private:
  std::atomic<bool> abort_{false};
};

}  // namespace jox
