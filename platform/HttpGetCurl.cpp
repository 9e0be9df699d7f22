/*
 * Fetches a URL with one GET, or a HEAD when only headers are wanted, on a libcurl handle made for
 * that call and dropped after it. Get points the callbacks at a Transfer on its stack; they run
 * inside curl_easy_perform and hand the body to the caller's sink or collect it in the response. A
 * callback can end the exchange only through its return value, so it first records the reason in
 * the Transfer, from which Get chooses the HttpError to throw.
 */
#include "platform/HttpGetCurl.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <chrono>
#include <filesystem>
#include <string_view>

#include "platform/detail/Curl.h"

namespace jox {

namespace {

using Clock = std::chrono::steady_clock;

// What the callbacks of one exchange share.
struct Transfer {
  const HttpGetRequest* request = nullptr;
  HttpResponse* response = nullptr;
  std::chrono::milliseconds idleLimit{0};
  // Counted from before the connection, so a server that never sends a first byte also runs into
  // idleLimit.
  Clock::time_point lastActivity = Clock::now();
  curl_off_t lastDown = 0;
  bool timedOut = false;
  bool sinkRefused = false;
  bool tooLarge = false;
  bool stopped = false;
  std::string caFailure;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && curl_strnequal(text.data(), prefix.data(), prefix.size());
}

// Keeps the Date header of the last answer (a redirection's own answer comes before it).
std::size_t Header(char* data, std::size_t size, std::size_t count, void* userData) {
  auto& t = *static_cast<Transfer*>(userData);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  // A status line opens a new answer: the date from a redirection is dropped, so a last answer
  // without Date leaves it empty.
  if (StartsWithNoCase(line, "HTTP/")) {
    t.response->date.clear();
  } else if (StartsWithNoCase(line, "Date:")) {
    line.remove_prefix(5);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    t.response->date.assign(line);
  }
  // The full count, not the trimmed line's length: libcurl takes any other value as a failure.
  return n;
}

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* userData) {
  auto& t = *static_cast<Transfer*>(userData);
  const std::size_t n = size * count;
  // With a sink the response body stays empty and maxResponseBytes is not applied. The view is
  // into libcurl's buffer and holds only during the call.
  if (t.request->sink) {
    if (!t.request->sink(std::string_view(data, n))) {
      t.sinkRefused = true;
      return 0;  // libcurl ends the transfer with a write error
    }
  } else {
    const std::size_t limite = t.request->maxResponseBytes;
    // A chunk that would pass the limit is refused whole: with a limit of 100 and 90 bytes held,
    // 10 more fit and 11 end the transfer. 0 means no limit.
    if (limite > 0 && t.response->body.size() + n > limite) {
      t.tooLarge = true;
      return 0;
    }
    t.response->body.append(data, n);
  }
  return n;
}

// libcurl calls this throughout the exchange, also while nothing arrives, which lets keepGoing and
// the idle limit act on a silent server. A nonzero return ends the transfer.
int Watch(void* userData, curl_off_t downTotal, curl_off_t downNow, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(userData);
  if (t.request->keepGoing && !t.request->keepGoing()) {
    t.stopped = true;
    return 1;
  }
  const auto now = Clock::now();
  if (downNow != t.lastDown) {
    t.lastDown = downNow;
    t.lastActivity = now;
    if (t.request->progress) t.request->progress(downNow, downTotal);
  } else if (now - t.lastActivity > t.idleLimit) {
    // libcurl's own low-speed check averages over whole seconds; a silent server is caught here.
    t.timedOut = true;
    return 1;
  }
  return 0;
}

// libcurl passes on only the code returned here, so the reason travels to Get in caFailure.
CURLcode SetUpDownloadTls(CURL*, void* sslCtx, void* userData) {
  auto& t = *static_cast<Transfer*>(userData);
  if (!t.request->extraCaPath.empty() &&
      !detail::LoadExtraCa(static_cast<SSL_CTX*>(sslCtx), t.request->extraCaPath, t.caFailure))
    return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

bool IsHttps(const std::string& url) {
  return url.size() >= 8 && curl_strnequal(url.c_str(), "https://", 8);
}

}  // namespace

HttpGetCurl::HttpGetCurl() {
  detail::EnsureCurl();
}

HttpResponse HttpGetCurl::Get(const HttpGetRequest& request) {
  if (!request.extraCaPath.empty() && !std::filesystem::exists(request.extraCaPath))
    throw HttpError(HttpError::Kind::CaFile, CURLE_SSL_CACERT_BADFILE,
                    "CA file or folder not found: " + request.extraCaPath, false);
  detail::CurlPtr handle(curl_easy_init());
  if (!handle) throw HttpError(HttpError::Kind::Other, 0, "curl_easy_init failed", false);
  CURL* h = handle.get();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  HttpResponse response;
  Transfer t;
  t.request = &request;
  t.response = &response;
  // Watch has no case for "no limit", so a zero or negative timeout takes the default.
  t.idleLimit = request.timeout.count() > 0 ? request.timeout : HttpGetRequest::kDefaultTimeout;

  const auto set = detail::SetHttpOption;
  set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer), "CURLOPT_ERRORBUFFER");
  set(curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()), "CURLOPT_URL");
  set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"), "CURLOPT_PROTOCOLS_STR");
  set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L), "CURLOPT_NOSIGNAL");
  set(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L), "CURLOPT_HTTPGET");
  // Set after CURLOPT_HTTPGET, which would switch CURLOPT_NOBODY off again.
  if (request.headersOnly) set(curl_easy_setopt(h, CURLOPT_NOBODY, 1L), "CURLOPT_NOBODY");
  set(curl_easy_setopt(h, CURLOPT_USERAGENT, "joxPlau"), "CURLOPT_USERAGENT");
  set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L), "CURLOPT_FOLLOWLOCATION");
  set(curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects)),
      "CURLOPT_MAXREDIRS");
  // What began over TLS stays over TLS.
  set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(request.url) ? "https" : "http,https"),
      "CURLOPT_REDIR_PROTOCOLS_STR");
  set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Receive), "CURLOPT_WRITEFUNCTION");
  set(curl_easy_setopt(h, CURLOPT_WRITEDATA, &t), "CURLOPT_WRITEDATA");
  set(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, Header), "CURLOPT_HEADERFUNCTION");
  set(curl_easy_setopt(h, CURLOPT_HEADERDATA, &t), "CURLOPT_HEADERDATA");
  set(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L), "CURLOPT_NOPROGRESS");
  set(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Watch), "CURLOPT_XFERINFOFUNCTION");
  set(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t), "CURLOPT_XFERINFODATA");
  set(curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)),
      "CURLOPT_SSLVERSION");
  set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L), "CURLOPT_SSL_VERIFYPEER");
  set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L), "CURLOPT_SSL_VERIFYHOST");
  if (detail::SystemBundleExists())
    set(curl_easy_setopt(h, CURLOPT_CAPATH, nullptr), "CURLOPT_CAPATH");
  set(curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, SetUpDownloadTls), "CURLOPT_SSL_CTX_FUNCTION");
  set(curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &t), "CURLOPT_SSL_CTX_DATA");
  const long ms = static_cast<long>(t.idleLimit.count());
  set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ms), "CURLOPT_CONNECTTIMEOUT_MS");
  // Ceiling for the whole transfer, redirections included, for a server that trickles bytes and so
  // never counts as silent. Without maxDuration, an idle limit of 30000 ms gives 120000.
  const long total = request.maxDuration.count() > 0 ? static_cast<long>(request.maxDuration.count()) : 4 * ms;
  set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, total), "CURLOPT_TIMEOUT_MS");

  const CURLcode result = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  // An HTTP error status is no failure here: a 404 returns normally with its status.
  if (result != CURLE_OK) {
    auto [kind, message, connected, sistema] = detail::DescribeFailure(h, result, errorBuffer);
    // A refusing sink and an oversized body reach libcurl as the same write error, so the flags
    // tell them apart; with no record set, DescribeFailure's account stands.
    if (t.timedOut) {
      kind = HttpError::Kind::TimedOut;
      message = "no data for " + std::to_string(ms) + " ms";
    } else if (t.tooLarge) {
      kind = HttpError::Kind::ResponseTooLarge;
      message = "answer body larger than " + std::to_string(request.maxResponseBytes) + " bytes";
    } else if (t.sinkRefused || t.stopped) {
      kind = HttpError::Kind::Aborted;
      message = "the download was ended by its receiver";
    } else if (!t.caFailure.empty()) {
      kind = HttpError::Kind::CaFile;
      message = t.caFailure;
    }
    throw HttpError(kind, result, message, connected, sistema);
  }
  return response;
}

}  // namespace jox
