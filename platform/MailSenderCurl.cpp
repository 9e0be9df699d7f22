#include "platform/MailSenderCurl.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "platform/ESmtp.h"
#include "platform/MailMime.h"
#include "platform/detail/Curl.h"

namespace jox {

// What the TLS set-up callback needs, and the failure it met (libcurl only sees a code). Outside
// the anonymous namespace: the session, a type other files may name, holds one.
struct MailTls {
  std::string extraCaPath;
  // The client's kept CAs, which replace whatever libcurl would read; null: libcurl's, plus the
  // extra ones.
  detail::TrustStore* trust = nullptr;
  std::string failure;
  // The chain's verification failed with this X509_V_ERR code; 0 when it did not (a failed
  // verification is then libcurl's own check of the host name).
  int chainError = 0;
};

// The sockets the library opened for the client's connections, so that another thread can wake
// whatever waits on them, and a connection that timed out can be closed without its QUIT.
struct MailSockets {
  std::mutex mutex;
  std::vector<curl_socket_t> open;
  std::atomic<bool> aborted{false};

  // Every connection's socket shut both ways: a wait on it ends at once, a QUIT is not written,
  // and the library finds the connection dead instead of taking it for the next message.
  void ShutAll() {
    std::lock_guard lock(mutex);
    for (curl_socket_t fd : open) ::shutdown(fd, SHUT_RDWR);
  }
};

namespace {

using detail::CurlPtr;
using detail::SlistPtr;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A host name or address that can only be read as one: no blanks, controls or URL delimiters.
bool IsPlainHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host)
    if (c <= ' ' || c >= 0x7F || std::strchr("/@?#\\%", c) != nullptr) return false;
  return true;
}

// OpenSSL's verification of the server's chain, keeping its verdict for the failure's kind.
int VerifyChain(X509_STORE_CTX* store, void* userData) {
  const int ok = X509_verify_cert(store);
  if (ok <= 0) static_cast<MailTls*>(userData)->chainError = X509_STORE_CTX_get_error(store);
  return ok;
}

CURLcode SetUpMailTls(CURL*, void* sslCtx, void* userData) {
  auto& setup = *static_cast<MailTls*>(userData);
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  if (setup.trust != nullptr) {
    X509_STORE* store = setup.trust->For(setup.extraCaPath, setup.failure);
    if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(ctx, store);
  } else if (!setup.extraCaPath.empty() &&
             !detail::LoadExtraCa(ctx, setup.extraCaPath, setup.failure)) {
    return CURLE_SSL_CACERT_BADFILE;
  }
  SSL_CTX_set_cert_verify_callback(ctx, VerifyChain, &setup);
  return CURLE_OK;
}

curl_socket_t OpenMailSocket(void* userData, curlsocktype, curl_sockaddr* address) {
  auto& sockets = *static_cast<MailSockets*>(userData);
  std::lock_guard lock(sockets.mutex);
  // Once aborted, no connection begins.
  if (sockets.aborted) return CURL_SOCKET_BAD;
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd < 0) return CURL_SOCKET_BAD;
  sockets.open.push_back(fd);
  return fd;
}

int CloseMailSocket(void* userData, curl_socket_t fd) {
  auto& sockets = *static_cast<MailSockets*>(userData);
  // Closed under the lock: Abort never shuts a number the system has given to another file.
  std::lock_guard lock(sockets.mutex);
  sockets.open.erase(std::remove(sockets.open.begin(), sockets.open.end(), fd), sockets.open.end());
  return ::close(fd);
}

// An abort also ends what no socket wakes (a name being resolved).
int CheckMailAbort(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<MailSockets*>(userData)->aborted ? 1 : 0;
}

ESmtp Interrupted() {
  return ESmtp(ESmtp::Kind::Connection, "O envio do email foi interrompido.");
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

struct MailUpload {
  const std::string* data = nullptr;
  std::size_t sent = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* userData) {
  auto& upload = *static_cast<MailUpload*>(userData);
  const std::size_t n = std::min(size * count, upload.data->size() - upload.sent);
  std::memcpy(buffer, upload.data->data() + upload.sent, n);
  upload.sent += n;
  return n;
}

void CheckMailOption(CURLcode code, const char* option) {
  if (code != CURLE_OK)
    throw ESmtp(ESmtp::Kind::Connection,
                "A biblioteca de email recusou a opção " + std::string(option) + ".",
                curl_easy_strerror(code));
}

long Seconds(std::chrono::milliseconds ms) {
  return std::max(1L, static_cast<long>((ms.count() + 999) / 1000));
}

}  // namespace

