#pragma once

#include <string>
#include <string_view>

typedef struct ssl_st SSL;

namespace jox::test {

// What the test servers share of their sockets and TLS.

// A TCP socket listening on 127.0.0.1 at `port`, or, when it is 0, at a port the system chose
// (written into `port`); throws std::runtime_error with the system's reason.
int ListenOnLoopback(int& port);

// A port of 127.0.0.1 that refuses every connection for the rest of the process. It stays bound,
// never listening: a port released at once could be handed to another test's server meanwhile,
// and a connection meant to be refused would reach that server and wait on it.
int RefusingLocalPort();

// The text of OpenSSL's error queue, emptying it; "no OpenSSL reason" when it is empty.
std::string OpenSslErrorText();

// Frees a TLS connection; the deleter of the servers' std::unique_ptr<SSL>.
struct SslFree {
  void operator()(SSL* p) const;
};

// The text with its ASCII letters in lower case (header names and addresses compare so).
std::string LowerAscii(std::string_view text);

}  // namespace jox::test
