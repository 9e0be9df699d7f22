#pragma once

#include <stdexcept>

namespace jox {

// A failure of the NFS-e step that the operator reads as it stands (the exchange with the
// provider, a setting it needs).
class ENFSe : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The request may have reached the provider, but no readable answer came back (the connection
// dropped after it was sent, the time ran out, an HTTP error status): the provider may have
// issued the NFS-e.
class ENFSeSemResposta : public ENFSe {
 public:
  using ENFSe::ENFSe;
};

}  // namespace jox