struct MailSenderCurl::Session {
  Session(const SmtpSettings& s, detail::TrustStore* trust, MailSockets& socketsOfClient)
      : handle(curl_easy_init()), settings(s), sockets(socketsOfClient) {
    if (!handle) throw ESmtp(ESmtp::Kind::Connection, "A biblioteca de email não iniciou.");
    tls.extraCaPath = s.extraCaPath;
    tls.trust = trust;
    const int port = s.port == 0 ? SmtpSettings::kDefaultPort : s.port;
    const bool ipv6 = s.host.find(':') != std::string::npos && s.host.front() != '[';
    hostPort = (ipv6 ? "[" + s.host + "]" : s.host) + ":" + std::to_string(port);
    url = "smtp://" + hostPort;
  }

  // The handle goes first: cleaning it up ends the dialogue (QUIT) while what its options point
  // to still lives.
  ~Session() { handle.reset(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The options every exchange of the session shares; the same each time, so that libcurl
  // takes the connection it keeps for the next exchange.
  void SetCommonOptions() {
    CURL* h = handle.get();
    errorBuffer[0] = '\0';
    tls.failure.clear();
    tls.chainError = 0;
    CheckMailOption(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer), "CURLOPT_ERRORBUFFER");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_URL, url.c_str()), "CURLOPT_URL");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp"), "CURLOPT_PROTOCOLS_STR");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L), "CURLOPT_NOSIGNAL");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_USE_SSL,
                                     settings.security == SmtpSecurity::StartTls
                                         ? static_cast<long>(CURLUSESSL_ALL)
                                         : static_cast<long>(CURLUSESSL_NONE)),
                    "CURLOPT_USE_SSL");
    CheckMailOption(
        curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)),
        "CURLOPT_SSLVERSION");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L), "CURLOPT_SSL_VERIFYPEER");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L), "CURLOPT_SSL_VERIFYHOST");
    // The client's kept store replaces whatever libcurl would read: libcurl would parse the
    // system's bundle (and the extra CAs) again for every connection, each handle its own.
    if (tls.trust != nullptr) {
      CheckMailOption(curl_easy_setopt(h, CURLOPT_CAINFO, nullptr), "CURLOPT_CAINFO");
      CheckMailOption(curl_easy_setopt(h, CURLOPT_CAPATH, nullptr), "CURLOPT_CAPATH");
    }
    CheckMailOption(curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, SetUpMailTls),
                    "CURLOPT_SSL_CTX_FUNCTION");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &tls), "CURLOPT_SSL_CTX_DATA");
    if (settings.login) {
      CheckMailOption(curl_easy_setopt(h, CURLOPT_USERNAME, settings.user.c_str()),
                      "CURLOPT_USERNAME");
      CheckMailOption(curl_easy_setopt(h, CURLOPT_PASSWORD, settings.password.c_str()),
                      "CURLOPT_PASSWORD");
    }
    CheckMailOption(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                                     static_cast<long>(settings.connectTimeout.count())),
                    "CURLOPT_CONNECTTIMEOUT_MS");
    CheckMailOption(
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds(settings.responseTimeout)),
        "CURLOPT_SERVER_RESPONSE_TIMEOUT");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard), "CURLOPT_WRITEFUNCTION");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, OpenMailSocket),
                    "CURLOPT_OPENSOCKETFUNCTION");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &sockets),
                    "CURLOPT_OPENSOCKETDATA");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, CloseMailSocket),
                    "CURLOPT_CLOSESOCKETFUNCTION");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &sockets),
                    "CURLOPT_CLOSESOCKETDATA");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L), "CURLOPT_NOPROGRESS");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckMailAbort),
                    "CURLOPT_XFERINFOFUNCTION");
    CheckMailOption(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sockets), "CURLOPT_XFERINFODATA");
  }

  // What ends every exchange: the count of connections it opened taken, and a failure raised. A
  // connection whose server let the time-out pass is out of step (its late answer would be taken
  // for the next command's), and a server silent once is not waited on again for its QUIT: it is
  // dropped at once with the handle that keeps it, and the next message goes over a new one.
  void Finish(CURLcode result, bool sending, long& connectionsOpened) {
    long opened = 0;
    if (curl_easy_getinfo(handle.get(), CURLINFO_NUM_CONNECTS, &opened) == CURLE_OK)
      connectionsOpened += opened;
    if (result == CURLE_OK) return;
    if (result == CURLE_OPERATION_TIMEDOUT || sockets.aborted) {
      // Shut first: cleaning the handle up then writes no QUIT.
      sockets.ShutAll();
      handle.reset(curl_easy_init());
    }
    if (sockets.aborted) throw Interrupted();
    throw Failure(result, sending);
  }

  // libcurl's failure as ours: what broke, in the operator's words and in the library's.
  ESmtp Failure(CURLcode code, bool sending) const {
    std::string text = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    if (!tls.failure.empty()) text = tls.failure;
    switch (code) {
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_INVALIDCERTSTATUS:
        if (code == CURLE_PEER_FAILED_VERIFICATION && tls.chainError == 0)
          return ESmtp(ESmtp::Kind::ServerName,
                       "O nome do servidor de email " + settings.host +
                           " não é o nome do seu certificado: " + text,
                       text);
        return ESmtp(ESmtp::Kind::ServerCertificate,
                     "O certificado do servidor de email " + settings.host +
                         " não é confiável: " + text,
                     text);
      case CURLE_USE_SSL_FAILED:
        return ESmtp(
            ESmtp::Kind::NoStartTls,
            "O servidor de email " + hostPort + " não oferece conexão segura (STARTTLS): " + text,
            text);
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CACERT_BADFILE:
        return ESmtp(ESmtp::Kind::Tls,
                     "A conexão segura (STARTTLS) com o servidor de email " + hostPort +
                         " falhou: " + text,
                     text);
      case CURLE_LOGIN_DENIED:
        return ESmtp(ESmtp::Kind::Authentication,
                     "O servidor de email " + settings.host + " recusou o login de " +
                         settings.user + ": " + text,
                     text);
      default:
        break;
    }
    if (sending) {
      // 530: the server takes no mail before a login, which is made only over STARTTLS.
      if (text.rfind("MAIL failed: 530", 0) == 0)
        return ESmtp(ESmtp::Kind::Authentication,
                     settings.security == SmtpSecurity::Plain
                         ? "O servidor de email exige o login, que só é feito em conexão segura "
                           "(STARTTLS): " +
                               text
                         : "O servidor de email exige o login: " + text,
                     text);
      if (text.rfind("RCPT failed", 0) == 0)
        return ESmtp(ESmtp::Kind::Recipient,
                     "O servidor de email recusou um destinatário: " + text, text);
      if (code == CURLE_SEND_ERROR || code == CURLE_UPLOAD_FAILED ||
          code == CURLE_OPERATION_TIMEDOUT || code == CURLE_RECV_ERROR)
        return ESmtp(ESmtp::Kind::Send, "O envio do email falhou: " + text, text);
    }
    return ESmtp(ESmtp::Kind::Connection,
                 "Não foi possível conectar ao servidor de email " + hostPort + ": " + text, text);
  }

  CurlPtr handle;
  SmtpSettings settings;
  MailSockets& sockets;
  std::string hostPort;
  std::string url;
  MailTls tls;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

