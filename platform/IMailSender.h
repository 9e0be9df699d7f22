#pragma once

#include "platform/MailMessage.h"
#include "platform/SmtpSettings.h"

namespace jox {

// Sends mails over one SMTP connection: Connect opens it (with STARTTLS and the login the
// settings ask for), each Send carries one message over it, Disconnect closes it. Failures
// raise ESmtp.
class IMailSender {
 public:
  virtual ~IMailSender() = default;

  // Closes any connection still open, then connects with these settings.
  virtual void Connect(const SmtpSettings& settings) = 0;
  // Needs a Connect first. A server that dropped the connection meanwhile is reached again.
  virtual void Send(const MailMessage& message) = 0;
  // Ends the dialogue (QUIT) and closes the connection; nothing when none is open.
  virtual void Disconnect() = 0;
  // From any thread, for a program that closes: the exchange under way ends at once, and so does
  // every later call (ESmtp), each closing its connection without waiting on the server.
  virtual void Abort() = 0;
};

}  // namespace jox
