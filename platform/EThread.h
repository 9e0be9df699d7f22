#pragma once

#include <stdexcept>

namespace jox {

// A thread of the program's own that the system would not start (a limit of threads or of
// memory); the message is the operator's text, ending with the system's words.
class EThread : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jox
