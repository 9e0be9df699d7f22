#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace jox {

enum class SmtpSecurity {
  Plain,     // no TLS; a login is then allowed only to this machine
  StartTls,  // the plain connection is upgraded by STARTTLS before anything else, or refused
};

// How to reach and log in to one SMTP server. TLS is always 1.2 or later with the server's
// certificate and host name verified.
struct SmtpSettings {
  static constexpr int kDefaultPort = 587;  // the submission port, used when port is 0

  std::string host;
  int port = 0;
  SmtpSecurity security = SmtpSecurity::StartTls;
  bool login = false;  // log in with user and password after the connection (and STARTTLS)
  std::string user;
  std::string password;
  // Server certificates are checked against the system's CA store plus these: a PEM file, or a
  // folder whose .pem, .crt and .cer files are read. Empty: the system's only.
  std::string extraCaPath;
  // Reaching the server, its greeting, STARTTLS and the login must end within this time.
  std::chrono::milliseconds connectTimeout{20000};
  // Each later answer of the server, and each stretch of the upload without progress, may take
  // this long.
  static constexpr std::chrono::milliseconds kResponseTimeout{60000};
  std::chrono::milliseconds responseTimeout = kResponseTimeout;

  bool operator==(const SmtpSettings&) const = default;
};

// This machine by name or address: "localhost", 127.0.0.0/8 as a dotted quad, or ::1.
bool IsLoopbackHost(std::string_view host);

}  // namespace jox
