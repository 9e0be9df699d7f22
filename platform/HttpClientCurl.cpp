#include "platform/HttpClientCurl.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CertificateKey.h"
#include "platform/detail/Curl.h"

namespace jox {

namespace {

using detail::CurlPtr;
using detail::LoadExtraCa;
using detail::OpenSslErrors;
using detail::SlistPtr;
using detail::SystemBundleExists;

bool Blank(const std::string& text) {
  for (unsigned char c : text)
    if (!std::isspace(c)) return false;
  return true;
}

// What the TLS set-up callback needs, and the failure it met (libcurl only sees a code).
struct TlsSetup {
  const HttpRequest* request = nullptr;
  // The client's kept CAs, read when a connection is made (a kept connection needs none);
  // null: libcurl's, plus the extra ones.
  detail::TrustStore* trust = nullptr;
  HttpError::Kind failureKind = HttpError::Kind::Other;
  std::string failure;
};

bool UseClientCertificate(SSL_CTX* ctx, const CertificateKey& key, std::string& error) {
  if (key.PrivateKey() == nullptr) {
    error = "the client certificate's private key is not open";
    return false;
  }
  if (SSL_CTX_use_certificate(ctx, key.Certificate()) != 1 ||
      SSL_CTX_use_PrivateKey(ctx, key.PrivateKey()) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
    error = "cannot use the client certificate: " + OpenSslErrors();
    return false;
  }
  for (const X509Ptr& c : key.Chain()) {
    // The chain may repeat the certificate itself; OpenSSL rejects nothing for that.
    if (SSL_CTX_add1_chain_cert(ctx, c.get()) != 1) {
      error = "cannot add the client certificate's chain: " + OpenSslErrors();
      return false;
    }
  }
  return true;
}

CURLcode SetUpTls(CURL*, void* sslCtx, void* userData) {
  auto& setup = *static_cast<TlsSetup*>(userData);
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  const HttpRequest& request = *setup.request;
  if (setup.trust != nullptr) {
    X509_STORE* store = setup.trust->For(request.extraCaPath, setup.failure);
    if (store == nullptr) {
      setup.failureKind = HttpError::Kind::CaFile;
      return CURLE_SSL_CACERT_BADFILE;
    }
    SSL_CTX_set1_cert_store(ctx, store);
  } else if (request.verifyServer && !request.extraCaPath.empty() &&
             !LoadExtraCa(ctx, request.extraCaPath, setup.failure)) {
    setup.failureKind = HttpError::Kind::CaFile;
    return CURLE_SSL_CACERT_BADFILE;
  }
  if (request.clientCertificate != nullptr &&
      !UseClientCertificate(ctx, *request.clientCertificate, setup.failure)) {
    setup.failureKind = HttpError::Kind::ClientCertificate;
    return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

// The answer body, held to the caller's limit: a server that sends without end must not fill
// the memory.
struct Download {
  std::string* body = nullptr;
  std::size_t limit = 0;  // 0: none
  bool tooLarge = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* userData) {
  auto& download = *static_cast<Download*>(userData);
  const std::size_t n = size * count;
  if (download.limit > 0 && n > download.limit - download.body->size()) {
    download.tooLarge = true;
    return 0;  // libcurl ends the transfer with CURLE_WRITE_ERROR
  }
  download.body->append(data, n);
  return n;
}

// The request body as libcurl reads it. A kept-alive connection that ends without an answer
// makes libcurl send the request again on a new connection, which asks to rewind the body; the
// server may have acted on the first copy (a batch authorised twice), so the request is sent
// once and the exchange fails instead.
struct Upload {
  const std::string* body = nullptr;
  std::size_t sent = 0;
  bool resendRefused = false;
};

std::size_t ReadBody(char* buffer, std::size_t size, std::size_t count, void* userData) {
  auto& upload = *static_cast<Upload*>(userData);
  const std::size_t n = std::min(size * count, upload.body->size() - upload.sent);
  std::memcpy(buffer, upload.body->data() + upload.sent, n);
  upload.sent += n;
  return n;
}

int RefuseRewind(void* userData, curl_off_t, int) {
  static_cast<Upload*>(userData)->resendRefused = true;
  return CURL_SEEKFUNC_FAIL;
}

// A new connection after the body has gone out is such a resend: refused before its handshake.
int RefuseSocketForResend(void* userData, curl_socket_t, curlsocktype) {
  auto& upload = *static_cast<Upload*>(userData);
  if (upload.sent == 0) return CURL_SOCKOPT_OK;
  upload.resendRefused = true;
  return CURL_SOCKOPT_ERROR;
}

// Watches the exchange: an Abort() or a stretch without data beyond the time-out ends it.
struct Progress {
  const std::atomic<bool>* abort = nullptr;
  const std::atomic<bool>* ownAbort = nullptr;  // the request's, when it has one
  std::chrono::milliseconds idleLimit{0};
  std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
  curl_off_t lastDown = 0;
  curl_off_t lastUp = 0;
  bool timedOut = false;
};

int CheckProgress(void* userData, curl_off_t, curl_off_t downNow, curl_off_t, curl_off_t upNow) {
  auto& p = *static_cast<Progress*>(userData);
  if (p.abort->load() || (p.ownAbort != nullptr && p.ownAbort->load())) return 1;
  const auto now = std::chrono::steady_clock::now();
  if (downNow != p.lastDown || upNow != p.lastUp) {
    p.lastDown = downNow;
    p.lastUp = upNow;
    p.lastActivity = now;
  } else if (p.idleLimit.count() > 0 && now - p.lastActivity > p.idleLimit) {
    p.timedOut = true;
    return 1;
  }
  return 0;
}

void Check(CURLcode code, const char* option) {
  detail::SetHttpOption(code, option);
}

// Copies of the client certificate, its chain and its key, held by the session that presents
// them. Holding the key also keeps its address from being given to another key.
std::vector<X509Ptr> HeldCertificates(const CertificateKey* key) {
  std::vector<X509Ptr> held;
  if (key == nullptr) return held;
  X509_up_ref(key->Certificate());
  held.emplace_back(key->Certificate());
  for (const X509Ptr& c : key->Chain()) {
    X509_up_ref(c.get());
    held.emplace_back(c.get());
  }
  return held;
}

EvpPkeyPtr HeldKey(const CertificateKey* key) {
  if (key == nullptr || key->PrivateKey() == nullptr) return nullptr;
  EVP_PKEY_up_ref(key->PrivateKey());
  return EvpPkeyPtr(key->PrivateKey());
}

// What the callbacks of one exchange read and write, and the texts the handle points to: it
// outlives the exchange.
struct Exchange {
  Upload upload;
  Download download;
  Progress progress;
  TlsSetup tls;
  SlistPtr headers;
  std::string proxy;
};

// The body, the caller's headers and where it goes.
void SetRequestOptions(CURL* h, const HttpRequest& request, char* errorBuffer, Exchange& x) {
  std::vector<std::string> lines = request.headers;
  // Without this libcurl waits for a "100 Continue" before sending larger bodies.
  lines.push_back("Expect:");
  for (const std::string& line : lines) {
    curl_slist* next = curl_slist_append(x.headers.get(), line.c_str());
    if (next == nullptr) throw HttpError(HttpError::Kind::Other, 0, "curl_slist_append", false);
    x.headers.release();
    x.headers.reset(next);
  }

  Check(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer), "CURLOPT_ERRORBUFFER");
  Check(curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()), "CURLOPT_URL");
  Check(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"), "CURLOPT_PROTOCOLS_STR");
  Check(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L), "CURLOPT_NOSIGNAL");
  Check(curl_easy_setopt(h, CURLOPT_POST, 1L), "CURLOPT_POST");
  Check(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size())),
        "CURLOPT_POSTFIELDSIZE_LARGE");
  x.upload.body = &request.body;
  Check(curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadBody), "CURLOPT_READFUNCTION");
  Check(curl_easy_setopt(h, CURLOPT_READDATA, &x.upload), "CURLOPT_READDATA");
  Check(curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, RefuseRewind), "CURLOPT_SEEKFUNCTION");
  Check(curl_easy_setopt(h, CURLOPT_SEEKDATA, &x.upload), "CURLOPT_SEEKDATA");
  Check(curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, RefuseSocketForResend),
        "CURLOPT_SOCKOPTFUNCTION");
  Check(curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &x.upload), "CURLOPT_SOCKOPTDATA");
  Check(curl_easy_setopt(h, CURLOPT_HTTPHEADER, x.headers.get()), "CURLOPT_HTTPHEADER");
  if (!request.userAgent.empty())
    Check(curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str()), "CURLOPT_USERAGENT");
}

