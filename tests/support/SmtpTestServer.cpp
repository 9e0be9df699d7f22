/*
 * Plays the server side of an SMTP dialogue as its options script it. One thread accepts
 * connections and starts another for each, in which Serve reads a line, acts on its verb and
 * writes the reply through a Connection, which hides whether the bytes travel plain or over TLS.
 * The greeting, the login and the message being built are local to Serve, while the records and
 * settings that the test reads or changes meanwhile are shared under mutex_ or are atomic. The
 * polls wake every 50 ms to look at stop_, which lets the destructor join the threads.
 */
#include "support/SmtpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "support/TestSockets.h"

namespace jox::test {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// EVP_DecodeBlock counts the padding as decoded zero bytes, so they are cut off afterwards: "YWI="
// decodes to 3 bytes, less one "=", and leaves the 2 bytes "ab". Empty text, or a length that is
// not a multiple of 4, is refused before decoding.
bool DecodeBase64(const std::string& text, std::string& out) {
  if (text.empty() || text.size() % 4 != 0) return false;
  out.assign(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return false;
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return true;
}

// The address inside "<...>" after "FROM:" or "TO:", without the parameters after it.
std::string PathOf(const std::string& argument) {
  // For "FROM:<a@b> SIZE=10" the brackets are at 5 and 9, so 3 characters are taken from 6: "a@b".
  // A missing bracket gives an empty string, as does the null path "<>".
  const std::size_t open = argument.find('<');
  const std::size_t close = argument.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return "";
  return argument.substr(open + 1, close - open - 1);
}

}  // namespace

// One client connection, plain or upgraded to TLS, read line by line.
class SmtpTestServer::Connection {
 public:
  Connection(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}
  // The connection owns its descriptor. SSL_set_fd leaves the socket open when the SSL object is
  // freed, so it is closed here in both cases, after the TLS shutdown that still writes to it.
  ~Connection() {
    if (ssl_ != nullptr) {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    close(fd_);
  }

  // Runs the server's half of the handshake on the blocking socket. After a failure ssl_ may
  // remain set and Tls() answer true, so the caller must drop the connection instead of going on
  // in plain text.
  bool StartTls(SSL_CTX* ctx, std::string& error) {
    buffer_.clear();  // nothing sent before the handshake may count after it
    ssl_ = SSL_new(ctx);
    if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1 || SSL_accept(ssl_) != 1) {
      error = OpenSslErrorText();
      return false;
    }
    return true;
  }
  bool Tls() const { return ssl_ != nullptr; }
  std::string TlsVersion() const { return ssl_ != nullptr ? SSL_get_version(ssl_) : ""; }

  // A send may take just part of the text, so it loops until all has gone; false means the
  // connection can no longer be used. MSG_NOSIGNAL covers the plain socket, and the SIGPIPE
  // setting in the constructor covers SSL_write, which has no such flag.
  bool Write(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      const int n =
          ssl_ != nullptr
              ? SSL_write(ssl_, text.data() + sent, static_cast<int>(text.size() - sent))
              : static_cast<int>(send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL));
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // One line without its CR LF; false when the client is gone or the server stops.
  bool ReadLine(std::string& line) {
    // One read may bring several lines or half of one: from "NOOP\r\nQUI" this returns "NOOP" and
    // keeps "QUI" until more arrives. An unfinished line is dropped if the client leaves.
    while (true) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        buffer_.erase(0, end + 1);
        return true;
      }
      if (!Fill()) return false;
    }
  }

  // Waits until the client hangs up or the server stops, reading nothing it sends.
  void Idle() {
    while (Fill()) buffer_.clear();
  }

 private:
  bool Fill() {
    // Bytes that OpenSSL has already decrypted no longer make the socket readable, so polling for
    // them could wait forever; they are read straight away.
    if (ssl_ == nullptr || SSL_pending(ssl_) == 0) {
      pollfd p{fd_, POLLIN, 0};
      int ready = 0;
      // A timeout (0) polls again; data, a hang-up or an error ends the loop.
      while (!stop_ && (ready = poll(&p, 1, 50)) == 0) {
      }
      if (stop_ || ready < 0) return false;
    }
    char chunk[4096];
    const int n = ssl_ != nullptr ? SSL_read(ssl_, chunk, sizeof chunk)
                                  : static_cast<int>(recv(fd_, chunk, sizeof chunk, 0));
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int fd_;
  SSL* ssl_ = nullptr;
  // Refers to the server's own flag, so a connection must end before the server does; the
  // destructor sees to it by joining the threads.
  const std::atomic<bool>& stop_;
  // Bytes received but not yet returned as a line.
  std::string buffer_;
};

