#pragma once

#include <string_view>

namespace jox {

// The program's log: one line per event worth keeping. Never give it a secret.
class ILog {
 public:
  virtual ~ILog() = default;
  virtual void linha(std::string_view texto) = 0;
};

}  // namespace jox