// The answer's body to its limit, and the watch for an abort or a silent server.
void SetResponseOptions(CURL* h, const HttpRequest& request, HttpResponse& response,
                        const std::atomic<bool>& abort, Exchange& x) {
  Check(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody), "CURLOPT_WRITEFUNCTION");
  x.download.body = &response.body;
  x.download.limit = request.maxResponseBytes;
  Check(curl_easy_setopt(h, CURLOPT_WRITEDATA, &x.download), "CURLOPT_WRITEDATA");
  Check(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L), "CURLOPT_NOPROGRESS");
  x.progress.abort = &abort;
  x.progress.ownAbort = request.abort.get();
  x.progress.idleLimit = request.timeout;
  Check(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckProgress), "CURLOPT_XFERINFOFUNCTION");
  Check(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &x.progress), "CURLOPT_XFERINFODATA");
}

void SetTlsOptions(CURL* h, const HttpRequest& request, detail::TrustStore* trust, TlsSetup& tls) {
  tls.request = &request;
  tls.trust = trust;
  // TLS 1.2 is the floor whatever the caller asks for.
  long sslVersion = CURL_SSLVERSION_TLSv1_2;
  if (request.maxTls == TlsMaxVersion::Tls12) sslVersion |= CURL_SSLVERSION_MAX_TLSv1_2;
  Check(curl_easy_setopt(h, CURLOPT_SSLVERSION, sslVersion), "CURLOPT_SSLVERSION");
  Check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, request.verifyServer ? 1L : 0L),
        "CURLOPT_SSL_VERIFYPEER");
  Check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, request.verifyServer ? 2L : 0L),
        "CURLOPT_SSL_VERIFYHOST");
  // The client's kept store replaces whatever libcurl would read (see TrustStore).
  if (trust != nullptr) {
    Check(curl_easy_setopt(h, CURLOPT_CAINFO, nullptr), "CURLOPT_CAINFO");
    Check(curl_easy_setopt(h, CURLOPT_CAPATH, nullptr), "CURLOPT_CAPATH");
  }
  // A cached session could resume with another exchange's client certificate.
  Check(curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L), "CURLOPT_SSL_SESSIONID_CACHE");
  Check(curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, SetUpTls), "CURLOPT_SSL_CTX_FUNCTION");
  Check(curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &tls), "CURLOPT_SSL_CTX_DATA");
}

