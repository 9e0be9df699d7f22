#pragma once

#include <memory>

#include "platform/IMailSender.h"

namespace jox {

namespace detail {
class TrustStore;
}
struct MailSockets;

// SMTP on libcurl with OpenSSL. Connect opens the connection and goes through the greeting,
// STARTTLS and the login at once (a NOOP proves the dialogue), so a wrong setting shows before
// any message is composed; each Send then reuses that connection. The server's certificate and
// host name are always verified and TLS 1.2 or later is spoken; a login is never sent over a
// plain connection except to this machine. The system's CAs and the extra ones are read and
// parsed once per client and kept while none of their files changes. Every command, the closing
// QUIT included, waits for its answer as long as the settings say; a connection whose exchange
// timed out is closed at once, never used again nor waited on for its QUIT. One thread at a time,
// except Abort.
class MailSenderCurl : public IMailSender {
 public:
  MailSenderCurl();
  ~MailSenderCurl() override;
  MailSenderCurl(const MailSenderCurl&) = delete;
  MailSenderCurl& operator=(const MailSenderCurl&) = delete;

  void Connect(const SmtpSettings& settings) override;
  void Send(const MailMessage& message) override;
  void Disconnect() override;
  void Abort() override;

  // Connections opened since construction (each with its own greeting, STARTTLS and login).
  long ConnectionsOpened() const { return connectionsOpened_; }

 private:
  struct Session;

  // Null when the system has no CA bundle file of its own.
  std::unique_ptr<detail::TrustStore> trust_;
  // The sockets of the client's connections, which Abort shuts from another thread. Before the
  // session: the library closes the session's sockets through it.
  std::unique_ptr<MailSockets> sockets_;
  std::unique_ptr<Session> session_;
  long connectionsOpened_ = 0;
};

}  // namespace jox
