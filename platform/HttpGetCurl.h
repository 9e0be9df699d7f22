#pragma once

#include "platform/IHttpGet.h"

namespace jox {

// HTTP GET on libcurl with OpenSSL: TLS 1.2 or later with the server's chain and host name
// verified, redirections followed (never from https down to http), a time-out on every step.
// A new connection per request: these are few and far apart.
class HttpGetCurl : public IHttpGet {
 public:
  HttpGetCurl();
  HttpResponse Get(const HttpGetRequest& request) override;
};

}  // namespace jox