void SetTimeOuts(CURL* h, const HttpRequest& request) {
  if (request.timeout.count() > 0) {
    const long ms = static_cast<long>(request.timeout.count());
    Check(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ms), "CURLOPT_CONNECTTIMEOUT_MS");
    // A stretch without data ends the exchange through CheckProgress (libcurl's own low-speed
    // check averages over seconds and misses a silent server after a small body); the ceiling
    // bounds a trickling server.
    Check(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 4 * ms), "CURLOPT_TIMEOUT_MS");
  }
  if (request.totalTimeout.count() > 0)
    Check(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count())),
          "CURLOPT_TIMEOUT_MS");
}

// `proxy` holds the address the handle points to.
void SetProxy(CURL* h, const HttpRequest& request, std::string& proxy) {
  if (request.proxyHost.empty()) return;
  proxy = request.proxyHost;
  if (!request.proxyPort.empty() && request.proxyPort != "0") proxy += ":" + request.proxyPort;
  Check(curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str()), "CURLOPT_PROXY");
  // An explicit proxy takes every address: no bypass list from the environment.
  Check(curl_easy_setopt(h, CURLOPT_NOPROXY, ""), "CURLOPT_NOPROXY");
  if (!Blank(request.proxyUser))
    Check(curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str()),
          "CURLOPT_PROXYUSERNAME");
  if (!Blank(request.proxyPass))
    Check(curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, request.proxyPass.c_str()),
          "CURLOPT_PROXYPASSWORD");
}

// A failed exchange told by what it met: the callbacks know more than libcurl's code.
[[noreturn]] void ThrowFailure(CURL* h, CURLcode result, const char* errorBuffer,
                               const HttpRequest& request, const Exchange& x) {
  auto [kind, message, connected, sistema] = detail::DescribeFailure(h, result, errorBuffer);
  if (x.download.tooLarge) {
    kind = HttpError::Kind::ResponseTooLarge;
    message = "answer body larger than " + std::to_string(x.download.limit) + " bytes";
  }
  if (x.progress.timedOut) {
    kind = HttpError::Kind::TimedOut;
    message = "no data for " + std::to_string(request.timeout.count()) + " ms";
  }
  if (x.upload.resendRefused) {
    kind = HttpError::Kind::ConnectionClosed;
    message = "the server closed the connection without answering (" + message +
              "); the request was not sent again";
  }
  if (!x.tls.failure.empty()) {
    kind = x.tls.failureKind;
    message = x.tls.failure;
  }
  throw HttpError(kind, result, message, connected, sistema);
}

}  // namespace

