#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

namespace jox {

// A daytime exchange that failed, with the system's reason.
class DaytimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Client of the daytime protocol (RFC 867): connect, read the server's text until it closes.
class IDaytimeClient {
 public:
  virtual ~IDaytimeClient() = default;
  // The text as the server sent it (at most kMaxAnswer bytes). Connecting, and the whole answer,
  // may take `timeout` each; a failure raises DaytimeError.
  virtual std::string Ask(const std::string& host, int port, std::chrono::milliseconds timeout) = 0;

  static constexpr std::size_t kMaxAnswer = 1024;
};

}  // namespace jox
