#pragma once

#include <stdexcept>

namespace jox {

// An update or download that could not be made; the message is the operator's text.
class EAtualizacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jox
