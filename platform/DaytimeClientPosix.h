#pragma once

#include "platform/IDaytimeClient.h"

namespace jox {

// The daytime client over POSIX sockets: every address of the host is tried in turn, each
// connection bounded by the time-out, and the answer read against a deadline, so a server that
// never closes cannot hold the window.
class DaytimeClientPosix : public IDaytimeClient {
 public:
  std::string Ask(const std::string& host, int port, std::chrono::milliseconds timeout) override;
};

}  // namespace jox
