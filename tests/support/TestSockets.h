#pragma once

#include <string>

namespace jox::test {

// What the test servers share of their sockets and TLS.

// A TCP socket listening on 127.0.0.1 at a port the system chose (written into `port`); throws
// std::runtime_error with the system's reason.
int ListenOnLoopback(int& port);

// A port of 127.0.0.1 on which nothing listens now (taken from the system and released).
int FreeLocalPort();

// The text of OpenSSL's error queue, emptying it; "no OpenSSL reason" when it is empty.
std::string OpenSslErrorText();

}  // namespace jox::test
