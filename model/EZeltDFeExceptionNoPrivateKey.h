#pragma once

#include "model/EZeltDFeException.h"

namespace jox {

// Raised by the certificate layer when the private key of a certificate cannot be used, so
// callers can tell that case from other certificate failures.
class EZeltDFeExceptionNoPrivateKey : public EZeltDFeException {
 public:
  using EZeltDFeException::EZeltDFeException;
};

}  // namespace jox
