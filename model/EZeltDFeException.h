#pragma once

#include <stdexcept>
#include <string>

namespace jox {

// Failure of the certificate, signing, transport and component layers; the message is the
// Portuguese text the operator reads.
class EZeltDFeException : public std::runtime_error {
 public:
  explicit EZeltDFeException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace jox
