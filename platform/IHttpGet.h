#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/IHttpClient.h"

namespace jox {

// One HTTP GET: the maker's bulletin, the time echo, the probes and the downloads.
struct HttpGetRequest {
  std::string url;  // http or https
  // Resolving and connecting, and each stretch without data, may take this long, and the whole
  // exchange four times as long. Every GET has one: zero or less counts as kDefaultTimeout.
  std::chrono::milliseconds timeout{15000};
  // The whole exchange may take this long instead: a download that keeps receiving data over a
  // slow line needs longer than a page does. Zero or less: four times `timeout`.
  std::chrono::milliseconds maxDuration{0};
  // Server certificates are checked against the system's CA store plus these (a PEM file, or a
  // folder of .pem, .crt and .cer files). Empty: the system's only.
  std::string extraCaPath;
  // Redirections followed; one from https goes to https only.
  int maxRedirects = 10;
  // Only the status and headers are asked for (a probe).
  bool headersOnly = false;
  // Zero: no limit. Otherwise an answer body kept in memory that passes this size ends the
  // exchange (HttpError::Kind::ResponseTooLarge).
  std::size_t maxResponseBytes = 0;
  // When set, the body goes here piece by piece instead of into the answer (big downloads);
  // returning false ends the exchange with HttpError Aborted.
  std::function<bool(std::string_view piece)> sink;
  // Told of the bytes received so far and the announced total (0 when unknown).
  std::function<void(std::int64_t received, std::int64_t total)> progress;
  // Asked now and then while the exchange runs, from the thread that runs it (at least about
  // once a second, data or not); returning false ends it with HttpError Aborted.
  std::function<bool()> keepGoing;

  static constexpr std::chrono::milliseconds kDefaultTimeout{15000};
};

// HTTP GET client.
class IHttpGet {
 public:
  virtual ~IHttpGet() = default;
  // The answer of the last address reached, whatever its status; a failure to reach an answer
  // raises HttpError with the library's text.
  virtual HttpResponse Get(const HttpGetRequest& request) = 0;
};

}  // namespace jox
