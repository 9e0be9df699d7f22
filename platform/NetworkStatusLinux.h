#pragma once

#include "platform/INetworkStatus.h"

namespace jox {

// A connection is up when an interface other than the loopback is up, running and has an
// address.
class NetworkStatusLinux : public INetworkStatus {
 public:
  bool Connected() override;
};

}  // namespace jox
