#pragma once

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/IHttpClient.h"

namespace jox::detail {

// What the curl back ends (HTTP and SMTP) share: handle ownership, the process-wide start-up,
// and the TLS trust they both build (the system's CA store plus an optional file or folder).

struct CurlFree {
  void operator()(CURL* p) const { curl_easy_cleanup(p); }
};
struct SlistFree {
  void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};
using CurlPtr = std::unique_ptr<CURL, CurlFree>;
using SlistPtr = std::unique_ptr<curl_slist, SlistFree>;

// curl_global_init, once per process.
void EnsureCurl();

// The text of OpenSSL's error queue, emptying it.
std::string OpenSslErrors();

// Adds the certificates of a PEM file, or of the .pem, .crt and .cer files of a folder, to the
// store libcurl filled from the system's; false with the reason in `error` when one cannot be
// read.
bool LoadExtraCa(SSL_CTX* ctx, const std::string& path, std::string& error);

struct X509StoreFree {
  void operator()(X509_STORE* p) const { X509_STORE_free(p); }
};
using X509StorePtr = std::unique_ptr<X509_STORE, X509StoreFree>;

// The CAs a client checks servers against: libcurl's CA bundle of the system and the extra file
// or folder, read once and kept while none of their files changes. libcurl keeps the store it
// builds in the handle, which goes with every connection a changed certificate or a failure
// closes; this one lasts as long as the client. Only for use when SystemBundleExists().
class TrustStore {
 public:
  // The store for that extra path (empty: the system's only); null with the reason in `error`
  // when a file cannot be read. Valid until the next call.
  X509_STORE* For(const std::string& extraCaPath, std::string& error);

 private:
  // Each file the store was read from, as it was then; none when it was missing.
  using Stamp = std::vector<std::pair<std::filesystem::path, std::optional<FileIdentity>>>;

  X509StorePtr store_;
  std::string extraCaPath_;
  Stamp stamp_;
};

// Whether libcurl's built-in CA bundle file exists: it then holds the system's CAs by itself,
// and the handle is better given that file alone (see the callers).
bool SystemBundleExists();

// The kind of HttpError a libcurl failure is.
HttpError::Kind HttpErrorKind(CURLcode code);

// What a failed transfer of the handle raises: its kind, the error buffer's text (else
// libcurl's), and whether the connection had been made; callers put their own reason over it.
struct HttpFailure {
  HttpError::Kind kind;
  std::string message;
  bool connected;
  int systemError;  // the system's errno of a failed connection, 0 when none
};
HttpFailure DescribeFailure(CURL* handle, CURLcode result, const char* errorBuffer);

// Sets a libcurl option, raising HttpError with the option's name when libcurl refuses it.
void SetHttpOption(CURLcode code, const char* option);

}  // namespace jox::detail