// The easy handle with the connections it keeps open, and the settings they were made with.
struct HttpClientCurl::Session {
  explicit Session(const HttpRequest& request)
      : handle(curl_easy_init()),
        certificates(HeldCertificates(request.clientCertificate)),
        key(HeldKey(request.clientCertificate)),
        extraCaPath(request.extraCaPath),
        verifyServer(request.verifyServer),
        maxTls(request.maxTls),
        proxyHost(request.proxyHost),
        proxyPort(request.proxyPort),
        proxyUser(request.proxyUser),
        proxyPass(request.proxyPass),
        timeout(request.timeout) {
    if (!handle) throw HttpError(HttpError::Kind::Other, 0, "curl_easy_init failed", false);
  }

  // Whether a connection of this session may carry the request: libcurl matches host, port and
  // its own TLS options, but not what the TLS set-up callback gives the connection (the client
  // certificate, the extra CAs), so those are matched here together with the rest. A
  // certificate is matched by what it is, not by the object holding it: the same certificate,
  // chain and key loaded again (each signature check unloads the certificate) keep the
  // connection, whose handshake already proved that key; any other certificate closes it.
  bool Serves(const HttpRequest& request) const {
    const CertificateKey* c = request.clientCertificate;
    if (c == nullptr) {
      if (!certificates.empty()) return false;
    } else {
      const bool sameKey =
          c->PrivateKey() == key.get() || (c->PrivateKey() != nullptr && key != nullptr &&
                                           EVP_PKEY_eq(c->PrivateKey(), key.get()) == 1);
      if (!sameKey || certificates.size() != c->Chain().size() + 1 ||
          X509_cmp(certificates[0].get(), c->Certificate()) != 0)
        return false;
      for (std::size_t i = 0; i < c->Chain().size(); ++i)
        if (X509_cmp(certificates[i + 1].get(), c->Chain()[i].get()) != 0) return false;
    }
    return request.extraCaPath == extraCaPath && request.verifyServer == verifyServer &&
           request.maxTls == maxTls && request.proxyHost == proxyHost &&
           request.proxyPort == proxyPort && request.proxyUser == proxyUser &&
           request.proxyPass == proxyPass && request.timeout == timeout;
  }

  CurlPtr handle;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::vector<X509Ptr> certificates;  // the client certificate, then its chain
  EvpPkeyPtr key;
  std::string extraCaPath;
  bool verifyServer;
  TlsMaxVersion maxTls;
  std::string proxyHost;
  std::string proxyPort;
  std::string proxyUser;
  std::string proxyPass;
  std::chrono::milliseconds timeout;
};

HttpClientCurl::HttpClientCurl() : trust_(std::make_unique<detail::TrustStore>()) {
  detail::EnsureCurl();
}

HttpClientCurl::~HttpClientCurl() = default;

void HttpClientCurl::Abort() {
  abort_ = true;
}

HttpResponse HttpClientCurl::Post(const HttpRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  abort_ = false;
  // Given up before its turn came (while another exchange held the client, say): it never goes.
  if (request.abort && request.abort->load())
    throw HttpError(HttpError::Kind::Aborted, CURLE_ABORTED_BY_CALLBACK,
                    "aborted before the exchange began", false);
  if (request.verifyServer && !request.extraCaPath.empty() &&
      !std::filesystem::exists(request.extraCaPath))
    throw HttpError(HttpError::Kind::CaFile, CURLE_SSL_CACERT_BADFILE,
                    "CA file or folder not found: " + request.extraCaPath, false);

  // The CAs are read as a connection is made, and kept for the later ones.
  detail::TrustStore* trust = request.verifyServer && SystemBundleExists() ? trust_.get() : nullptr;

  if (session_ && !session_->Serves(request)) session_.reset();  // closes its connections
  if (!session_) session_ = std::make_unique<Session>(request);
  CURL* h = session_->handle.get();
  // Whatever happens below, the handle keeps no pointer into this call's data; after a failure
  // the session goes, since its connection may be left in any state.
  bool succeeded = false;
  struct Cleanup {
    HttpClientCurl& client;
    bool& succeeded;
    ~Cleanup() {
      if (succeeded)
        curl_easy_reset(client.session_->handle.get());
      else
        client.session_.reset();
    }
  } cleanup{*this, succeeded};

  char* errorBuffer = session_->errorBuffer;
  errorBuffer[0] = '\0';
  HttpResponse response;
  Exchange x;
  SetRequestOptions(h, request, errorBuffer, x);
  SetResponseOptions(h, request, response, abort_, x);
  SetTlsOptions(h, request, trust, x.tls);
  SetTimeOuts(h, request);
  SetProxy(h, request, x.proxy);

  const CURLcode result = curl_easy_perform(h);
  long opened = 0;
  if (curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &opened) == CURLE_OK)
    connectionsOpened_ += opened;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  if (result != CURLE_OK) ThrowFailure(h, result, errorBuffer, request, x);
  succeeded = true;
  return response;
}

}  // namespace jox
