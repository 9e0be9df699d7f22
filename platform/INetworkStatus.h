#pragma once

namespace jox {

// Whether the machine has a network connection at all, before any site is asked.
class INetworkStatus {
 public:
  virtual ~INetworkStatus() = default;
  virtual bool Connected() = 0;
};

}  // namespace jox
