#pragma once

#include <stdexcept>
#include <string>

namespace jox {

// A failed mail: the message is the Portuguese text the operator reads, ending with the mail
// library's own words where the library failed; kind() tells the failures the callers handle
// apart, and libraryText() keeps the library's words alone.
class ESmtp : public std::runtime_error {
 public:
  enum class Kind {
    Settings,           // a setting the mail cannot be sent with (port, host, login without TLS)
    Connection,         // the server could not be reached or broke off the dialogue
    Tls,                // the TLS handshake failed
    NoStartTls,         // the server does not offer STARTTLS
    ServerCertificate,  // the server's certificate chain did not verify (not trusted, expired)
    ServerName,         // the server's certificate is trusted but names another host
    Authentication,     // the server refused the login
    Address,            // an address the message cannot carry (a bad sender or recipient)
    Recipient,          // the server refused a recipient
    Attachment,         // a file to attach could not be read
    Send,               // the server refused the message or the dialogue broke while sending
  };

  ESmtp(Kind kind, const std::string& message, std::string libraryText = {})
      : std::runtime_error(message), kind_(kind), libraryText_(std::move(libraryText)) {}

  Kind kind() const { return kind_; }
  const std::string& libraryText() const { return libraryText_; }

 private:
  Kind kind_;
  std::string libraryText_;
};

}  // namespace jox