MailSenderCurl::MailSenderCurl() : sockets_(std::make_unique<MailSockets>()) {
  detail::EnsureCurl();
  // Without the system's bundle file there is nothing to keep: libcurl's own CAs are used.
  if (detail::SystemBundleExists()) trust_ = std::make_unique<detail::TrustStore>();
}

MailSenderCurl::~MailSenderCurl() {
  Disconnect();
}

void MailSenderCurl::Connect(const SmtpSettings& settings) {
  Disconnect();
  if (sockets_->aborted) throw Interrupted();
  if (settings.host.empty())
    throw ESmtp(ESmtp::Kind::Settings, "O servidor de email não foi informado.");
  if (!IsPlainHost(settings.host))
    throw ESmtp(ESmtp::Kind::Settings,
                "O servidor de email \"" + settings.host + "\" não é um nome válido.");
  if (settings.port < 0 || settings.port > 65535)
    throw ESmtp(ESmtp::Kind::Settings, "A porta do servidor de email " +
                                           std::to_string(settings.port) +
                                           " está fora do intervalo de 1 a 65535.");
  // The password would cross the network readable by anyone on the way.
  if (settings.login && settings.security == SmtpSecurity::Plain && !IsLoopbackHost(settings.host))
    throw ESmtp(ESmtp::Kind::Settings, "O login no servidor de email " + settings.host +
                                           " só é feito em conexão segura (STARTTLS).");
  if (!settings.extraCaPath.empty() && !std::filesystem::exists(settings.extraCaPath))
    throw ESmtp(ESmtp::Kind::Settings,
                "O arquivo de certificados " + settings.extraCaPath + " não foi encontrado.");

  auto session = std::make_unique<Session>(settings, trust_.get(), *sockets_);
  session->SetCommonOptions();
  CURL* h = session->handle.get();
  // A NOOP after the greeting, STARTTLS and the login: the connection stands when it answers.
  CheckMailOption(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP"), "CURLOPT_CUSTOMREQUEST");
  CheckMailOption(
      curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.connectTimeout.count())),
      "CURLOPT_TIMEOUT_MS");
  session->Finish(curl_easy_perform(h), false, connectionsOpened_);
  session_ = std::move(session);
}

