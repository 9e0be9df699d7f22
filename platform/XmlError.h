#pragma once

#include <stdexcept>
#include <string>

namespace jox {

// A libxml2 failure outside parsing (canonical form, serialization), with the library's text.
class XmlError : public std::runtime_error {
 public:
  explicit XmlError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace jox