// A constructor that throws gets no destructor call, so each failure path below frees the TLS
// context itself.
SmtpTestServer::SmtpTestServer(const Options& options) : options_(options) {
  // A client that hangs up mid-answer must not kill the test process.
  std::signal(SIGPIPE, SIG_IGN);
  if (!options_.certPem.empty()) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (ctx_ == nullptr) throw std::runtime_error("SSL_CTX_new: " + OpenSslErrorText());
    // A client that offers nothing newer than TLS 1.1 fails the handshake and shows up in
    // Failures().
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx_, options_.certPem.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_, options_.keyPem.c_str(), SSL_FILETYPE_PEM) != 1) {
      const std::string error = OpenSslErrorText();
      SSL_CTX_free(ctx_);
      throw std::runtime_error("SMTP server certificate: " + error);
    }
  }
  try {
    listenFd_ = ListenOnLoopback(port_);
  } catch (...) {
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
    throw;
  }
  // Started last, as the thread uses the listening socket and the TLS context at once.
  acceptor_ = std::thread(&SmtpTestServer::AcceptLoop, this);
}

SmtpTestServer::~SmtpTestServer() {
  stop_ = true;
  // A message held for its answer is let go (taken under the lock: the wait cannot miss it).
  { std::lock_guard<std::mutex> lock(mutex_); }
  released_.notify_all();
  // The acceptor is joined first because it alone adds to threads_; after that the list can be
  // walked without the lock. The socket and the TLS context go last, when no thread uses them any
  // more.
  acceptor_.join();
  for (std::thread& t : threads_) t.join();
  close(listenFd_);
  if (ctx_ != nullptr) SSL_CTX_free(ctx_);
}

// Kept in lower case, since Serve lowers the address of each RCPT before it compares.
void SmtpTestServer::RefuseRecipient(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  refused_.push_back(LowerAscii(address));
}

// Holding stays on for later messages too: each one needs a release of its own or waits out the
// limit.
void SmtpTestServer::HoldData(std::chrono::milliseconds limit) {
  std::lock_guard<std::mutex> lock(mutex_);
  hold_ = true;
  holdLimit_ = limit;
}

bool SmtpTestServer::Holding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return holding_;
}

// The release is a flag, not a count. Given before a message arrives, it lets the next one through
// without a wait; given twice before that, it still frees just one.
void SmtpTestServer::ReleaseData() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    releasedData_ = true;
  }
  released_.notify_all();
}

std::vector<SmtpReceived> SmtpTestServer::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::vector<std::string> SmtpTestServer::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

int SmtpTestServer::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

std::vector<std::string> SmtpTestServer::Failures() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failures_;
}

// Takes mutex_ itself, so it must not be called with the lock held. Answers to AUTH prompts pass
// through here as well, but the lines of a message's data do not.
void SmtpTestServer::Record(int number, const std::string& command) {
  std::lock_guard<std::mutex> lock(mutex_);
  commands_.push_back(std::to_string(number) + " " + command);
}

void SmtpTestServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Covers the counter and the thread list together, as Connections() may read the count
    // meanwhile. The number is copied into the thread, so later connections do not change it.
    std::lock_guard<std::mutex> lock(mutex_);
    const int number = ++connections_;
    threads_.emplace_back([this, fd, number] { Serve(fd, number); });
  }
}

