/*
 * Builds the certificate stores that TLS connections are checked against, and turns libcurl and
 * OpenSSL failures into text and HttpError values. TrustStore::For keeps one store between calls
 * and reads the files again only when the path or the identity of a file differs from the last
 * load; LoadExtraCa adds to the store an SSL_CTX already holds. Both list and load the extra files
 * through the same helpers, so a path means the same certificates in either. What is learnt of the
 * system's bundle is kept in function statics for the life of the process.
 */
#include "platform/detail/Curl.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace jox::detail {

void EnsureCurl() {
  static std::once_flag once;
  // Threads that arrive during the first call wait for it to end, so none goes on with libcurl
  // half started.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string OpenSslErrors() {
  std::string text;
  // ERR_get_error takes the oldest entry off the calling thread's queue and gives 0 once it is
  // empty, so the text runs from first cause to last and nothing stale is left for the next
  // failure.
  while (unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  return text;
}

namespace {

// The match is exact, case included: "ca.pem" counts, "ca.PEM" does not.
bool IsCertificateFile(const std::filesystem::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".pem" || ext == ".crt" || ext == ".cer";
}

}  // namespace

namespace {

// The certificate files an extra CA path names: the file itself, or the certificate files of a
// folder in name order.
std::vector<std::filesystem::path> ExtraCaFiles(const std::string& path) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // With the error code a missing path is simply no folder: it goes on as a file name, and loading
  // it then fails with a message that names it.
  if (std::filesystem::is_directory(path, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(path, ec))
      if (entry.is_regular_file() && IsCertificateFile(entry.path())) files.push_back(entry.path());
    // A folder is listed in no fixed order. TrustStore compares stamps position by position, so
    // without the sort an unchanged folder could look changed.
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
  }
  return files;
}

// Stops at the first file that fails, leaving the certificates of the earlier ones in `store`;
// TrustStore::For drops its half-filled store then. A folder without certificate files adds
// nothing and gives true.
bool LoadExtraCaInto(X509_STORE* store, const std::string& path, std::string& error) {
  for (const auto& file : ExtraCaFiles(path)) {
    if (X509_STORE_load_file(store, file.c_str()) != 1) {
      error = "cannot read CA certificates from " + file.string() + ": " + OpenSslErrors();
      return false;
    }
  }
  return true;
}

// What tells a file changed; none when it is missing. The change time moves with every write and
// cannot be set back, as the modification time can: a file rewritten in place to the same size,
// its time put back, is still new.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity::Of(st);
}

std::string SystemBundle() {
  EnsureCurl();
  CurlPtr probe(curl_easy_init());
  char* bundle = nullptr;
  if (!probe || curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &bundle) != CURLE_OK ||
      bundle == nullptr)
    return "";
  // The text belongs to libcurl; it is copied into the result before `probe` is cleaned up.
  return bundle;
}

}  // namespace

bool LoadExtraCa(SSL_CTX* ctx, const std::string& path, std::string& error) {
  return LoadExtraCaInto(SSL_CTX_get_cert_store(ctx), path, error);
}

X509_STORE* TrustStore::For(const std::string& extraCaPath, std::string& error) {
  static const std::string bundle = SystemBundle();
  // Taken before any file is read: one that changes during the load leaves an older stamp behind,
  // and the next call reads it again. With two certificates in the folder the stamp has three
  // entries; a third certificate makes four, the comparison fails and everything is reloaded.
  Stamp stamp{{bundle, IdentityOf(bundle)}};
  if (!extraCaPath.empty())
    for (const auto& file : ExtraCaFiles(extraCaPath)) stamp.emplace_back(file, IdentityOf(file));
  if (store_ && extraCaPath == extraCaPath_ && stamp == stamp_) return store_.get();

  // Dropped before the rebuild, so a failure leaves no store at all and the next call tries again
  // instead of serving the old CAs.
  store_.reset();
  X509StorePtr store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), bundle.c_str()) != 1) {
    error = "cannot read the system's CA certificates from " + bundle + ": " + OpenSslErrors();
    return nullptr;
  }
  if (!extraCaPath.empty() && !LoadExtraCaInto(store.get(), extraCaPath, error)) return nullptr;
  // As libcurl sets its own store: the CAs given first, and an intermediate CA given as trusted
  // is enough.
  X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  // Store, path and stamp change together, and only once every file has loaded.
  store_ = std::move(store);
  extraCaPath_ = extraCaPath;
  stamp_ = std::move(stamp);
  return store_.get();
}

bool SystemBundleExists() {
  // Tested once: a bundle installed or removed later goes unnoticed until the process restarts.
  static const bool exists = [] {
    EnsureCurl();
    CurlPtr probe(curl_easy_init());
    char* bundle = nullptr;
    return probe && curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &bundle) == CURLE_OK &&
           bundle != nullptr && std::filesystem::exists(bundle);
  }();
  return exists;
}

HttpError::Kind HttpErrorKind(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpError::Kind::NameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return HttpError::Kind::ConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Kind::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
      return HttpError::Kind::TlsHandshake;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpError::Kind::ServerCertificate;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
      return HttpError::Kind::ClientCertificate;
    case CURLE_SSL_CACERT_BADFILE:
      return HttpError::Kind::CaFile;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return HttpError::Kind::ConnectionClosed;
    case CURLE_SEND_ERROR:
      return HttpError::Kind::SendFailed;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpError::Kind::Aborted;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpError::Kind::ProtocolRefused;
    default:
      return HttpError::Kind::Other;
  }
}

// Call it before the handle is cleaned up or used again, as the times and errno are those of its
// last transfer. `errorBuffer` must not be null: its first byte tells whether libcurl wrote a
// text.
HttpFailure DescribeFailure(CURL* handle, CURLcode result, const char* errorBuffer) {
  curl_off_t pretransfer = 0;
  curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  long sistema = 0;
  curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &sistema);
  // The pretransfer time stays 0 when name lookup, connection or TLS handshake fails, so such a
  // transfer counts as not connected.
  return HttpFailure{HttpErrorKind(result),
                     errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result),
                     pretransfer > 0, static_cast<int>(sistema)};
}

// Takes the result of a call already made, so `option` serves only for the message.
void SetHttpOption(CURLcode code, const char* option) {
  if (code != CURLE_OK)
    throw HttpError(HttpError::Kind::Other, code, std::string(option) + ": " + curl_easy_strerror(code),
                    false);
}

}  // namespace jox::detail
