#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace jox::test {

// One message the server took (after its DATA was answered 250).
struct SmtpReceived {
  std::string mailFrom;             // the reverse path without its angle brackets
  std::vector<std::string> rcptTo;  // the accepted recipients, in order
  std::string data;                 // the message as sent, dot-stuffing undone, CR LF kept
  bool tls = false;                 // carried after STARTTLS
  std::string tlsVersion;           // as OpenSSL names it ("TLSv1.3")
  std::string authUser;             // the account logged in, empty when none
  std::string authMechanism;        // "PLAIN" or "LOGIN"
  int connection = 0;               // which connection carried it, from 1
};

// An SMTP server for the tests, on 127.0.0.1 and a free port, in the test process: ESMTP with
// STARTTLS (when given a certificate), AUTH PLAIN and LOGIN (when given accounts; announced only
// after STARTTLS unless told otherwise), recipients refused on request, and every accepted
// message kept for the test to read. Connections are served concurrently.
class SmtpTestServer {
 public:
  enum class Mode {
    Accept,  // greets with 220
    Refuse,  // greets with 554 and closes
    Silent,  // takes the connection and never answers
  };

  struct Options {
    std::filesystem::path certPem;  // empty: STARTTLS not offered
    std::filesystem::path keyPem;
    std::map<std::string, std::string> accounts;  // user and password; empty: no AUTH
    std::vector<std::string> mechanisms = {"PLAIN", "LOGIN"};
    bool authOnlyAfterTls = true;  // AUTH announced and taken only on a TLS connection
    bool requireAuth = true;       // with accounts: MAIL refused (530) before a login
    bool requireTls = false;       // MAIL refused (530) on a plain connection
    Mode mode = Mode::Accept;
    // A server that stops answering mid-dialogue: from the first command of this verb on
    // ("DATA": from the end of the message's data on, the message not taken), it answers
    // nothing more on that connection, QUIT included, and waits for the client to hang up;
    // what comes meanwhile is still recorded. Empty: it always answers.
    std::string silentFrom;
  };

  explicit SmtpTestServer(const Options& options);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int Port() const { return port_; }

  // RCPT TO this address (any case) is answered 550.
  void RefuseRecipient(const std::string& address);
  // On: every login is answered 535, whatever its account and password (a mailbox whose password
  // was changed on the server); off: the accounts log in again.
  void RefuseLogins(bool value) { refuseLogins_ = value; }

  // A slow server: from now on, a message's data once received waits for its answer until
  // ReleaseData() (or `limit` passes, after which it is answered as usual), so the sender waits
  // on the server as it does on a slow link. Holding() tells whether a message waits now.
  void HoldData(std::chrono::milliseconds limit);
  bool Holding() const;
  void ReleaseData();

  std::vector<SmtpReceived> Messages() const;
  // Every command line received, in order, each prefixed by its connection number ("1 EHLO x").
  std::vector<std::string> Commands() const;
  int Connections() const;
  // TLS handshakes that failed, with OpenSSL's reason.
  std::vector<std::string> Failures() const;

 private:
  class Connection;

  void AcceptLoop();
  void Serve(int fd, int number);
  void Record(int number, const std::string& command);

  Options options_;
  SSL_CTX* ctx_ = nullptr;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> refuseLogins_{false};
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool hold_ = false;
  bool holding_ = false;
  bool releasedData_ = false;
  std::chrono::milliseconds holdLimit_{0};
  std::vector<std::string> refused_;
  std::vector<SmtpReceived> messages_;
  std::vector<std::string> commands_;
  std::vector<std::string> failures_;
  int connections_ = 0;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace jox::test