void SmtpTestServer::Serve(int fd, int number) {
  Connection c(fd, stop_);
  if (options_.mode == Mode::Silent) {
    c.Idle();
    return;
  }
  if (options_.mode == Mode::Refuse) {
    c.Write("554 5.3.2 jox-teste: servico indisponivel\r\n");
    return;
  }
  c.Write("220 jox-teste ESMTP\r\n");

  std::string authUser;
  std::string authMechanism;
  bool greeted = false;
  bool inMail = false;
  SmtpReceived current;
  // Worked out anew at each use, because the answer can change once STARTTLS has succeeded.
  auto authOffered = [&] {
    return !options_.accounts.empty() && (c.Tls() || !options_.authOnlyAfterTls);
  };
  // A refused login leaves authUser empty and the connection open, so the client may try again.
  auto login = [&](const std::string& mechanism, const std::string& user,
                   const std::string& password) {
    const auto account = options_.accounts.find(user);
    if (refuseLogins_ || account == options_.accounts.end() || account->second != password)
      return c.Write("535 5.7.8 Authentication credentials invalid\r\n");
    authUser = user;
    authMechanism = mechanism;
    return c.Write("235 2.7.0 Authentication successful\r\n");
  };

  // Silent from here on: every line recorded, none answered, until the client hangs up.
  auto mute = [&] {
    std::string rest;
    while (c.ReadLine(rest)) Record(number, rest);
  };
  const std::string silentFrom = Upper(options_.silentFrom);

  std::string line;
  while (c.ReadLine(line)) {
    Record(number, line);
    // The verb is matched in any case: "mail FROM:<a@b>" gives the verb "MAIL" and the argument
    // "FROM:<a@b>". Without a space the whole line is the verb and the argument is empty.
    const std::string verb = Upper(line.substr(0, line.find(' ')));
    // DATA is left out here because its silence begins later, once the message's data has been
    // read.
    if (verb == silentFrom && verb != "DATA") return mute();
    const std::string argument = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    bool ok = true;
    if (verb == "EHLO") {
      greeted = true;
      std::string answer = "250-jox-teste\r\n250-8BITMIME\r\n";
      if (ctx_ != nullptr && !c.Tls()) answer += "250-STARTTLS\r\n";
      if (authOffered()) {
        answer += "250-AUTH";
        for (const std::string& m : options_.mechanisms) answer += " " + m;
        answer += "\r\n";
      }
      // In a multi-line reply a hyphen after the code means more follows and a space marks the
      // last line, so SIZE has to stay at the end.
      ok = c.Write(answer + "250 SIZE 20971520\r\n");
    } else if (verb == "HELO") {
      greeted = true;
      ok = c.Write("250 jox-teste\r\n");
    } else if (verb == "STARTTLS") {
      if (ctx_ == nullptr || c.Tls()) {
        ok = c.Write("502 5.5.1 STARTTLS not available\r\n");
      } else {
        // Must leave in plain text before the handshake, as the client waits for it to begin TLS.
        c.Write("220 2.0.0 Ready to start TLS\r\n");
        std::string error;
        if (!c.StartTls(ctx_, error)) {
          std::lock_guard<std::mutex> lock(mutex_);
          failures_.push_back("handshake: " + error);
          return;
        }
        // The dialogue starts over after the handshake.
        greeted = false;
        inMail = false;
        authUser.clear();
      }
    } else if (verb == "AUTH") {
      const std::string mechanism = Upper(argument.substr(0, argument.find(' ')));
      const std::string initial =
          argument.find(' ') == std::string::npos ? "" : argument.substr(argument.find(' ') + 1);
      const bool offered =
          authOffered() && std::find(options_.mechanisms.begin(), options_.mechanisms.end(),
                                     mechanism) != options_.mechanisms.end();
      // A second AUTH after a successful login gets the same 503 as one sent before the greeting.
      if (!greeted || !authUser.empty()) {
        ok = c.Write("503 5.5.1 Bad sequence of commands\r\n");
      } else if (!offered) {
        ok = c.Write("504 5.7.4 Unrecognized authentication type\r\n");
      } else if (mechanism == "PLAIN") {
        std::string response = initial;
        if (response.empty()) {
          c.Write("334 \r\n");
          if (!c.ReadLine(response)) return;
          Record(number, response);
        }
        std::string decoded;
        // PLAIN carries three fields parted by NUL bytes, and the first, an identity to act as, is
        // ignored. "AGEAYg==" decodes to NUL, "a", NUL, "b": the NULs are at 0 and 2, so the user
        // is "a" and the password "b".
        const std::size_t first = DecodeBase64(response, decoded) ? decoded.find('\0') : std::string::npos;
        const std::size_t second = first == std::string::npos ? first : decoded.find('\0', first + 1);
        if (second == std::string::npos)
          ok = c.Write("501 5.5.2 Cannot decode response\r\n");
        else
          ok = login("PLAIN", decoded.substr(first + 1, second - first - 1), decoded.substr(second + 1));
      } else {
        // LOGIN takes the user from the AUTH line if it is there and asks for it otherwise; the
        // password is asked for in either case.
        std::string user64 = initial;
        if (user64.empty()) {
          c.Write("334 VXNlcm5hbWU6\r\n");
          if (!c.ReadLine(user64)) return;
          Record(number, user64);
        }
        c.Write("334 UGFzc3dvcmQ6\r\n");
        std::string password64;
        if (!c.ReadLine(password64)) return;
        Record(number, password64);
        std::string user, password;
        if (!DecodeBase64(user64, user) || !DecodeBase64(password64, password))
          ok = c.Write("501 5.5.2 Cannot decode response\r\n");
        else
          ok = login("LOGIN", user, password);
      }
    } else if (verb == "MAIL") {
      if (!greeted) {
        ok = c.Write("503 5.5.1 Send EHLO first\r\n");
      } else if ((options_.requireTls && !c.Tls()) ||
                 (options_.requireAuth && !options_.accounts.empty() && authUser.empty())) {
        ok = c.Write("530 5.7.0 Authentication required\r\n");
      } else {
        inMail = true;
        // Starts from an empty message, so recipients of an abandoned transaction cannot reach
        // this one.
        current = SmtpReceived{};
        current.mailFrom = PathOf(argument);
        ok = c.Write("250 2.1.0 Ok\r\n");
      }
    } else if (verb == "RCPT") {
      const std::string address = PathOf(argument);
      bool refused;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        refused = std::find(refused_.begin(), refused_.end(), LowerAscii(address)) != refused_.end();
      }
      if (!inMail) {
        ok = c.Write("503 5.5.1 Need MAIL first\r\n");
      } else if (refused) {
        // The transaction stays open: the accepted recipients remain and more may follow.
        ok = c.Write("550 5.1.1 <" + address + ">: Recipient address rejected\r\n");
      } else {
        current.rcptTo.push_back(address);
        ok = c.Write("250 2.1.5 Ok\r\n");
      }
    } else if (verb == "DATA") {
      if (!inMail || current.rcptTo.empty()) {
        ok = c.Write("554 5.5.1 No valid recipients\r\n");
      } else {
        c.Write("354 End data with <CR><LF>.<CR><LF>\r\n");
        std::string data;
        std::string dataLine;
        bool ended = false;
        while (c.ReadLine(dataLine)) {
          // Tested before the leading dot is removed, so a sent ".." becomes a "." in the text
          // instead of ending it.
          if (dataLine == ".") {
            ended = true;
            break;
          }
          if (!dataLine.empty() && dataLine.front() == '.') dataLine.erase(0, 1);
          data += dataLine + "\r\n";
        }
        // A client that leaves before the final dot has sent no complete message, so nothing is
        // kept.
        if (!ended) return;
        if (silentFrom == "DATA") return mute();
        current.data = std::move(data);
        current.tls = c.Tls();
        current.tlsVersion = c.TlsVersion();
        current.authUser = authUser;
        current.authMechanism = authMechanism;
        current.connection = number;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          if (hold_) {
            holding_ = true;
            // The wait gives up mutex_ while it lasts, so ReleaseData(), Holding() and other
            // connections can go on. A passed limit is not a failure: the message is stored all
            // the same.
            released_.wait_for(lock, holdLimit_, [&] { return releasedData_ || stop_; });
            holding_ = false;
            releasedData_ = false;
          }
          // Stored before the 250 is written, so a client that has seen the answer finds its
          // message in Messages().
          messages_.push_back(current);
        }
        inMail = false;
        ok = c.Write("250 2.0.0 Ok: queued\r\n");
      }
    } else if (verb == "RSET") {
      // Drops the transaction but keeps the greeting and the login.
      inMail = false;
      ok = c.Write("250 2.0.0 Ok\r\n");
    } else if (verb == "NOOP") {
      ok = c.Write("250 2.0.0 Ok\r\n");
    } else if (verb == "QUIT") {
      c.Write("221 2.0.0 Bye\r\n");
      return;
    } else {
      ok = c.Write("502 5.5.2 Command not recognized\r\n");
    }
    if (!ok) return;
  }
}

}  // namespace jox::test
