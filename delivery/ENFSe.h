#pragma once

#include <stdexcept>

namespace jox {

// A failure of the NFS-e step that the operator reads as it stands (the exchange with the
// provider, a setting it needs).
class ENFSe : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jox