void MailSenderCurl::Send(const MailMessage& message) {
  if (sockets_->aborted) throw Interrupted();
  if (!session_)
    throw ESmtp(ESmtp::Kind::Connection, "Não há conexão com o servidor de email.");
  const std::string data = ComposeMailMime(message, NewMimeStamp());

  // Each address once in the envelope, whatever list it came in.
  std::vector<std::string> recipients;
  for (const auto* list : {&message.to, &message.cc, &message.bcc})
    for (const std::string& address : *list)
      if (std::none_of(recipients.begin(), recipients.end(),
                       [&](const std::string& r) { return Lower(r) == Lower(address); }))
        recipients.push_back(address);
  if (recipients.empty())
    throw ESmtp(ESmtp::Kind::Address, "O email não tem nenhum destinatário.");

  SlistPtr rcpt;
  for (const std::string& address : recipients) {
    curl_slist* next = curl_slist_append(rcpt.get(), ("<" + address + ">").c_str());
    if (next == nullptr) throw ESmtp(ESmtp::Kind::Send, "Sem memória para os destinatários.");
    rcpt.release();
    rcpt.reset(next);
  }
  const std::string from = "<" + message.from.address + ">";
  MailUpload upload;
  upload.data = &data;

  Session& s = *session_;
  CURL* h = s.handle.get();
  if (h == nullptr) throw ESmtp(ESmtp::Kind::Connection, "A biblioteca de email não iniciou.");
  curl_easy_reset(h);  // live connections stay in the handle
  s.SetCommonOptions();
  CheckMailOption(curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str()), "CURLOPT_MAIL_FROM");
  CheckMailOption(curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get()), "CURLOPT_MAIL_RCPT");
  CheckMailOption(curl_easy_setopt(h, CURLOPT_UPLOAD, 1L), "CURLOPT_UPLOAD");
  CheckMailOption(curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadUpload), "CURLOPT_READFUNCTION");
  CheckMailOption(curl_easy_setopt(h, CURLOPT_READDATA, &upload), "CURLOPT_READDATA");
  CheckMailOption(
      curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size())),
      "CURLOPT_INFILESIZE_LARGE");
  // An upload that stalls ends like a silent answer does.
  CheckMailOption(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L), "CURLOPT_LOW_SPEED_LIMIT");
  CheckMailOption(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, Seconds(s.settings.responseTimeout)),
                  "CURLOPT_LOW_SPEED_TIME");
  const CURLcode result = curl_easy_perform(h);
  // No pointer into this call's data stays in the handle. The rest stays as it is, the time-outs
  // above all: the closing QUIT waits no longer than any other command. (Setting these cannot
  // fail: each is an option the library took above.)
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, nullptr);
  curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
  s.Finish(result, true, connectionsOpened_);
}

void MailSenderCurl::Disconnect() {
  // Cleaning up the handle ends the dialogue of the connection it keeps (QUIT), under the
  // time-outs of the session's last exchange.
  session_.reset();
}

void MailSenderCurl::Abort() {
  sockets_->aborted = true;
  sockets_->ShutAll();
}

}  // namespace jox
