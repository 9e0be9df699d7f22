#pragma once

#include <stdexcept>

namespace jox {

// A file or folder that could not be read, written or synced, or a state file whose name could
// not be made; the message is the operator's text.
class EFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text its file's encoding cannot hold: nothing was written.
class ETextFile : public EFile {
 public:
  using EFile::EFile;
};

}  // namespace jox
